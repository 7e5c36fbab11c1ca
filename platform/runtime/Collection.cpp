/*
 * Implements the keyed, 1-based collection with two structures kept in step: a vector that owns
 * the entries in order, and a hash from each folded key to its entry's pointer. Every add passes
 * through insertAt, which takes a zero-based vector position. The public methods turn a 1-based
 * index, or the position of an existing key, into that position. Removal takes the entry out of
 * the hash before erasing it from the vector, so the hash never holds a pointer to a freed entry.
 */
#include "platform/runtime/Collection.h"

#include "platform/runtime/VbError.h"

#include <algorithm>

void Collection::add(const Variant &item, const QString &key)
{
    // The count is one past the last zero-based slot, so the item goes at the end.
    insertAt(count(), item, key);
}

// The runtime refuses a position outside the collection with error 5, as it does a missing key.
void Collection::addBefore(const Variant &item, const QString &key, int beforeIndex)
{
    if (beforeIndex < 1 || beforeIndex > count())
        throw VbError(VbErr::InvalidProcedureCall);
    // For example, beforeIndex 1 becomes slot 0, so the new item becomes the first.
    insertAt(beforeIndex - 1, item, key);
}

void Collection::addAfter(const Variant &item, const QString &key, int afterIndex)
{
    if (afterIndex < 1 || afterIndex > count())
        throw VbError(VbErr::InvalidProcedureCall);
    // The 1-based afterIndex equals the zero-based slot just past that item. With 3 items,
    // afterIndex 3 inserts at slot 3, the end.
    insertAt(afterIndex, item, key);
}

void Collection::addBefore(const Variant &item, const QString &key, const QString &beforeKey)
{
    // indexOfKey raises error 5 for a missing key before anything changes. Its 1-based result
    // minus one is that item's own slot.
    insertAt(indexOfKey(beforeKey) - 1, item, key);
}

void Collection::addAfter(const Variant &item, const QString &key, const QString &afterKey)
{
    insertAt(indexOfKey(afterKey), item, key);
}

Variant Collection::item(int index) const
{
    if (index < 1 || index > count())
        throw VbError(VbErr::SubscriptOutOfRange);
    return m_items.at(index - 1)->value;
}

Variant Collection::item(const QString &key) const
{
    const auto found = m_byKey.constFind(fold(key));
    if (found == m_byKey.constEnd())
        throw VbError(VbErr::InvalidProcedureCall);
    return found.value()->value;
}

QString Collection::keyAt(int index) const
{
    if (index < 1 || index > count())
        throw VbError(VbErr::SubscriptOutOfRange);
    return m_items.at(index - 1)->key;
}

bool Collection::containsKey(const QString &key) const
{
    return m_byKey.contains(fold(key));
}

void Collection::remove(int index)
{
    if (index < 1 || index > count())
        throw VbError(VbErr::SubscriptOutOfRange);
    const auto position = m_items.begin() + (index - 1);
    // An item added without a key has no hash entry to drop.
    if (!(*position)->key.isEmpty())
        m_byKey.remove(fold((*position)->key));
    // The key is read from the entry before the erase, which destroys the entry.
    m_items.erase(position);
}

void Collection::remove(const QString &key)
{
    remove(indexOfKey(key));
}

void Collection::clear()
{
    m_items.clear();
    m_byKey.clear();
}

// Keys are mostly ASCII (file names, words): those fold by lowering A-Z, and a key already in
// lower case is shared, not copied.
Collection::FoldedKey Collection::fold(const QString &key)
{
    bool ascii = true;
    bool upper = false;
    for (const QChar c : key) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
        upper = upper || (c.unicode() >= 'A' && c.unicode() <= 'Z');
    }
    FoldedKey folded;
    // "Word" lowers to "word", "word" is kept as it is, and a key with any character from 0x80 up
    // is case-folded in full.
    folded.text = !ascii ? key.toCaseFolded() : upper ? key.toLower() : key;
    // The hash is computed once here; qHash on a FoldedKey just returns it.
    folded.hash = qHash(folded.text, QHashSeed::globalSeed());
    return folded;
}

void Collection::insertAt(int zeroBasedPosition, const Variant &item, const QString &key)
{
    auto entry = std::make_unique<Entry>(Entry{item, key});
    Entry *added = entry.get();
    const auto position = m_items.begin() + zeroBasedPosition;
    if (key.isEmpty()) {
        m_items.insert(position, std::move(entry));
        return;
    }
    const FoldedKey folded = fold(key);
    // One lookup: a new slot holds no entry yet.
    Entry *&slot = m_byKey[folded];
    if (slot)
        throw VbError(VbErr::KeyAlreadyAssociated);
    try {
        m_items.insert(position, std::move(entry));
    } catch (...) {
        // If the list insert throws, the null slot just made is taken out, so the hash never maps
        // a key to null.
        m_byKey.remove(folded);
        throw;
    }
    // The slot is filled only once the entry is in the list.
    slot = added;
}

int Collection::indexOfKey(const QString &key) const
{
    const auto found = m_byKey.constFind(fold(key));
    if (found == m_byKey.constEnd())
        throw VbError(VbErr::InvalidProcedureCall);
    const Entry *wanted = found.value();
    // The hash stores pointers, not positions, so finding a key's index scans the list. Removing
    // or inserting by key is therefore linear in the count.
    const auto position = std::find_if(m_items.begin(), m_items.end(),
                                       [wanted](const std::unique_ptr<Entry> &entry) { return entry.get() == wanted; });
    return int(position - m_items.begin()) + 1;
}
