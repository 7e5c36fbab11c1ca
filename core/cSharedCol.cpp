/*
 * Helpers over the runtime's 1-based Collection; each risky step runs under an ErrorTrap tagged
 * with the module name, so one bad item is handled by the trap and the loop goes on. The sort
 * swaps neighbours by removing and re-adding items, which is why keys are lost. SeekItemInCol can
 * sort first and then searches by halving, and the copy routines move items between collections
 * and QStringLists whose element 0 is padding.
 */
#include "core/cSharedCol.h"

#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/VbError.h"

#include <limits>

namespace {
const QString ModuleTag = QStringLiteral("cSHAREDCol");
}

void cSharedCol::SortSimpleCollection_DeletesKeys(Collection &colUnsorted) const
{
    ErrorTrap trap(QStringLiteral("SortSimpleCollection"), ModuleTag);
    // The bounds are 16-bit: a larger collection overflows here and stays as it was.
    int16_t low = 1;
    int16_t high = 0;
    // When the count is too large the overflow is raised before high is set, so high stays 0: the
    // forward sweep has no pairs, the backward one would run from 0 down to 2 and so runs none,
    // and the while ends after one pass.
    trap([&] {
        if (colUnsorted.count() > std::numeric_limits<int16_t>::max())
            throw VbError(VbErr::Overflow);
        high = int16_t(colUnsorted.count());
    });

    // A pair that cannot be compared is logged and moved as if out of order; the bounds still
    // close in every sweep, so the sort ends.
    const auto outOfOrder = [&](int at, int neighbour) {
        bool result = true;
        trap([&] {
            const int order = Variant::compare(colUnsorted.item(at), colUnsorted.item(neighbour));
            // A forward pair is out of order when the item is greater than the next; a backward
            // pair is out of order when the item is less than the one before it.
            result = neighbour > at ? order > 0 : order < 0;
        });
        return result;
    };

    bool moved = true;
    while (moved) {
        moved = false;
        for (int i = low; i <= high - 1; ++i) {
            if (outOfOrder(i, i + 1)) {
                moved = true;
                trap([&] {
                    const Variant item = colUnsorted.item(i);
                    // Taking item i out and putting it after the item now at i swaps the pair: for
                    // 3, 1 the list becomes 1, and then 1, 3. The re-added item has no key.
                    colUnsorted.remove(i);
                    colUnsorted.addAfter(item, {}, i);
                });
            }
        }
        // The forward sweep has carried the largest remaining item up to high. The backward sweep
        // still compares positions low and low - 1, and it carries the smallest remaining item
        // down to low - 1.
        ++low;
        for (int i = high; i >= low; --i) {
            if (outOfOrder(i, i - 1)) {
                moved = true;
                trap([&] {
                    const Variant item = colUnsorted.item(i);
                    colUnsorted.remove(i);
                    colUnsorted.addBefore(item, {}, i - 1);
                });
            }
        }
        --high;
    }
}

void cSharedCol::EraseCollection(CollectionRef &aCol) const
{
    // Emptying before releasing clears the collection for every other holder of the same
    // reference. A null reference gets an empty collection here and is released again, so it ends
    // null.
    EmptyCollection(aCol);
    aCol.reset();
}

void cSharedCol::EmptyCollection(CollectionRef &aCol) const
{
    if (!aCol)
        aCol = std::make_shared<Collection>();
    else
        aCol->clear();
}

int16_t cSharedCol::KeyUsedO(const Collection &TempColOfObjects, const QString &Key) const
{
    bool used = false;
    // A missing key or an item that is not an object leaves used false; quietly keeps the failure
    // out of the log.
    ErrorTrap(QStringLiteral("KeyUsedO"), ModuleTag).quietly([&] { used = TempColOfObjects.item(Key).isObject(); });
    return used ? -1 : 0;
}

int16_t cSharedCol::KeyUsedS(const Collection &TempColOfStrings, const QString &Key) const
{
    // The text read only tests that the item can be read as text; the result of quietly is the
    // answer.
    return ErrorTrap(QStringLiteral("KeyUsedS"), ModuleTag).quietly([&] { TempColOfStrings.item(Key).toString(); }) ? -1 : 0;
}

int32_t cSharedCol::SeekItemInCol(const CollectionRef &colItems, const QString &FindString, int16_t SortFirst_DeletesKeys) const
{
    if (!colItems)
        return -1;
    // Sorting drops every key the collection had.
    if (SortFirst_DeletesKeys)
        SortSimpleCollection_DeletesKeys(*colItems);
    int32_t low = 1;
    int32_t high = colItems->count();
    if (high < 1)
        return -1;

    ErrorTrap trap(QStringLiteral("SeekItemInCol"), ModuleTag);
    // An end item that cannot be read or compared is logged and is no match.
    const auto endMatches = [&](int32_t at) {
        bool matches = false;
        trap([&] { matches = m_text.StringsEqual(colItems->item(at).toString(), FindString); });
        return matches;
    };
    // Both ends are tried first with StringsEqual, so they can match where the exact compare below
    // would not.
    if (endMatches(1))
        return 1;
    if (endMatches(high))
        return high;

    // A middle item that cannot be read is compared as the text read before it.
    QString itemText;
    while (high >= low) {
        const int32_t middle = (low + high) / 2;
        trap([&] { itemText = colItems->item(middle).toString(); });
        // This compare is exact and case-sensitive. Searching "B" in A, B, C: neither end matches,
        // then low 1, high 3 and middle 2 give a match, and 2 is returned.
        const int order = itemText.compare(FindString);
        if (order == 0)
            return middle;
        if (order > 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return -1;
}

int16_t cSharedCol::CopyCollectionToStringArray(const Collection &sCol, QStringList &sArr) const
{
    if (sCol.count() == 0)
        return 0;
    QStringList texts(1);
    texts.reserve(sCol.count() + 1);
    for (int i = 1; i <= sCol.count(); ++i)
        texts.append(sCol.item(i).toString());
    // sArr is replaced only once every item has been copied.
    sArr = texts;
    return -1;
}

int16_t cSharedCol::CopyStringArray1BasedToCollection(const QStringList &sArr, CollectionRef &sCol) const
{
    EmptyCollection(sCol);
    // A list holding only the padding element leaves the collection created and empty.
    if (sArr.size() <= 1)
        return 0;
    ErrorTrap trap(QStringLiteral("CopyStringArray1BasedToCollection"), ModuleTag);
    for (qsizetype i = 1; i < sArr.size(); ++i)
        trap.run([&] { sCol->add(sArr.at(i), sArr.at(i)); }, &ErrorTrap::tightText);
    return -1;
}

cSharedCol &gSharedCol()
{
    static auto *instance = new cSharedCol;
    return *instance;
}
