#include "platform/runtime/Collection.h"

#include "platform/runtime/VbError.h"

void Collection::add(const Variant &item, const QString &key)
{
    insertAt(count(), item, key);
}

// The runtime refuses a position outside the collection with error 5, as it does a missing key.
void Collection::addBefore(const Variant &item, const QString &key, int beforeIndex)
{
    if (beforeIndex < 1 || beforeIndex > count())
        throw VbError(VbErr::InvalidProcedureCall);
    insertAt(beforeIndex - 1, item, key);
}

void Collection::addAfter(const Variant &item, const QString &key, int afterIndex)
{
    if (afterIndex < 1 || afterIndex > count())
        throw VbError(VbErr::InvalidProcedureCall);
    insertAt(afterIndex, item, key);
}

void Collection::addBefore(const Variant &item, const QString &key, const QString &beforeKey)
{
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
    const std::shared_ptr<Entry> entry = m_items.takeAt(index - 1);
    if (!entry->key.isEmpty())
        m_byKey.remove(fold(entry->key));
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

QString Collection::fold(const QString &key)
{
    return key.toCaseFolded();
}

void Collection::insertAt(int zeroBasedPosition, const Variant &item, const QString &key)
{
    auto entry = std::make_shared<Entry>(Entry{item, key});
    if (!key.isEmpty()) {
        const QString folded = fold(key);
        if (m_byKey.contains(folded))
            throw VbError(VbErr::KeyAlreadyAssociated);
        m_byKey.insert(folded, entry);
    }
    m_items.insert(zeroBasedPosition, std::move(entry));
}

int Collection::indexOfKey(const QString &key) const
{
    const auto found = m_byKey.constFind(fold(key));
    if (found == m_byKey.constEnd())
        throw VbError(VbErr::InvalidProcedureCall);
    return int(m_items.indexOf(found.value())) + 1;
}
