#include "editor/cSharedSpell.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/VbError.h"
#include "platform/seams/AppFacts.h"
#include "tests/core/SharedLogCapture.h"
#include "tests/support/EncodedTextFiles.h"
#include "tests/support/ScriptedDialogHost.h"
#include "tests/support/SystemLocaleScope.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrapCapture.h"
#include "tests/support/VbTestHelpers.h"

#include "BuildConfig.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
constexpr int32_t foreground = 0x000000;
constexpr int32_t misspelt = 0x0000ff;

// A program folder of the test's own, with the word lists the test writes into its "Dict".
class SpellTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid());
        m_previousProgram = AppFacts::programFolder();
        AppFacts::setProgramFolder(program.path());
    }
    void TearDown() override { AppFacts::setProgramFolder(m_previousProgram); }

    QString dict() const { return program.path() + QStringLiteral("/Dict"); }
    void list(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(dict());
        TestFiles::put(dict() + u'/' + name, bytes);
    }

    // 'S' where the character has the spelling colour, '.' where it has the foreground colour.
    static QString colours(RichTextBox &box)
    {
        QString shown;
        for (int i = 0; i < int(box.Text().size()); ++i)
            shown += colourAt(box, i) == misspelt ? u'S' : colourAt(box, i) == foreground ? u'.' : u'?';
        return shown;
    }
    static int32_t colourAt(RichTextBox &box, int position)
    {
        box.setSelStart(position);
        box.setSelLength(1);
        return box.SelColor().value_or(-1);
    }

    QTemporaryDir program;
    SharedLogCapture log;
    SystemLocaleScope locale{QStringLiteral("en_US")};
    cSharedSpell spell;

private:
    QString m_previousProgram;
};

TEST_F(SpellTest, WordsAreKnownByListInAnyCaseByNumberOrDateAndWithoutTheirApostropheS)
{
    // One list with every kind of line end: each line is one word.
    list(QStringLiteral("2of12inf.txt"), "it\r\nhello\nbob\rThe\r\nni\xc3\xb1o\r\n");
    // Not UTF-8: read as Windows-1252.
    list(QStringLiteral("3esl.txt"), "caf\xe9\r\n");
    const struct {
        const char *word;
        bool known;
    } cases[] = {
        {"hello", true}, {"HELLO", true}, {"the", true}, {"bob", true}, {"It's", true}, {"Bob's's", true},
        {"BOB'S", true}, {"niño", true}, {"café", true}, {"CAFÉ", true}, {"123", true}, {"-4.5", true},
        {"1,234.5", true}, {"3/5/2024", true}, {"12:30", true}, {"wrold", false}, {"hello\nbob", false},
        {"its", false}, {"na", false}, {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(spell.WordOK(QString::fromUtf8(c.word)) != 0, c.known) << c.word;
    EXPECT_TRUE(spell.DictAvailable());

    // Numbers and dates as the locale writes them.
    SystemLocaleScope german(QStringLiteral("de_DE"));
    for (const char *word : {"1.234,5", "-4,5", "5.3.2024", "5. März 2024"})
        EXPECT_TRUE(spell.WordOK(QString::fromUtf8(word))) << word;
    EXPECT_FALSE(spell.WordOK(QStringLiteral("4,5x")));
}

TEST_F(SpellTest, LoadingLogsMissingEmptyAndLoadedListsAndKeepsEachWordOnce)
{
    list(QStringLiteral("Custom.txt"), "");
    list(QStringLiteral("5desk.txt"), "Word\r\nword\r\nWORD\r\nother\r\n");
    list(QStringLiteral("6of12.txt"), "extra\r\nother\r\n");
    EXPECT_TRUE(spell.InitDict());

    // The closing line is written at once; the others wait among the buffered actions.
    const QString d = dict() + u'/';
    EXPECT_EQ(log.texts(), (QStringList{
                               "Dictionaries initialised",
                               d + "Custom.txt is empty",
                               "Could not find " + d + "2of12inf.txt",
                               "Loaded dictionary '" + d + "5desk.txt' and total words now equal 2.",
                               "Could not find " + d + "2of4brif.txt",
                               "Could not find " + d + "2of12.txt",
                               "Loaded dictionary '" + d + "6of12.txt' and total words now equal 2.",
                               "Could not find " + d + "3esl.txt",
                           }));
}

TEST_F(SpellTest, OnlyThePublicListsMakeTheCheckerAvailable)
{
    list(QStringLiteral("Custom.txt"), "mine\r\n");
    EXPECT_FALSE(spell.DictAvailable());
    EXPECT_TRUE(spell.WordOK(QStringLiteral("mine")));
}

TEST_F(SpellTest, AddedWordsGoToCustomListWithCrLf)
{
    list(QStringLiteral("2of12.txt"), "hello\n");
    EXPECT_THROW(
        {
            try {
                spell.AddWordToCustomDict(QStringLiteral("zarnote"));
            } catch (const VbError &error) {
                EXPECT_EQ(error.number(), VbErr::SubscriptOutOfRange);
                throw;
            }
        },
        VbError);

    ASSERT_TRUE(spell.InitDict());
    EXPECT_FALSE(spell.WordOK(QStringLiteral("Zarnote")));
    spell.AddWordToCustomDict(QStringLiteral("Zarnote"));
    spell.AddWordToCustomDict(QStringLiteral("zarnote"));   // held already: not appended again
    spell.AddWordToCustomDict(QStringLiteral("Wordsmith"));
    EXPECT_TRUE(spell.WordOK(QStringLiteral("ZARNOTE")));
    EXPECT_EQ(TestFiles::contentOf(dict() + "/Custom.txt"), QByteArray("Zarnote\r\nWordsmith\r\n"));

    // A word that would come back as two, or as none, is refused.
    for (const QString &bad : {QStringLiteral("two\r\nwords"), QString()}) {
        EXPECT_THROW(spell.AddWordToCustomDict(bad), VbError);
    }
    EXPECT_EQ(TestFiles::contentOf(dict() + "/Custom.txt"), QByteArray("Zarnote\r\nWordsmith\r\n"));

    // The lists of a fresh checker hold the words added.
    cSharedSpell later;
    EXPECT_TRUE(later.WordOK(QStringLiteral("wordsmith")));
}

// A word added to the user's list is known again at the next start: it goes in the code page the
// list is read in, or in the other where that reads back and changes no word there, as a word that
// Windows-1252 has no bytes for does in UTF-8, where its line reads as UTF-8 whatever the lines
// around it ("\xE4\xBB\x85", "仅", which Windows-1252 would read as a small letter and marks).
TEST_F(SpellTest, AddedWordsGoInTheCodePageTheUsersListIsReadIn)
{
    list(QStringLiteral("2of12.txt"), "hello\r\n");
    const QString word = QString::fromUtf8("na\xC3\xAFve");
    const QString foreign = QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC");
    // UTF-8 that Windows-1252 would read as well: a small letter and closing punctuation.
    const QString unsure = QString::fromUtf8("\xE4\xBB\x85");
    for (const EncodedTextFiles::Case &c : EncodedTextFiles::cases) {
        list(QStringLiteral("Custom.txt"), c.bytes);
        cSharedSpell now;
        ASSERT_TRUE(now.InitDict());
        now.AddWordToCustomDict(word);
        now.AddWordToCustomDict(unsure);
        now.AddWordToCustomDict(foreign);
        EXPECT_EQ(TestFiles::contentOf(dict() + "/Custom.txt"),
                  c.bytes + EncodedTextFiles::appended(c, word) + "\r\n" + CodePage::encode(unsure) + "\r\n"
                      + CodePage::encode(foreign) + "\r\n")
            << c.name;
        cSharedSpell later;
        EXPECT_TRUE(later.WordOK(word)) << c.name;
        EXPECT_TRUE(later.WordOK(unsure)) << c.name;
        EXPECT_TRUE(later.WordOK(foreign)) << c.name;
    }
}

// A list far larger than any word list is passed over unread, like an empty one.
TEST_F(SpellTest, AListOfGigabytesIsPassedOverUnread)
{
    list(QStringLiteral("2of12.txt"), "hello\r\n");
    list(QStringLiteral("6of12.txt"), "world\r\n");
    ASSERT_EQ(::truncate(QFile::encodeName(dict() + "/6of12.txt").constData(), off_t(3) << 30), 0);
    ASSERT_TRUE(spell.InitDict());
    EXPECT_TRUE(spell.WordOK(QStringLiteral("hello")));
    EXPECT_FALSE(spell.WordOK(QStringLiteral("world")));
    EXPECT_TRUE(log.texts().contains(dict() + "/6of12.txt is too large"));
}

// A folder or a FIFO where the user's list should be: nothing can be appended to it, and the FIFO
// is refused at once instead of waiting for a reader (the alarm ends a test that hangs).
TEST_F(SpellTest, AWordWhoseAppendFailsIsRaisedAndNotKept)
{
    list(QStringLiteral("2of12.txt"), "hello\r\n");
    const QString custom = dict() + "/Custom.txt";
    const std::function<void()> makers[] = {
        [&] { QDir().mkpath(custom); },
        [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(custom).constData(), 0600), 0); },
    };
    ::alarm(30);
    for (const auto &make : makers) {
        make();
        cSharedSpell checker;
        ASSERT_TRUE(checker.InitDict());
        EXPECT_EQ(vbErrorOf([&] { checker.AddWordToCustomDict(QStringLiteral("zarnote")); }), VbErr::PathFileAccessError);
        EXPECT_FALSE(checker.WordOK(QStringLiteral("zarnote")));
        QDir(custom).removeRecursively();
        QFile::remove(custom);
    }
    ::alarm(0);
}

TEST_F(SpellTest, WithoutTheDictFolderNothingIsCheckedAndTheInstructionsNameTheFolder)
{
    EXPECT_FALSE(spell.DictAvailable());
    EXPECT_FALSE(spell.WordOK(QStringLiteral("hello")));
    EXPECT_TRUE(spell.WordOK(QStringLiteral("42")));
    EXPECT_EQ(log.texts(), QStringList(7, QStringLiteral("Subscript out of range (9) in WordOK of module cSpell")));

    RichTextBox box;
    box.setText(QStringLiteral("hello wrold"));
    box.setSelStart(0);
    box.setSelLength(11);
    box.setSelColor(foreground);
    box.setSelLength(5);
    box.setSelColor(misspelt);
    spell.SpellCheckRichText(box, 0, foreground, misspelt);
    EXPECT_EQ(colours(box), QStringLiteral("SSSSS......"));

    ScriptedDialogHost &dialogs = ScriptedDialogHost::installed();
    dialogs.answerMessageBox(MsgBox::OK);
    spell.ShowInstructions();
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests().at(0).prompt,
              QStringLiteral("To enable spell checking, follow these instructions:\r\n"
                             "1) Download the latest 12dicts from ")
                  + QString::fromUtf8(BuildConfig::dictionaryDownload) + QStringLiteral("\r\n2) Extract to ") + dict()
                  + QStringLiteral("\r\n3) Restart this program"));
    EXPECT_EQ(dialogs.requests().at(0).title, QString());

    // A folder made later counts from the next set-up on.
    list(QStringLiteral("2of12.txt"), "hello\r\n");
    EXPECT_FALSE(spell.DictAvailable());
    EXPECT_TRUE(spell.InitDict());
    EXPECT_TRUE(spell.WordOK(QStringLiteral("hello")));
    spell.ShowInstructions();   // available: no message (an unqueued one would fail the test)
}

TEST_F(SpellTest, CleaningBlanksAllButPlainLettersDigitsAndSixAccentedLetters)
{
    QString text = QStringLiteral("naïve niño, É-é! 'x' 4.5\ttab\nline\U0001F600");
    spell.CleanUpScene(text);
    EXPECT_EQ(text, QStringLiteral("na ve niño    é  'x' 4 5 tab line  "));
}

TEST_F(SpellTest, UnknownWordsAreColouredOnTheirOwnCharacters)
{
    list(QStringLiteral("2of4brif.txt"), "hello\r\nit\r\nbob\r\nna\r\nniño\r\n");
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"'hello' wrold", "........SSSSS"},
        {"  'wrold hello", "...SSSSS......"},
        {"'wrold' ''", ".SSSSS...."},
        {"It's Bob's's it’s", "................S"},
        {"naïve niño", "...SS....."},
        {"wrold.\nhello", "SSSSS......."},
        {"5 3/5/2024 x1y", "...........SSS"},
    };
    for (const auto &c : cases) {
        RichTextBox box;
        box.setText(QString::fromUtf8(c.text));
        spell.SpellCheckRichText(box, 0, foreground, misspelt);
        EXPECT_EQ(colours(box), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST_F(SpellTest, CheckingKeepsTheCaretAndTheTextUnchanged)
{
    list(QStringLiteral("2of4brif.txt"), "hello\r\n");
    RichTextBox box;
    box.setText(QStringLiteral("hello wrold hello"));
    int changes = 0;
    QObject::connect(&box, &RichTextBox::Change, [&] { ++changes; });
    box.setSelStart(8);
    spell.SpellCheckRichText(box, -1, foreground, misspelt);
    EXPECT_EQ(box.SelStart(), 8);
    EXPECT_EQ(box.SelLength(), 0);
    EXPECT_EQ(box.Text(), QStringLiteral("hello wrold hello"));
    EXPECT_EQ(changes, 0);
}

// A run far longer than 16 bits can count: coloured from its first character to its last.
TEST_F(SpellTest, AMegabyteWithoutABlankIsColouredWhole)
{
    list(QStringLiteral("2of4brif.txt"), "hello\r\n");
    const int run = 1'000'000;
    RichTextBox box;
    box.setText(QStringLiteral("hello ") + QString(run, u'q') + QStringLiteral(" hello wrold"));
    spell.SpellCheckRichText(box, 0, foreground, misspelt);
    for (const auto &[position, colour] : std::initializer_list<std::pair<int, int32_t>>{
             {4, foreground}, {5, foreground}, {6, misspelt}, {6 + 40000, misspelt}, {5 + run, misspelt},
             {6 + run, foreground}, {11 + run, foreground}, {12 + run, foreground}, {13 + run, misspelt},
             {17 + run, misspelt}}) {
        EXPECT_EQ(colourAt(box, position), colour) << position;
    }
}
}
