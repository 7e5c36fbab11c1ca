#pragma once

#include "platform/runtime/Variant.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// The runtime's Collection: an ordered, 1-based list of variant items with optional unique text
// keys compared without regard to case. A missing key raises error 5, a key already present 457,
// an index out of range 9. Lookups by key take constant time (word lists hold many thousands).
class Collection
{
public:
    int count() const { return int(m_items.size()); }

    // Adds at the end, or before / after the item at a 1-based position or with a key.
    void add(const Variant &item, const QString &key = {});
    void addBefore(const Variant &item, const QString &key, int beforeIndex);
    void addAfter(const Variant &item, const QString &key, int afterIndex);
    void addBefore(const Variant &item, const QString &key, const QString &beforeKey);
    void addAfter(const Variant &item, const QString &key, const QString &afterKey);

    Variant item(int index) const;
    Variant item(const QString &key) const;
    // The key an item was added under (empty when none).
    QString keyAt(int index) const;
    bool containsKey(const QString &key) const;

    void remove(int index);
    void remove(const QString &key);
    void clear();

private:
    struct Entry {
        Variant value;
        QString key;
    };
    // A key folded for comparison, its hash kept beside it: probing the index then compares
    // hashes first and seldom has to visit the text of another key.
    struct FoldedKey {
        QString text;
        size_t hash = 0;
        bool operator==(const FoldedKey &other) const { return hash == other.hash && text == other.text; }
        friend size_t qHash(const FoldedKey &key, size_t) noexcept { return key.hash; }
    };
    static FoldedKey fold(const QString &key);
    void insertAt(int zeroBasedPosition, const Variant &item, const QString &key);
    int indexOfKey(const QString &key) const;   // 1-based; error 5 when absent

    // The list owns the entries; the key index points into them, so an entry is allocated once
    // and a key is hashed once when it is added.
    std::vector<std::unique_ptr<Entry>> m_items;
    QHash<FoldedKey, Entry *> m_byKey;
};

// A collection variable: may point to no collection at all ("Nothing").
using CollectionRef = std::shared_ptr<Collection>;
