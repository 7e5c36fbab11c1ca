/*
 * Tests the collection helpers reached through the shared gSharedCol() instance. These are
 * sorting, emptying and erasing, key lookups, a search that can sort first, and copying to and
 * from string arrays. Most failures are not raised but logged as captured actions tagged
 * "cSHAREDCol" with the routine name. CopyCollectionToStringArray instead throws a VbError.
 */
#include "core/cSharedCol.h"

#include "TrapCapture.h"

#include "platform/runtime/VbError.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {
// An empty type, so that a Variant can hold an object that has no text value.
struct Thing {
};

Variant anObject()
{
    return Variant::object(std::make_shared<Thing>());
}

// Adds the items in order without keys and returns a shared reference to the new collection.
CollectionRef collectionOf(const QList<Variant> &items)
{
    auto collection = std::make_shared<Collection>();
    for (const Variant &item : items)
        collection->add(item);
    return collection;
}

// Collection positions run from 1 to count().
QStringList textsOf(const Collection &collection)
{
    QStringList texts;
    for (int i = 1; i <= collection.count(); ++i)
        texts.append(collection.item(i).toString());
    return texts;
}

const cSharedCol &col()
{
    return gSharedCol();
}

class cSharedColTest : public CapturedActions
{
protected:
    // Checks that every logged action carries the module tag and returns the routine names in the
    // order they were logged.
    QStringList routinesLogged() const
    {
        QStringList routines;
        for (const CapturedAction &action : actions) {
            EXPECT_EQ(action.moduleTag, u"cSHAREDCol"_s);
            routines.append(action.routine);
        }
        return routines;
    }
};
}

TEST_F(cSharedColTest, SortsAscendingByValue)
{
    struct Case {
        QList<Variant> items;
        QStringList sorted;
    } cases[] = {
        {{"b", "a", "c"}, {"a", "b", "c"}},
        {{}, {}},
        {{"x"}, {"x"}},
        {{"Apple", "banana", "Cherry"}, {"Apple", "Cherry", "banana"}},
        {{"d", "c", "b", "a", "e"}, {"a", "b", "c", "d", "e"}},
        {{int32_t(10), int32_t(9), int32_t(100)}, {"9", "10", "100"}},
    };
    for (const Case &c : cases) {
        const CollectionRef collection = collectionOf(c.items);
        col().SortSimpleCollection_DeletesKeys(*collection);
        EXPECT_EQ(textsOf(*collection), c.sorted);
    }
    // Sorts with no comparison failures log nothing.
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(cSharedColTest, SortDropsTheKeysOfMovedItemsOnly)
{
    Collection collection;
    collection.add("b", "b");
    collection.add("a", "a");
    collection.add("c", "c");
    col().SortSimpleCollection_DeletesKeys(collection);
    EXPECT_EQ(textsOf(collection), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(collection.containsKey("a"));
    // Only "b" loses its key, while "a" keeps its key although it ends in a new place.
    EXPECT_FALSE(collection.containsKey("b"));
    EXPECT_TRUE(collection.containsKey("c"));

    Collection equal;
    equal.add("x", "first");
    equal.add("x", "second");
    col().SortSimpleCollection_DeletesKeys(equal);
    // Equal values keep their order and their keys, so the sort moves nothing when no pair is out
    // of order.
    EXPECT_EQ(equal.keyAt(1), u"first"_s);
    EXPECT_EQ(equal.keyAt(2), u"second"_s);
}

TEST_F(cSharedColTest, SortLogsPairsThatCannotBeComparedAndEnds)
{
    // A pair that cannot be compared is moved as if out of order, so the backward pass meets the
    // text again: four failures, where leaving the pair in place would give three.
    const CollectionRef mixed = collectionOf({"abc", int32_t(1), int32_t(2)});
    col().SortSimpleCollection_DeletesKeys(*mixed);
    // The comparison failures leave the items in their first order. Each failure is logged under
    // SortSimpleCollection.
    EXPECT_EQ(textsOf(*mixed), QStringList({"abc", "1", "2"}));
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0].text, u"Type mismatch (13)"_s);
    EXPECT_EQ(routinesLogged(), QStringList(4, u"SortSimpleCollection"_s));

    actions.clear();
    const CollectionRef withObject = collectionOf({"b", anObject(), "a", "c"});
    col().SortSimpleCollection_DeletesKeys(*withObject);
    // An object among the items logs failures, but no item is lost.
    EXPECT_EQ(withObject->count(), 4);
    EXPECT_FALSE(actions.isEmpty());
}

TEST_F(cSharedColTest, SortOfMoreThan32767ItemsOverflowsAndLeavesTheOrder)
{
    Collection big;
    for (int32_t i = 32768; i >= 1; --i)
        big.add(i);
    col().SortSimpleCollection_DeletesKeys(big);
    // With 32768 items the sort overflows once before moving anything, so the descending order
    // stays as it was.
    EXPECT_EQ(big.item(1).toLong(), 32768);
    EXPECT_EQ(big.item(32768).toLong(), 1);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0].text, u"Overflow (6)"_s);
    EXPECT_EQ(actions[0].routine, u"SortSimpleCollection"_s);
}

TEST_F(cSharedColTest, EmptyCreatesOrEmptiesAndEraseReleases)
{
    CollectionRef none;
    // A null reference gets a new, empty collection.
    col().EmptyCollection(none);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->count(), 0);

    CollectionRef filled = collectionOf({"a", "b"});
    const CollectionRef sameList = filled;
    col().EmptyCollection(filled);
    // A filled collection is emptied in place, so other references see it empty.
    EXPECT_EQ(filled, sameList);
    EXPECT_EQ(sameList->count(), 0);

    col().EraseCollection(filled);
    EXPECT_FALSE(filled);
    CollectionRef nothing;
    // EraseCollection clears the reference and accepts one that is already null.
    col().EraseCollection(nothing);
    EXPECT_FALSE(nothing);
}

TEST_F(cSharedColTest, KeyTests)
{
    Collection collection;
    collection.add(int32_t(42), "Number");
    collection.add(anObject(), "Thing");
    collection.add("word", "Word");
    struct Case {
        QString key;
        int16_t usedO, usedS;
    } cases[] = {
        {u"number"_s, 0, -1},
        {u"THING"_s, -1, 0},
        {u"Word"_s, 0, -1},
        {u"missing"_s, 0, 0},
        {u""_s, 0, 0},
    };
    for (const Case &c : cases) {
        // KeyUsedO is -1 only when the key's item is an object, and KeyUsedS is -1 only when it is
        // not. Keys match without case, and a missing or empty key gives 0 for both.
        EXPECT_EQ(col().KeyUsedO(collection, c.key), c.usedO) << c.key.toStdString();
        EXPECT_EQ(col().KeyUsedS(collection, c.key), c.usedS) << c.key.toStdString();
    }
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(cSharedColTest, SeekMatchesTheEndsWithoutCaseAndTheMiddleExactly)
{
    const CollectionRef fruit = collectionOf({"banana", "Cherry", "Apple"});
    // Passing -1 sorts the collection before searching, and the result is the 1-based position in
    // that sorted order.
    EXPECT_EQ(col().SeekItemInCol(fruit, u"Cherry"_s, -1), 2);
    EXPECT_EQ(textsOf(*fruit), QStringList({"Apple", "Cherry", "banana"}));
    struct Case {
        QString find;
        int32_t position;
    } cases[] = {
        {u"apple"_s, 1}, {u"BANANA"_s, 3}, {u"Cherry"_s, 2}, {u"cherry"_s, -1},
        {u" apple \0x"_s, 1}, {u"date"_s, -1},
    };
    // The first and last items match without case and after outer blanks and anything from a NUL
    // onward are dropped, while "cherry" in the middle must match exactly; a miss gives -1.
    for (const Case &c : cases)
        EXPECT_EQ(col().SeekItemInCol(fruit, c.find, 0), c.position) << c.find.toStdString();

    const CollectionRef letters = collectionOf({"a", "b", "c", "d", "e", "f", "g"});
    for (int32_t i = 1; i <= 7; ++i)
        EXPECT_EQ(col().SeekItemInCol(letters, letters->item(i).toString(), 0), i);

    EXPECT_EQ(col().SeekItemInCol(std::make_shared<Collection>(), u"a"_s, -1), -1);
    // An empty or a null collection gives -1 and logs nothing.
    EXPECT_EQ(col().SeekItemInCol(nullptr, u"a"_s, -1), -1);
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(cSharedColTest, SeekLogsItemsThatCannotBeRead)
{
    // A middle item that cannot be read compares as the text read before it, here none.
    const CollectionRef middle = collectionOf({"a", "b", anObject(), "d", "e"});
    // The object is logged once and the search still finds "d" beyond it.
    EXPECT_EQ(col().SeekItemInCol(middle, u"d"_s, 0), 4);
    EXPECT_EQ(routinesLogged(), QStringList({"SeekItemInCol"}));

    // An end item that cannot be read is no match.
    actions.clear();
    const CollectionRef end = collectionOf({anObject(), "b", "c"});
    EXPECT_EQ(col().SeekItemInCol(end, u"b"_s, 0), 2);
    // Each search that reads the first item logs it once, whether or not a later item matches.
    EXPECT_EQ(col().SeekItemInCol(end, u"x"_s, 0), -1);
    EXPECT_EQ(routinesLogged(), QStringList({"SeekItemInCol", "SeekItemInCol"}));
}

TEST_F(cSharedColTest, CopyCollectionToStringArray)
{
    QStringList texts{"keep"};
    // An empty collection gives 0 and leaves the array as it was.
    EXPECT_EQ(col().CopyCollectionToStringArray(Collection(), texts), 0);
    EXPECT_EQ(texts, QStringList({"keep"}));

    EXPECT_EQ(col().CopyCollectionToStringArray(*collectionOf({"a", int32_t(2)}), texts), -1);
    // The array is replaced, with slot 0 left empty and the items from slot 1 on. Numbers are
    // written as text, and the result is -1.
    EXPECT_EQ(texts, QStringList({"", "a", "2"}));

    texts = QStringList{"keep"};
    EXPECT_THROW(col().CopyCollectionToStringArray(*collectionOf({"a", anObject()}), texts), VbError);
    // An item with no text value throws before the array is changed.
    EXPECT_EQ(texts, QStringList({"keep"}));
}

TEST_F(cSharedColTest, CopyStringArray1BasedToCollection)
{
    CollectionRef collection;
    // Slot 0 is skipped. Each later text becomes both an item and its key, and a null reference
    // gets a new collection.
    EXPECT_EQ(col().CopyStringArray1BasedToCollection({"x", "a", "A", "b"}, collection), -1);
    ASSERT_TRUE(collection);
    EXPECT_EQ(textsOf(*collection), QStringList({"a", "b"}));
    EXPECT_TRUE(collection->containsKey("B"));
    const QList<CapturedAction> expected = {
        {u"This key is already associated with an element of this collection(457)"_s,
         u"CopyStringArray1BasedToCollection"_s, u"cSHAREDCol"_s}};
    // "A" repeats the key "a" without regard to case, so it is skipped and logged with error 457
    // while the copy goes on.
    EXPECT_EQ(actions, expected);

    struct Case {
        QStringList array;
    } withoutElements[] = {{{"x"}}, {{}}};
    for (const Case &c : withoutElements) {
        CollectionRef filled = collectionOf({"old"});
        // An array with nothing beyond slot 0 gives 0 and leaves the collection empty, even when
        // it held items before.
        EXPECT_EQ(col().CopyStringArray1BasedToCollection(c.array, filled), 0);
        ASSERT_TRUE(filled);
        EXPECT_EQ(filled->count(), 0);
    }
}

TEST(cSharedColInstanceTest, SharedInstanceIsCreatedOnce)
{
    EXPECT_EQ(&gSharedCol(), &gSharedCol());
}
