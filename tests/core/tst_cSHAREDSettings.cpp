#include "SettingsTestSupport.h"

#include "core/cSharedDateSubs.h"
#include "tests/support/FileFlagScope.h"
#include "tests/support/ScriptedDialogHost.h"
#include "tests/support/SystemLocaleScope.h"
#include "tests/support/TestFiles.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/FileNumbers.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <sys/stat.h>
#include <unistd.h>

namespace {
using Type = Variant::Type;

TEST_F(SettingsTest, NamesLoseTheirCommasAndMatchWithoutRegardToCase)
{
    store.sSet(QStringLiteral("Proxy,Ser,ver"), QStringLiteral("host"));
    EXPECT_EQ(str(store.sGet(QStringLiteral("ProxyServer")).toString()), "host");
    EXPECT_EQ(str(store.sGet(QStringLiteral("PROXYSERVER")).toString()), "host");

    store.sSet(QStringLiteral("Words"), int32_t(500));
    store.sSet(QStringLiteral("WORDS"), int32_t(600));
    store.sSet(QStringLiteral(" Words"), int32_t(1));   // a blank makes it another setting
    EXPECT_EQ(names(), (QStringList{"ProxyServer", "Words", " Words"}));
    EXPECT_EQ(store.sGet(QStringLiteral("words")).toLong(), 600);

    store.DeleteSettingByName(QStringLiteral("Pro,xy,Server"));
    EXPECT_FALSE(store.IsSettingPresent(QStringLiteral("ProxyServer")));
    EXPECT_EQ(store.SettingsCount(), 2);

    store.DeleteAllSettings();
    EXPECT_EQ(store.SettingsCount(), 0);
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(SettingsTest, BooleansAreStoredAsMinusOneAndZeroWhileTrueAndFalseWordsReadAsBooleans)
{
    store.sSet(QStringLiteral("Flag"), true);
    store.sSet(QStringLiteral("Off"), false);
    EXPECT_EQ(store.sGet(QStringLiteral("Flag")).type(), Type::Integer);
    EXPECT_EQ(store.sGet(QStringLiteral("Flag")).toLong(), -1);
    EXPECT_EQ(store.sGet(QStringLiteral("Off")).type(), Type::Integer);

    EXPECT_EQ(store.sGet(QStringLiteral("Missing")).type(), Type::Empty);
    EXPECT_EQ(store.sGet(QStringLiteral("Missing"), true).type(), Type::Boolean);
    EXPECT_EQ(store.sGet(QStringLiteral("Missing"), int32_t(7)).toLong(), 7);

    const struct {
        QString stored;
        Type type;
    } cases[] = {
        {QStringLiteral(" tRuE "), Type::Boolean},
        {QStringLiteral("FALSE"), Type::Boolean},
        {gSharedDateSubs().TrueStr().toLower(), Type::Boolean},
        {QStringLiteral(" ") + gSharedDateSubs().FalseStr() + QStringLiteral(" "), Type::Boolean},
        {QStringLiteral("-1"), Type::String},
        {QStringLiteral("truest"), Type::String},
    };
    for (const auto &c : cases) {
        store.sSet(QStringLiteral("Word"), c.stored);
        EXPECT_EQ(store.sGet(QStringLiteral("Word")).type(), c.type) << str(c.stored);
    }
    store.sSet(QStringLiteral("Word"), QStringLiteral("  -1 "));
    EXPECT_EQ(str(store.sGet(QStringLiteral("Word")).toString()), "  -1 ");
}

TEST_F(SettingsTest, RetrieveWithDefaultGivesTheDefaultForZeroEmptyFalseAndNonNumbers)
{
    const Variant fallback(int32_t(500));
    const struct {
        const char *name;
        Variant stored;
        bool absent;
        bool givesDefault;
        bool logs;
    } cases[] = {
        {"ZeroText", QStringLiteral(" 0 "), false, true, false},
        {"Absent", Variant(), true, true, false},
        // Empty text is no number to the runtime's comparison.
        {"EmptyText", QString(), false, true, true},
        {"False", false, false, true, false},
        {"FalseWord", QStringLiteral("false"), false, true, false},
        {"NoNumber", QStringLiteral("lots"), false, true, true},
        {"Number", QStringLiteral(" 300 "), false, false, false},
        {"True", true, false, false, false},
    };
    for (const auto &c : cases) {
        actions.clear();
        if (!c.absent)
            store.sSet(QLatin1String(c.name), c.stored);
        const Variant result = store.sGetWD(QLatin1String(c.name), fallback);
        if (c.givesDefault)
            EXPECT_EQ(result.toLong(), 500) << c.name;
        else
            EXPECT_NE(result.toLong(), 500) << c.name;
        EXPECT_EQ(actions, c.logs ? QStringList{"Type mismatch (13)|RetrieveWithDefault|cSHAREDSettings"} : QStringList())
            << c.name;
    }
}

TEST_F(SettingsTest, PositionsOutsideTheStore)
{
    store.sSet(QStringLiteral("One"), int32_t(1));
    EXPECT_EQ(str(store.SettingNameByIndex(0)), "");
    EXPECT_EQ(str(store.SettingNameByIndex(2)), "");
    EXPECT_TRUE(actions.isEmpty());

    store.DeleteSetting(0);
    EXPECT_EQ(actions, QStringList{"Subscript out of range (9)|DeleteSetting|cSHAREDSettings"});
    EXPECT_EQ(store.SettingsCount(), 1);
    store.DeleteSetting(1);
    EXPECT_EQ(store.SettingsCount(), 0);
}

TEST_F(SettingsTest, SaveWritesEveryRecordInTheOrderOfFirstStoring)
{
    SystemLocaleScope locale(QStringLiteral("en_US"));
    store.sSet(QStringLiteral("Words"), int16_t(300));
    store.sSet(QStringLiteral("Ratio"), 0.5);
    store.sSet(QStringLiteral("Below"), int32_t(-12));
    store.sSet(QStringLiteral("RecentPath"), QStringLiteral("/home/writer/Zarnote"));
    store.sSet(QStringLiteral("DisableAutoUpdateCheck"), true);
    store.sSet(QStringLiteral("Nothing"), Variant());
    store.sSet(QStringLiteral("Text300"), QStringLiteral("300"));
    store.sSet(QStringLiteral("words"), int16_t(301));

    const QString file = path(QStringLiteral("settings.ini"));
    EXPECT_EQ(store.SaveSettings(file), -1);
    EXPECT_EQ(TestFiles::contentOf(file), QByteArray("\xEF\xBB\xBF" "WORDS, 301 \r\nRATIO, .5 \r\nBELOW,-12 \r\n"
                                                     "RECENTPATH,/home/writer/Zarnote\r\nDISABLEAUTOUPDATECHECK,-1 \r\n"
                                                     "NOTHING,\r\nTEXT300,300\r\n"));
    // It holds the proxy password: a new file is for its owner only.
    struct stat facts;
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0600u);

    cSHAREDSettings reloaded;
    reloaded.LoadSettings(file);
    EXPECT_EQ(reloaded.SettingsCount(), 7);
    EXPECT_EQ(str(reloaded.SettingNameByIndex(1)), "WORDS");
    EXPECT_EQ(str(reloaded.sGet(QStringLiteral("Words")).toString()), " 301 ");
    EXPECT_EQ(reloaded.sGet(QStringLiteral("Words")).type(), Type::String);
    EXPECT_EQ(reloaded.sGet(QStringLiteral("DisableAutoUpdateCheck")).type(), Type::String);   // "-1 "
    EXPECT_EQ(str(reloaded.sGet(QStringLiteral("Nothing"), QStringLiteral("default")).toString()), "");
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(SettingsTest, LoadSplitsEachLineAtItsFirstComma)
{
    const QString file = path(QStringLiteral("settings.ini"));
    TestFiles::put(file, "Name,a,b\r\n"
                         "no comma here\r\n"
                         ",nameless\r\n"
                         "   ,blank name\r\n"
                         "\r\n"
                         "Words ,1\r\n"
                         "Words,2\r\n"
                         "Only,\r\n"
                         "WORDS,3\r\n"
                         "No, False \r\n"
                         "Yes,true\r\n"
                         "Kept, text \r\n");
    store.sSet(QStringLiteral("Earlier"), int32_t(1));
    store.LoadSettings(file);

    EXPECT_EQ(names(), (QStringList{"Name", "Words ", "Words", "Only", "No", "Yes", "Kept"}));
    EXPECT_EQ(str(store.sGet(QStringLiteral("Name")).toString()), "a,b");
    EXPECT_EQ(str(store.sGet(QStringLiteral("Words ")).toString()), "1");
    EXPECT_EQ(str(store.sGet(QStringLiteral("Words")).toString()), "3");
    EXPECT_EQ(store.sGet(QStringLiteral("Only")).type(), Type::String);
    EXPECT_EQ(str(store.sGet(QStringLiteral("Kept")).toString()), " text ");
    // The true and false words load as -1 and 0 and read back as those integers.
    EXPECT_EQ(store.sGet(QStringLiteral("No")).type(), Type::Integer);
    EXPECT_EQ(store.sGet(QStringLiteral("No")).toLong(), 0);
    EXPECT_EQ(store.sGet(QStringLiteral("Yes")).toLong(), -1);
}

TEST_F(SettingsTest, LoadTakesLfAndLoneCrAsLineEndsToo)
{
    const QString file = path(QStringLiteral("settings.ini"));
    TestFiles::put(file, "Words,800\nSeconds,120\rRecentPath,/tmp\r\nLast,x");
    store.LoadSettings(file);
    EXPECT_EQ(names(), (QStringList{"Words", "Seconds", "RecentPath", "Last"}));
    EXPECT_EQ(str(store.sGet(QStringLiteral("Seconds")).toString()), "120");
    EXPECT_EQ(str(store.sGet(QStringLiteral("Last")).toString()), "x");
}

// A stray Windows-1252 byte in a UTF-8 file changes no other value: the scrambled proxy password
// (all of it above ASCII) and a folder with an accent read as they were written, and a save writes
// each value as it read, behind the UTF-8 mark. A file in one encoding reads as it always did.
TEST_F(SettingsTest, EveryValueReadsAsWrittenWhateverTheFileIsEncodedIn)
{
    const QString folderName = QStringLiteral("/home/u/Caf\u00E9");
    const QString password = QStringLiteral("\u00D4\u00C6\u00C4\u00D3\u00C6\u00D5");
    const QString note = QStringLiteral("caf\u00E9");
    struct Case {
        const char *name;
        QByteArray bytes;
        bool withPassword;
    };
    const Case cases[] = {
        {"utf-8 with one stray byte",
         "RECENTPATH,/home/u/Caf\xC3\xA9\r\nPROXYPWD,\xC3\x94\xC3\x86\xC3\x84\xC3\x93\xC3\x86\xC3\x95\r\nNOTE,caf\xE9\r\n",
         true},
        {"one accent and one stray byte", "RECENTPATH,/home/u/Caf\xC3\xA9\r\nNOTE,caf\xE9\r\n", false},
        {"utf-8",
         "RECENTPATH,/home/u/Caf\xC3\xA9\r\nPROXYPWD,\xC3\x94\xC3\x86\xC3\x84\xC3\x93\xC3\x86\xC3\x95\r\nNOTE,caf\xC3\xA9\r\n",
         true},
        {"windows-1252", "RECENTPATH,/home/u/Caf\xE9\r\nPROXYPWD,\xD4\xC6\xC4\xD3\xC6\xD5\r\nNOTE,caf\xE9\r\n", true},
    };
    const QString file = path(QStringLiteral("settings.ini"));
    for (const Case &c : cases) {
        TestFiles::put(file, c.bytes);
        store.LoadSettings(file);
        EXPECT_EQ(store.sGet(QStringLiteral("RecentPath")).toString(), folderName) << c.name;
        EXPECT_EQ(store.sGet(QStringLiteral("ProxyPwd")).toString(), c.withPassword ? password : QString()) << c.name;
        EXPECT_EQ(store.sGet(QStringLiteral("Note")).toString(), note) << c.name;
        ASSERT_EQ(store.SaveSettings(file), -1) << c.name;
        const QString lines = QStringLiteral("RECENTPATH,") + folderName + QStringLiteral("\r\n")
                              + (c.withPassword ? QStringLiteral("PROXYPWD,") + password + QStringLiteral("\r\n") : QString())
                              + QStringLiteral("NOTE,") + note + QStringLiteral("\r\n");
        EXPECT_EQ(TestFiles::contentOf(file), "\xEF\xBB\xBF" + lines.toUtf8()) << c.name;
    }
}

// An older program's file in Windows-1252: its scrambled password is a run of high bytes that may be
// valid UTF-8 by chance ("a1b2c3" holds C1 controls, "bHbH" is "\xC3\xA9" twice), and is no evidence
// for UTF-8, so every value reads as written, also after a save and a restart. So does a file the
// program wrote in UTF-8 before it marked its files. A file the program writes carries the UTF-8
// byte-order mark, so a line of Windows-1252 accents added to it by hand changes no value the
// program wrote.
TEST_F(SettingsTest, ALegacyFileAndAFileEditedByHandReadAsWrittenAcrossSaves)
{
    const QString file = path(QStringLiteral("settings.ini"));
    // Each character's Windows-1252 code raised by the scrambling's offset.
    const auto scrambled = [](const char *password) {
        QByteArray bytes(password);
        for (char &byte : bytes)
            byte = char(byte + 97);
        return bytes;
    };
    // Lines added to the file by hand in the other code page.
    const QByteArray utf8Note = "NOTE,\xC3\xA9t\xC3\xA9 na\xC3\xAF" "f\n";
    const QByteArray windows1252Comment = "COMMENT,d\xE9j\xE0 vu \xE0 la cr\xE8me\r\n";
    const struct {
        const char *name;
        QByteArray before;
        QByteArray password;
        QByteArray after;
        QString recentPath;
        QString value;
    } cases[] = {
        {"windows-1252, a1b2c3", "RECENTPATH,/home/u/Caf\xE9\r\nPROXYPWD,", scrambled("a1b2c3"), "\r\n",
         QStringLiteral("/home/u/Caf\u00E9"), CodePage::decodeWindows1252(scrambled("a1b2c3"))},
        {"windows-1252, bHbH", "RECENTPATH,/home/u/Caf\xE9\r\nPROXYPWD,", scrambled("bHbH"), "\r\n",
         QStringLiteral("/home/u/Caf\u00E9"), CodePage::decodeWindows1252(scrambled("bHbH"))},
        {"windows-1252, bIbE, in lower case, first", "proxypwd,", scrambled("bIbE"), "\nRECENTPATH,/home/u/Caf\xE9\n",
         QStringLiteral("/home/u/Caf\u00E9"), CodePage::decodeWindows1252(scrambled("bIbE"))},
        {"windows-1252, nothing else above ASCII", "RECENTPATH,/home/u/cafe\r\nPROXYPWD,", scrambled("secret"), "\r\n",
         QStringLiteral("/home/u/cafe"), CodePage::decodeWindows1252(scrambled("secret"))},
        {"windows-1252, a path that is valid UTF-8, so read", "RECENTPATH,/home/u/CAF\xC9\x96" "drafts\r\nPROXYPWD,",
         scrambled("a1b2c3"), "\r\n", QStringLiteral("/home/u/CAF\u0256drafts"),
         CodePage::decodeWindows1252(scrambled("a1b2c3"))},
        {"utf-8 before the mark", "RECENTPATH,/home/u/\xC3\xA9" "crits caf\xC3\xA9\r\nPROXYPWD,",
         CodePage::decodeWindows1252(scrambled("bHbH")).toUtf8(), "\r\n", QStringLiteral("/home/u/\u00E9crits caf\u00E9"),
         CodePage::decodeWindows1252(scrambled("bHbH"))},
        {"windows-1252, nothing else above ASCII, q1w2e3", "RECENTPATH,/home/u/cafe\r\nPROXYPWD,", scrambled("q1w2e3"),
         "\r\n", QStringLiteral("/home/u/cafe"), CodePage::decodeWindows1252(scrambled("q1w2e3"))},
        {"windows-1252, nothing else above ASCII, sEcReT", "RECENTPATH,/home/u/cafe\r\nPROXYPWD,", scrambled("sEcReT"),
         "\r\n", QStringLiteral("/home/u/cafe"), CodePage::decodeWindows1252(scrambled("sEcReT"))},
        {"utf-8 before the mark, a 1252 line added, a1b2c3", "RECENTPATH,/home/u/\xC3\xA9" "crits caf\xC3\xA9\r\nPROXYPWD,",
         CodePage::decodeWindows1252(scrambled("a1b2c3")).toUtf8(), "\r\n" + windows1252Comment,
         QStringLiteral("/home/u/\u00E9crits caf\u00E9"), CodePage::decodeWindows1252(scrambled("a1b2c3"))},
        {"utf-8 before the mark, a 1252 line added, secret", "RECENTPATH,/home/u/\xC3\xA9" "crits caf\xC3\xA9\r\nPROXYPWD,",
         CodePage::decodeWindows1252(scrambled("secret")).toUtf8(), "\r\n" + windows1252Comment,
         QStringLiteral("/home/u/\u00E9crits caf\u00E9"), CodePage::decodeWindows1252(scrambled("secret"))},
        {"windows-1252, a utf-8 line added, a1b2c3", "RECENTPATH,/home/u/Caf\xE9\r\nPROXYPWD,", scrambled("a1b2c3"),
         "\r\n" + utf8Note, QStringLiteral("/home/u/Caf\u00E9"), CodePage::decodeWindows1252(scrambled("a1b2c3"))},
        {"windows-1252, a utf-8 line added, secret", "RECENTPATH,/home/u/Caf\xE9\r\nPROXYPWD,", scrambled("secret"),
         "\r\n" + utf8Note, QStringLiteral("/home/u/Caf\u00E9"), CodePage::decodeWindows1252(scrambled("secret"))},
        {"windows-1252 of ASCII, a utf-8 line added, q1w2e3", "RECENTPATH,/home/u/cafe\r\nPROXYPWD,", scrambled("q1w2e3"),
         "\r\n" + utf8Note, QStringLiteral("/home/u/cafe"), CodePage::decodeWindows1252(scrambled("q1w2e3"))},
        // A stored password holds only the characters of bytes 0x81 to 0xDF: where one reading
        // gives another, the other is the password.
        {"windows-1252, nothing else above ASCII, bHbH", "RECENTPATH,/home/u/cafe\r\nPROXYPWD,", scrambled("bHbH"), "\r\n",
         QStringLiteral("/home/u/cafe"), CodePage::decodeWindows1252(scrambled("bHbH"))},
        {"utf-8 before the mark of ASCII, a 1252 line added, Summer2024", "RECENTPATH,/home/u/cafe\r\nPROXYPWD,",
         CodePage::decodeWindows1252(scrambled("Summer2024")).toUtf8(), "\r\n" + windows1252Comment,
         QStringLiteral("/home/u/cafe"), CodePage::decodeWindows1252(scrambled("Summer2024"))},
        {"utf-8 before the mark of ASCII, a 1252 line first, Summer2024", windows1252Comment + "PROXYPWD,",
         CodePage::decodeWindows1252(scrambled("Summer2024")).toUtf8(), "\r\n", QString(),
         CodePage::decodeWindows1252(scrambled("Summer2024"))},
        {"utf-8 before the mark of ASCII, a 1252 line first, secret", windows1252Comment + "PROXYPWD,",
         CodePage::decodeWindows1252(scrambled("secret")).toUtf8(), "\r\n", QString(),
         CodePage::decodeWindows1252(scrambled("secret"))},
        {"utf-8 before the mark of ASCII, a 1252 line first, Password", windows1252Comment + "PROXYPWD,",
         CodePage::decodeWindows1252(scrambled("Password")).toUtf8(), "\r\n", QString(),
         CodePage::decodeWindows1252(scrambled("Password"))},
        {"utf-8 before the mark of ASCII, a 1252 line first, letmein", windows1252Comment + "PROXYPWD,",
         CodePage::decodeWindows1252(scrambled("letmein")).toUtf8(), "\r\n", QString(),
         CodePage::decodeWindows1252(scrambled("letmein"))},
        // Behind the mark a line that is valid UTF-8 is UTF-8, after a line added by hand too.
        {"marked, a 1252 line added before a Chinese path", "\xEF\xBB\xBF" + windows1252Comment
             + "RECENTPATH,/home/wen/\xE4\xBB\x85.txt\r\nPROXYPWD,", CodePage::decodeWindows1252(scrambled("secret")).toUtf8(),
         "\r\n", QStringLiteral("/home/wen/\u4EC5.txt"), CodePage::decodeWindows1252(scrambled("secret"))},
    };
    for (const auto &c : cases) {
        TestFiles::put(file, c.before + c.password + c.after);
        for (int run = 1; run <= 2; ++run) {
            store.LoadSettings(file);
            EXPECT_EQ(store.sGet(QStringLiteral("RecentPath")).toString(), c.recentPath) << c.name << " " << run;
            EXPECT_EQ(store.sGet(QStringLiteral("ProxyPwd")).toString(), c.value) << c.name << " " << run;
            if (c.after.contains(utf8Note)) {
                EXPECT_EQ(store.sGet(QStringLiteral("Note")).toString(), QStringLiteral("\u00E9t\u00E9 na\u00EFf")) << c.name;
            }
            if (c.after.contains(windows1252Comment)) {
                EXPECT_EQ(store.sGet(QStringLiteral("Comment")).toString(),
                          QStringLiteral("d\u00E9j\u00E0 vu \u00E0 la cr\u00E8me")) << c.name;
            }
            ASSERT_EQ(store.SaveSettings(file), -1) << c.name;
        }
        EXPECT_TRUE(TestFiles::contentOf(file).startsWith("\xEF\xBB\xBF")) << c.name;
    }

    store.DeleteAllSettings();
    const QString folder = QStringLiteral("/home/u/\u00E9crits caf\u00E9");
    store.sSet(QStringLiteral("RecentPath"), folder);
    ASSERT_EQ(store.SaveSettings(file), -1);
    TestFiles::put(file, TestFiles::contentOf(file) + "COMMENT,d\xE9j\xE0 vu \xE0 la cr\xE8me\r\n");
    store.LoadSettings(file);
    EXPECT_EQ(names(), (QStringList{"RECENTPATH", "COMMENT"}));
    EXPECT_EQ(store.sGet(QStringLiteral("RecentPath")).toString(), folder);
    EXPECT_EQ(store.sGet(QStringLiteral("Comment")).toString(), QStringLiteral("d\u00E9j\u00E0 vu \u00E0 la cr\u00E8me"));
}

TEST_F(SettingsTest, AMissingFileGivesAnEmptyStore)
{
    store.sSet(QStringLiteral("Words"), int32_t(1));
    store.LoadSettings(path(QStringLiteral("none.ini")));
    EXPECT_EQ(store.SettingsCount(), 0);
    EXPECT_EQ(ScriptedDialogHost::installed().requests().size(), 0);
}

TEST_F(SettingsTest, SavingIntoAMissingFolderWritesNothingAndSaysFalse)
{
    store.sSet(QStringLiteral("Words"), int32_t(1));
    const QString file = path(QStringLiteral("no such folder/settings.ini"));
    // The log is not all: the user hears that the settings are lost.
    ScriptedDialogHost::installed().answerMessageBox(MsgBox::OK, QStringLiteral("Unable to save your settings to ") + file);
    EXPECT_EQ(store.SaveSettings(file), 0);
    EXPECT_EQ(ScriptedDialogHost::installed().pending(), 0);
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(actions.size(), 1);
    EXPECT_TRUE(actions.at(0).endsWith(QStringLiteral("|CreateOutputFile|cFile"))) << str(actions.at(0));
}

// A folder name with a line break would be cut at it, and the rest read as a setting of its own.
TEST_F(SettingsTest, AValueOrNameWithALineBreakIsRefusedAndTheOldValueKept)
{
    const QString file = path(QStringLiteral("settings.ini"));
    store.sSet(QStringLiteral("RecentPath"), QStringLiteral("/home/u/books/"));
    const QString refused[] = {QStringLiteral("/tmp/x\nWORDS,1"), QStringLiteral("/tmp/x\rWORDS,1"),
                               QStringLiteral("/tmp/x\r\nWORDS,1")};
    for (const QString &value : refused)
        store.sSet(QStringLiteral("RecentPath"), value);
    store.sSet(QStringLiteral("Recent\nPath"), QStringLiteral("x"));
    EXPECT_EQ(actions.size(), 4);
    for (const QString &line : actions)
        EXPECT_TRUE(line.endsWith(QStringLiteral("(5)|AddSetting|cSHAREDSettings"))) << str(line);
    ASSERT_EQ(store.SaveSettings(file), -1);
    EXPECT_EQ(TestFiles::contentOf(file), QByteArray("\xEF\xBB\xBF" "RECENTPATH,/home/u/books/\r\n"));
}

// The file holds the proxy password: whatever mode it had, a save leaves it its owner's alone.
TEST_F(SettingsTest, EverySaveLeavesTheFileReadableByItsOwnerOnly)
{
    const QString file = path(QStringLiteral("settings.ini"));
    for (const mode_t before : {mode_t(0644), mode_t(0666), mode_t(0400)}) {
        TestFiles::put(file, "OLD,1\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), before), 0);
        store.sSet(QStringLiteral("ProxyPassword"), QStringLiteral("scrambled"));
        ASSERT_EQ(store.SaveSettings(file), -1) << std::oct << before;
        struct stat facts;
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &facts), 0);
        EXPECT_EQ(facts.st_mode & 0777, 0600u) << std::oct << before;
    }
    // A settings file that is a link to nowhere becomes a file of its own, born owner-only.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_EQ(::symlink(QFile::encodeName(path(QStringLiteral("gone/settings.ini"))).constData(),
                        QFile::encodeName(file).constData()), 0);
    ASSERT_EQ(store.SaveSettings(file), -1);
    struct stat facts;
    ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &facts), 0);
    EXPECT_TRUE(S_ISREG(facts.st_mode));
    EXPECT_EQ(facts.st_mode & 0777, 0600u);
}

// A file that is there but could not be read, whole or in part, keeps its settings: the store
// starts empty, the user is told once, and the save of that run writes nothing.
TEST_F(SettingsTest, AFileThatCouldNotBeReadIsNeverWrittenOver)
{
    const QString file = path(QStringLiteral("settings.ini"));
    const QByteArray held = "WORDS, 1200 \r\nPROXYUSER,me\r\n";
    ScriptedDialogHost &dialogs = ScriptedDialogHost::installed();
    for (const qint64 readable : {qint64(0), qint64(12)}) {
        TestFiles::put(file, held);
        FileNumbers::failNextReadAfterBytesForTesting(readable);
        dialogs.answerMessageBox(MsgBox::OK, QStringLiteral("Unable to read your settings file ") + file);
        store.LoadSettings(file);
        EXPECT_EQ(store.SettingsCount(), 0) << readable;
        store.sSet(QStringLiteral("Words"), int32_t(500));
        EXPECT_EQ(store.SaveSettings(file), 0);
        EXPECT_EQ(TestFiles::contentOf(file), held) << readable;
        EXPECT_EQ(dialogs.pending(), 0);
    }
    EXPECT_EQ(dialogs.requests().size(), 2);   // once a load, nothing at the save
    // Read whole at the next start, it is saved again.
    store.LoadSettings(file);
    EXPECT_EQ(store.SaveSettings(file), -1);
}

TEST_F(SettingsTest, ADiskThatFillsUpOffersRetryAndKeepsTheOldFile)
{
    const QString file = path(QStringLiteral("settings.ini"));
    TestFiles::put(file, "OLD,1\r\n");
    store.sSet(QStringLiteral("Words"), int32_t(500));
    ScriptedDialogHost &dialogs = ScriptedDialogHost::installed();

    AtomicFile::failNextWriteAfterBytesForTesting(3);
    dialogs.answerMessageBox(MsgBox::Cancel);
    EXPECT_EQ(store.SaveSettings(file), 0);
    EXPECT_EQ(TestFiles::contentOf(file), QByteArray("OLD,1\r\n"));
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(str(dialogs.requests().at(0).prompt),
              "You've run out of disk space on " + str(QFileInfo(file).path() + "/")
                  + ":\rPlease clear some space and then click Retry, else click Cancel to abort.");
    EXPECT_EQ(dialogs.requests().at(0).style & MsgBox::buttonsMask, MsgBox::RetryCancel);

    AtomicFile::failNextWriteAfterBytesForTesting(3);
    dialogs.answerMessageBox(MsgBox::Retry);
    EXPECT_EQ(store.SaveSettings(file), -1);
    EXPECT_EQ(TestFiles::contentOf(file), QByteArray("\xEF\xBB\xBF" "WORDS, 500 \r\n"));
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(SettingsTest, AnyOtherErrorWhileSavingIsShownAndKeepsTheOldFile)
{
    const QString file = path(QStringLiteral("settings.ini"));
    TestFiles::put(file, "OLD,1\r\n");
    store.sSet(QStringLiteral("Words"), int32_t(500));
    store.sSet(QStringLiteral("Broken"), Variant::null());

    QString shown;
    ScriptedDialogHost::installed().handleForm([&](QWidget *form) {
        shown = form->findChild<QPlainTextEdit *>(QStringLiteral("txtError"))->toPlainText();
        form->close();
    });
    EXPECT_EQ(store.SaveSettings(file), 0);
    EXPECT_EQ(str(shown), "94 - Invalid use of Null in SaveSettings");
    EXPECT_EQ(TestFiles::contentOf(file), QByteArray("OLD,1\r\n"));
}

// A file far larger than any the program writes is refused unread, like one that cannot be read:
// the user is told, the store starts empty and the save of that run writes nothing over it.
TEST_F(SettingsTest, AFileOfGigabytesIsTakenForOneThatCouldNotBeRead)
{
    const QString file = path(QStringLiteral("settings.ini"));
    ScriptedDialogHost &dialogs = ScriptedDialogHost::installed();
    const qint64 sizes[] = {16 * 1024 * 1024 + 1, qint64(3) << 30};
    for (const qint64 size : sizes) {
        TestFiles::put(file, "WORDS, 1200 \r\n");
        ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), off_t(size)), 0);
        dialogs.answerMessageBox(MsgBox::OK, QStringLiteral("Unable to read your settings file ") + file);
        store.LoadSettings(file);
        EXPECT_EQ(store.SettingsCount(), 0) << size;
        store.sSet(QStringLiteral("Words"), int32_t(500));
        EXPECT_EQ(store.SaveSettings(file), 0);
        EXPECT_EQ(QFileInfo(file).size(), size);
        EXPECT_EQ(dialogs.pending(), 0);
    }
    EXPECT_EQ(actions, QStringList(std::size(sizes), QStringLiteral("Out of memory (7)|LoadTextFile|cFile")));
}

// A file that may only be appended to, or not changed at all, cannot be replaced: the user hears
// of it as of any other failed save, and the log says why.
TEST_F(SettingsTest, AFileThatMayNotBeReplacedIsToldAndLogged)
{
    const QString file = path(QStringLiteral("settings.ini"));
    store.sSet(QStringLiteral("Words"), int32_t(500));
    ScriptedDialogHost &dialogs = ScriptedDialogHost::installed();
    const struct {
        int flag;
        QString logged;
    } cases[] = {
        {FS_APPEND_FL, "Permission denied (70) writing " + file + "|SaveSettings|cSHAREDSettings"},
        {FS_IMMUTABLE_FL, "Permission denied (70)|CreateOutputFile|cFile"},
    };
    for (const auto &[flag, logged] : cases) {
        TestFiles::put(file, "OLD,1\r\n");
        actions.clear();
        {
            const FileFlagScope locked(file, flag);
            if (!locked.set())
                GTEST_SKIP() << "needs a file system and the right to set append-only and immutable files";
            dialogs.answerMessageBox(MsgBox::OK, cSHAREDSettings::NotSavedMessage(file));
            EXPECT_EQ(store.SaveSettings(file), 0) << flag;
        }
        EXPECT_EQ(TestFiles::contentOf(file), QByteArray("OLD,1\r\n")) << flag;
        EXPECT_EQ(dialogs.pending(), 0) << flag;
        EXPECT_EQ(actions, QStringList({logged})) << flag;
    }
    EXPECT_EQ(dialogs.requests().size(), 2);
}

TEST(cSHAREDSettings, TheSharedStoreIsOneInstance)
{
    gSHAREDSettings().sSet(QStringLiteral("SharedProbe"), int32_t(1));
    EXPECT_TRUE(gSHAREDSettings().IsSettingPresent(QStringLiteral("sharedprobe")));
    gSHAREDSettings().DeleteSettingByName(QStringLiteral("SharedProbe"));
    EXPECT_EQ(&gSHAREDSettings(), &gSHAREDSettings());
}
}
