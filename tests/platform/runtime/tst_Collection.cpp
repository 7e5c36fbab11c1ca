/*
 * These tests cover a one-based, keyed list. Items are reached by position from 1 or by a key that
 * ignores case, including non-ASCII letters, while blanks in a key still count. The tests also
 * cover inserting before or after an index or key, removing, clearing, the error number of each
 * bad call, and sharing one list through references and a Variant.
 */
#include "platform/runtime/Collection.h"
#include "platform/runtime/VbError.h"

#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {
// Reads each item as text by position 1 to count(), so one assertion checks the whole order; an
// empty collection gives an empty list.
QStringList itemsOf(const Collection &c)
{
    QStringList items;
    for (int i = 1; i <= c.count(); ++i)
        items << c.item(i).toString();
    return items;
}
}

TEST(CollectionTest, OneBasedItemsWithKeysWithoutRegardToCase)
{
    Collection c;
    c.add("first", QStringLiteral("One"));
    c.add(int32_t(2));
    // "Ärger" is later found as "äRGER", so the key comparison folds case beyond ASCII.
    c.add(int16_t(3), QStringLiteral("Ärger"));
    ASSERT_EQ(c.count(), 3);
    EXPECT_EQ(itemsOf(c), QStringList({"first", "2", "3"}));
    EXPECT_EQ(c.item(QStringLiteral("ONE")).toString(), QStringLiteral("first"));
    EXPECT_EQ(c.item(QStringLiteral("äRGER")).toInteger(), 3);
    EXPECT_EQ(c.keyAt(1), QStringLiteral("One"));
    // An item added without a key reports an empty QString as its key.
    EXPECT_EQ(c.keyAt(2), QString());
    EXPECT_TRUE(c.containsKey(QStringLiteral("one")));
    EXPECT_FALSE(c.containsKey(QStringLiteral("one ")));   // blanks count
}

TEST(CollectionTest, Errors)
{
    Collection c;
    c.add("a", QStringLiteral("k"));
    c.add("b");
    // Each case runs against the same two-item list, and the list is compared after every call, so
    // a failing call must leave no partial change. Duplicate detection ignores case ("K" clashes
    // with "k"). A bad index for addBefore/addAfter raises InvalidProcedureCall, where item() and
    // remove() raise SubscriptOutOfRange.
    struct Case {
        const char *what;
        std::function<void()> fn;
        int number;
    } cases[] = {
        {"missing key", [&] { c.item(QStringLiteral("nope")); }, VbErr::InvalidProcedureCall},
        {"empty key", [&] { c.item(QString()); }, VbErr::InvalidProcedureCall},
        {"duplicate key", [&] { c.add("c", QStringLiteral("K")); }, VbErr::KeyAlreadyAssociated},
        {"index 0", [&] { c.item(0); }, VbErr::SubscriptOutOfRange},
        {"index past the end", [&] { c.item(3); }, VbErr::SubscriptOutOfRange},
        {"key at a bad index", [&] { c.keyAt(-1); }, VbErr::SubscriptOutOfRange},
        {"remove a bad index", [&] { c.remove(3); }, VbErr::SubscriptOutOfRange},
        {"remove a missing key", [&] { c.remove(QStringLiteral("x")); }, VbErr::InvalidProcedureCall},
        {"before a bad index", [&] { c.addBefore("c", {}, 3); }, VbErr::InvalidProcedureCall},
        {"after a bad index", [&] { c.addAfter("c", {}, 0); }, VbErr::InvalidProcedureCall},
        {"after a missing key", [&] { c.addAfter("c", {}, QStringLiteral("x")); }, VbErr::InvalidProcedureCall},
        {"before a key, duplicate", [&] { c.addBefore("c", QStringLiteral("k"), QStringLiteral("k")); },
         VbErr::KeyAlreadyAssociated},
    };
    for (const Case &test : cases) {
        EXPECT_EQ(vbErrorOf(test.fn), test.number) << test.what;
        EXPECT_EQ(itemsOf(c), QStringList({"a", "b"})) << test.what << ": nothing changed";
    }
}

TEST(CollectionTest, AddsBeforeAndAfterAndRemoves)
{
    Collection c;
    c.add("b", QStringLiteral("kb"));
    // Trace: [b], then a before 1 gives [a,b], d after 2 gives [a,b,d], and c before "KB"
    // (matching "kb") gives [a,c,b,d].
    c.addBefore("a", QStringLiteral("ka"), 1);
    c.addAfter("d", {}, 2);
    c.addBefore("c", QStringLiteral("kc"), QStringLiteral("KB"));
    EXPECT_EQ(itemsOf(c), QStringList({"a", "c", "b", "d"}));
    c.addAfter("e", {}, QStringLiteral("kb"));
    // Adding after index count() appends at the end.
    c.addAfter("f", {}, c.count());
    EXPECT_EQ(itemsOf(c), QStringList({"a", "c", "b", "e", "d", "f"}));

    // Removing by "KC" matches "kc"; then index 1 drops "a", leaving [b,e,d,f].
    c.remove(QStringLiteral("KC"));
    c.remove(1);
    EXPECT_EQ(itemsOf(c), QStringList({"b", "e", "d", "f"}));
    EXPECT_FALSE(c.containsKey(QStringLiteral("ka")));
    c.add("a again", QStringLiteral("ka"));   // a removed item's key is free again
    EXPECT_EQ(c.item(QStringLiteral("ka")).toString(), QStringLiteral("a again"));
    EXPECT_EQ(c.item(QStringLiteral("kb")).toString(), QStringLiteral("b"));

    c.clear();
    EXPECT_EQ(c.count(), 0);
    EXPECT_FALSE(c.containsKey(QStringLiteral("kb")));
}

TEST(CollectionTest, ReferencesMayBeNothingAndShareTheList)
{
    // A default CollectionRef compares equal to nullptr; copies point at one Collection, so adding
    // through one is seen through the other.
    CollectionRef list;
    EXPECT_EQ(list, nullptr);
    list = std::make_shared<Collection>();
    const CollectionRef same = list;
    same->add("x");
    EXPECT_EQ(list->count(), 1);
    const Variant held = Variant::object(list);
    EXPECT_EQ(held.toObject<Collection>(), list);
}
