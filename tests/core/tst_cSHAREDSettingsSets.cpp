/*
 * Tests of the numbered sets in the settings store. A set named N keeps its last index in N_INDEX
 * and its members in N_1, N_2 and so on, and set names match without regard to case. The tests
 * cover adding members, removing one and moving the later ones down, looking up a value, counting
 * members, deleting a whole set and sorting. The SettingsTest fixture supplies the store, the
 * stored names in order through names(), the logged warnings in actions, and file paths.
 */
#include "SettingsTestSupport.h"

#include "tests/support/TestFiles.h"
#include "tests/support/VbTestHelpers.h"

namespace {
using Type = Variant::Type;

TEST_F(SettingsTest, AddToSetHandsOutTheNextFreeIndex)
{
    EXPECT_EQ(store.LastIndexInSet(QStringLiteral("Recent")), 0);
    // AddToSet returns the index it filled, here the first one, since the set has no index yet.
    EXPECT_EQ(store.AddToSet(QStringLiteral("Recent"), QStringLiteral("a.rtf")), 1);
    // The index is stored as a Long, not as the Integer type that other small numbers take.
    EXPECT_EQ(store.sGet(QStringLiteral("RECENT_INDEX")).type(), Type::Long);
    EXPECT_EQ(store.AddToSet(QStringLiteral("recent"), QStringLiteral("b.rtf")), 2);
    // The lower-case "recent" added to the same set, and AddToSet writes every name in upper case
    // in the order it was added.
    EXPECT_EQ(names(), (QStringList{"RECENT_INDEX", "RECENT_1", "RECENT_2"}));

    // Members already there are never overwritten.
    store.DeleteSettingByName(QStringLiteral("Recent_Index"));
    // With the index gone, AddToSet still steps past RECENT_1 and RECENT_2 and hands out 3, so
    // "a.rtf" stays in slot 1.
    EXPECT_EQ(store.AddToSet(QStringLiteral("Recent"), QStringLiteral("c.rtf")), 3);
    EXPECT_EQ(store.LastIndexInSet(QStringLiteral("Recent")), 3);
    EXPECT_EQ(str(store.sGet(QStringLiteral("Recent_1")).toString()), "a.rtf");
}

TEST_F(SettingsTest, RemovingAMemberMovesTheLaterOnesDown)
{
    for (const char *value : {"one", "TRUE", "three"})
        store.AddToSet(QStringLiteral("S"), QString::fromLatin1(value));

    // The value is matched without case and outer blanks, so "one" in S_1 goes and "TRUE" and
    // "three" each move down one place.
    store.DeleteFromSetByValue(QStringLiteral("S"), QStringLiteral("  ONE "));
    EXPECT_EQ(store.LastIndexInSet(QStringLiteral("S")), 2);
    // A true word moved down arrives as the 16-bit -1.
    EXPECT_EQ(store.sGet(QStringLiteral("S_1")).toLong(), -1);
    EXPECT_EQ(store.sGet(QStringLiteral("S_1")).type(), Type::Integer);
    EXPECT_EQ(str(store.sGet(QStringLiteral("S_2")).toString()), "three");
    // The old last slot is removed after the move, and the index drops to 2.
    EXPECT_FALSE(store.IsSettingPresent(QStringLiteral("S_3")));

    store.DeleteFromSetByValue(QStringLiteral("S"), QStringLiteral("three"));
    EXPECT_EQ(store.LastIndexInSet(QStringLiteral("S")), 1);
    EXPECT_FALSE(store.IsSettingPresent(QStringLiteral("S_2")));

    // A value that is not in the set changes neither the members nor the index.
    store.DeleteFromSetByValue(QStringLiteral("S"), QStringLiteral("absent"));
    EXPECT_EQ(store.LastIndexInSet(QStringLiteral("S")), 1);
}

TEST_F(SettingsTest, ValueInSetIgnoresCaseAndOuterBlanks)
{
    store.AddToSet(QStringLiteral("Dict"), QStringLiteral("Custom.txt"));
    store.AddToSet(QStringLiteral("Dict"), int32_t(42));
    EXPECT_TRUE(store.ValueInSet(QStringLiteral("dict"), QStringLiteral(" CUSTOM.TXT  ")));
    // A stored number matches its text form.
    EXPECT_TRUE(store.ValueInSet(QStringLiteral("Dict"), QStringLiteral("42")));
    // The whole value must match, so a prefix is not enough.
    EXPECT_FALSE(store.ValueInSet(QStringLiteral("Dict"), QStringLiteral("Custom")));
    // A set that does not exist holds no value.
    EXPECT_FALSE(store.ValueInSet(QStringLiteral("None"), QStringLiteral("Custom.txt")));
}

TEST_F(SettingsTest, SetCountReportsGaps)
{
    for (int i = 0; i < 3; ++i)
        store.AddToSet(QStringLiteral("Gap"), int32_t(i));
    // Counting a set with no gaps logs nothing.
    EXPECT_EQ(store.SetCount(QStringLiteral("Gap")), 3);
    EXPECT_TRUE(actions.isEmpty());

    store.DeleteSettingByName(QStringLiteral("GAP_2"));
    // After GAP_2 is removed, the last index is still 3 but two members remain. SetCount returns
    // the 2 it counted and logs the mismatch once.
    EXPECT_EQ(store.SetCount(QStringLiteral("Gap")), 2);
    EXPECT_EQ(actions, QStringList{"WARNING: LastIDX and Setcount not the same with setting 'Gap'||"});
}

TEST_F(SettingsTest, DeleteASetRemovesEveryMemberAndTheIndex)
{
    for (int i = 1; i <= 30; ++i)
        store.AddToSet(QStringLiteral("Big"), int32_t(i));
    // Twenty-nine gaps: more than the ten places beyond the counted members.
    for (int i = 1; i < 30; ++i)
        store.DeleteSettingByName(QStringLiteral("BIG_") + QString::number(i));
    // These names share the prefix "BIG" but are not members. DeleteASet must leave them alone.
    store.sSet(QStringLiteral("BIG_INDEXED"), int32_t(1));
    store.sSet(QStringLiteral("BIGGER_1"), int32_t(1));
    store.sSet(QStringLiteral("BIG_1_NOTE"), int32_t(1));

    store.DeleteASet(QStringLiteral("Big"));
    // Only BIG_30 and the index were left of the set, and both are gone.
    EXPECT_EQ(names(), (QStringList{"BIG_INDEXED", "BIGGER_1", "BIG_1_NOTE"}));
}

TEST_F(SettingsTest, AnIndexThatIsNoNumberFailsWithTypeMismatch)
{
    store.sSet(QStringLiteral("Hand_INDEX"), QStringLiteral("many"));
    // AddToSet and SetCount both read the index and raise TypeMismatch when it is text.
    EXPECT_EQ(vbErrorOf([&] { store.AddToSet(QStringLiteral("Hand"), int32_t(1)); }), VbErr::TypeMismatch);
    EXPECT_EQ(vbErrorOf([&] { store.SetCount(QStringLiteral("Hand")); }), VbErr::TypeMismatch);
    // DeleteASet too, and before it removed anything.
    store.sSet(QStringLiteral("HAND_1"), int32_t(1));
    EXPECT_EQ(vbErrorOf([&] { store.DeleteASet(QStringLiteral("Hand")); }), VbErr::TypeMismatch);
    // Names written with sSet keep their case as given.
    EXPECT_EQ(names(), (QStringList{"Hand_INDEX", "HAND_1"}));
}

TEST_F(SettingsTest, SortOrdersByCharacterCodeAndKeepsEveryLookup)
{
    store.SortSettings();
    // Sorting an empty store does nothing and raises nothing.
    EXPECT_EQ(store.SettingsCount(), 0);

    store.sSet(QStringLiteral("b"), QStringLiteral("bee"));
    store.sSet(QStringLiteral("C"), QStringLiteral("sea"));
    store.sSet(QStringLiteral("a"), QStringLiteral("ay"));
    store.SortSettings();
    // Upper-case letters come before lower-case ones because the order follows character codes.
    EXPECT_EQ(names(), (QStringList{"C", "a", "b"}));
    EXPECT_EQ(str(store.sGet(QStringLiteral("B")).toString()), "bee");
    EXPECT_EQ(str(store.sGet(QStringLiteral("c")).toString()), "sea");
    // Setting "A" replaces the value of "a" instead of adding a fourth setting.
    store.sSet(QStringLiteral("A"), QStringLiteral("new"));
    EXPECT_EQ(store.SettingsCount(), 3);

    const QString file = path(QStringLiteral("sorted.ini"));
    ASSERT_EQ(store.SaveSettings(file), -1);
    // The saved file starts with a UTF-8 byte order mark and holds one "NAME,value" line per
    // setting, ended by CRLF. Names are written in upper case and in the sorted order.
    EXPECT_EQ(TestFiles::contentOf(file), QByteArray("\xEF\xBB\xBF" "C,sea\r\nA,new\r\nB,bee\r\n"));
}
}
