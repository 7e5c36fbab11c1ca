#pragma once

#include "core/cSharedText.h"

#include "platform/runtime/Collection.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// What the rest of the library needs beyond the Collection itself: emptying (creating the
// collection when there is none), erasing, key tests, an in-place ascending sort, a search of a
// sorted collection and copies to and from text arrays.
//
// Text arrays are QStringLists whose element 0 is present but unused (1-based arrays). A
// collection variable that may point to no collection is a CollectionRef. Booleans are -1 / 0.
class cSharedCol
{
public:
    // Ascending, in place. Every item the sort takes out and puts back loses its key, so after a
    // sort no key can be relied on.
    void SortSimpleCollection_DeletesKeys(Collection &colUnsorted) const;
    // Empties the collection, then releases the reference.
    void EraseCollection(CollectionRef &aCol) const;
    // Removes every item; with no collection, a new empty one is created.
    void EmptyCollection(CollectionRef &aCol) const;
    // True when the item under Key can be read as an object / as text; false on any failure.
    int16_t KeyUsedO(const Collection &TempColOfObjects, const QString &Key) const;
    int16_t KeyUsedS(const Collection &TempColOfStrings, const QString &Key) const;
    // The position of FindString in a collection sorted ascending by exact compare, or -1. The
    // first and the last item match by StringsEqual, the items between only exactly.
    int32_t SeekItemInCol(const CollectionRef &colItems, const QString &FindString, int16_t SortFirst_DeletesKeys) const;
    // Empty collection: false and sArr untouched. Otherwise sArr holds the text of item i at index
    // i (element 0 empty); true.
    int16_t CopyCollectionToStringArray(const Collection &sCol, QStringList &sArr) const;
    // sCol is emptied (created when absent) and gets each element from index 1 on, keyed by
    // itself; a text already added (in any case) is logged and skipped. No element past 0: false.
    int16_t CopyStringArray1BasedToCollection(const QStringList &sArr, CollectionRef &sCol) const;

private:
    cSharedText m_text;
};

cSharedCol &gSharedCol();
