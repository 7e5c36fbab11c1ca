/*
 * Tests the round trip of Encrypt and Decrypt for the stored proxy password: the expectations show
 * Encrypt writing the password as entity text with each code raised by ScrambleOffset, and Decrypt
 * undoing both, with the entity step run through the library loaded from the build's app folder.
 * Later tests write settings files as an older program and as this program wrote them, in
 * Windows-1252 or UTF-8, with or without the byte-order mark. They check that the password and the
 * other values read back unchanged across repeated loads and saves. The fixture captures logged
 * actions, and most tests expect none.
 */
#include "internet/cSharedDecrypt.h"
#include "internet/cSharedEncrypt.h"

#include "core/cSHAREDSettings.h"
#include "text/TagwrightLibrary.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/VbError.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrapCapture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// The entity steps run through the library the build put beside the program.
class PasswordScrambling : public CapturedActions
{
protected:
    void SetUp() override
    {
        // The base setup runs first so action capture is in place before anything is encrypted.
        CapturedActions::SetUp();
        TagwrightLibrary::instance().setFolders({QStringLiteral(ZARNOTE_BUILD_DIR "/app")});
    }
};

TEST_F(PasswordScrambling, TypedPasswordsReadBackAsTyped)
{
    // Empty and blank text, ASCII punctuation, text that already holds entities, and characters
    // outside ASCII.
    const QStringList passwords = {
        QString(),
        QStringLiteral("   "),
        QStringLiteral("letmein"),
        QStringLiteral("two words"),
        QStringLiteral("\"quoted\" <tag> ~!@#$%^*()_+{}|:?`-=[]\\;',./"),
        QStringLiteral("&"),
        QStringLiteral("a&lt;b"),          // entity text of its own: the "&" is protected now
        QStringLiteral("&amp;&nbsp;&"),
        QStringLiteral("£é€–—"),           // entities for some, raised codes for others
    };
    for (const QString &password : passwords) {
        const QString stored = gSharedEncrypt().Encrypt(password);
        // Every stored character must lie above 128, and no "&" may survive in a non-empty
        // password, because each code is raised after the entity step.
        for (const QChar c : stored)
            EXPECT_GT(c.unicode(), 128) << password.toStdString();
        EXPECT_FALSE(stored.contains(QLatin1Char('&')) && !password.isEmpty());
        EXPECT_EQ(gSharedDecrypt().Decrypt(stored), password) << password.toStdString();
    }
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(PasswordScrambling, StoredFormIsTheEntityTextWithRaisedCodes)
{
    // The codes are those of the settings file's legacy code page, Windows-1252.
    const auto raised = [](const QByteArray &text) {
        // Adds ScrambleOffset to each byte and decodes the result as Windows-1252, the stored form
        // the first expectation compares against.
        QByteArray bytes = text;
        for (char &byte : bytes)
            byte = char(uchar(byte) + cSharedEncrypt::ScrambleOffset);
        return CodePage::decodeWindows1252(bytes);
    };
    EXPECT_EQ(gSharedEncrypt().Encrypt(QStringLiteral("  ")), raised("  "));
    // A run of two spaces is stored as raised spaces, while a single space between letters is
    // written as "&nbsp;" first.
    EXPECT_EQ(gSharedEncrypt().Encrypt(QStringLiteral("a b")), raised("a&nbsp;b"));
}

TEST_F(PasswordScrambling, ValuesTypedIntoTheSettingsFileAreTakenAsTheyStand)
{
    // Unraised text only has its entities decoded, and plain blanks pass unchanged.
    EXPECT_EQ(gSharedDecrypt().Decrypt(QStringLiteral("plain&lt;")), QStringLiteral("plain<"));
    EXPECT_EQ(gSharedDecrypt().Decrypt(QStringLiteral("  ")), QStringLiteral("  "));
    // Scrambled by its first code; characters at or below the offset pass unchanged.
    const QString mixed = QString(QChar(u'a' + cSharedEncrypt::ScrambleOffset)) + QStringLiteral("Z1");
    EXPECT_EQ(gSharedDecrypt().Decrypt(mixed), QStringLiteral("aZ1"));
}

// An older program wrote the settings file in Windows-1252, where the scrambled password is a run
// of high bytes that may be valid UTF-8 by chance ("bHbH" scrambles to "\xC3\xA9" twice): it reads
// back as typed, also after a save and a restart.
TEST_F(PasswordScrambling, APasswordInAnOlderProgramsSettingsFileReadsBackAsTyped)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("settings.ini"));
    // Per the comment above, "bHbH" is chosen because its raised bytes are also valid UTF-8.
    for (const QString &password : {QStringLiteral("a1b2c3"), QStringLiteral("bHbH"), QStringLiteral("bIbE")}) {
        // The path's 0xE9 byte marks the file as Windows-1252; the password goes in as
        // Windows-1252 bytes.
        TestFiles::put(file, "RECENTPATH,/home/u/Caf\xE9\r\nPROXYPWD,"
                                 + CodePage::encodeWindows1252(gSharedEncrypt().Encrypt(password)) + "\r\n");
        // The second run loads the file as the first run saved it; SaveSettings is expected to
        // return -1.
        for (int run = 1; run <= 2; ++run) {
            cSHAREDSettings settings;
            settings.LoadSettings(file);
            EXPECT_EQ(gSharedDecrypt().Decrypt(settings.sGet(QStringLiteral("ProxyPwd")).toString()), password)
                << password.toStdString() << " " << run;
            EXPECT_EQ(settings.sGet(QStringLiteral("RecentPath")).toString(), QStringLiteral("/home/u/Caf\u00E9"))
                << password.toStdString() << " " << run;
            ASSERT_EQ(settings.SaveSettings(file), -1);
        }
    }
    EXPECT_TRUE(actions.isEmpty());
}

// Before its settings file carried the mark, this program wrote it in UTF-8 without one: the
// password still reads back as typed where nothing else in the file is above ASCII.
TEST_F(PasswordScrambling, APasswordInAnUnmarkedUtf8SettingsFileOfThisProgramReadsBackAsTyped)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("settings.ini"));
    for (const QString &password : {QStringLiteral("secret"), QStringLiteral("a1b2c3"), QStringLiteral("P@ss w0rd/#?"),
                                    QStringLiteral("bHbH")}) {
        // An ASCII path and one holding a UTF-8 "é", so the file is read both with and without
        // other non-ASCII text.
        for (const QByteArray &recentPath : {QByteArray("/home/u/books"), QByteArray("/home/u/\xC3\xA9" "crits")}) {
            TestFiles::put(file, "RECENTPATH," + recentPath + "\r\nPROXYPWD," + gSharedEncrypt().Encrypt(password).toUtf8()
                                     + "\r\nWORDS, 500 \r\n");
            for (int run = 1; run <= 2; ++run) {
                cSHAREDSettings settings;
                settings.LoadSettings(file);
                EXPECT_EQ(gSharedDecrypt().Decrypt(settings.sGet(QStringLiteral("ProxyPwd")).toString()), password)
                    << password.toStdString() << " " << recentPath.constData() << " " << run;
                EXPECT_EQ(settings.sGet(QStringLiteral("RecentPath")).toString(), QString::fromUtf8(recentPath))
                    << password.toStdString() << " " << run;
                ASSERT_EQ(settings.SaveSettings(file), -1);
            }
        }
    }
    EXPECT_TRUE(actions.isEmpty());
}

// Every kind of password, in the settings file of each release and in such a file with a line
// another program added before or after it: it reads back as typed, and so do the other values. The
// stated limit: in an older program's file, a password whose bytes are UTF-8 of characters a stored
// password holds reads as UTF-8.
TEST_F(PasswordScrambling, APasswordReadsBackAsTypedInTheSettingsFileOfEachRelease)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("settings.ini"));
    const struct {
        const char *name;
        QByteArray before;
        QByteArray after;
        bool windows1252;
        // When true, the lines around the password settle the encoding even if the password's
        // bytes could be read either way.
        bool settlesBothWays;   // the lines around a password read either way tell Windows-1252
        QString recentPath;
    } files[] = {
        {"older program", "RECENTPATH,/home/u/Caf\xE9\r\nPROXYPWD,", "\r\nWORDS,500\r\n", true, true,
         QStringLiteral("/home/u/Caf\u00E9")},
        {"older program, ASCII values", "RECENTPATH,/home/u/books\r\nPROXYPWD,", "\r\n", true, false,
         QStringLiteral("/home/u/books")},
        {"older program, a UTF-8 line added", "RECENTPATH,/home/u/Caf\xE9\r\nPROXYPWD,", "\r\nNOTE,\xC3\xA9t\xC3\xA9\n", true,
         false, QStringLiteral("/home/u/Caf\u00E9")},
        {"this program before the mark", "RECENTPATH,/home/u/\xC3\xA9" "crits\r\nPROXYPWD,", "\r\nWORDS,500\r\n", false,
         true, QStringLiteral("/home/u/\u00E9crits")},
        {"this program before the mark, ASCII values", "RECENTPATH,/home/u/books\r\nPROXYPWD,", "\r\n", false, true,
         QStringLiteral("/home/u/books")},
        {"this program before the mark, a 1252 line added", "RECENTPATH,/home/u/\xC3\xA9" "crits\r\nPROXYPWD,",
         "\r\nCOMMENT,d\xE9j\xE0 vu\r\n", false, true, QStringLiteral("/home/u/\u00E9crits")},
        {"this program, marked, a 1252 line added", "\xEF\xBB\xBFRECENTPATH,/home/u/\xC3\xA9" "crits\r\nPROXYPWD,",
         "\r\nCOMMENT,d\xE9j\xE0 vu\r\n", false, true, QStringLiteral("/home/u/\u00E9crits")},
        {"this program before the mark, a 1252 line added before it", "RECENTPATH,/home/u/books\r\nCOMMENT,d\xE9j\xE0 vu\r\nPROXYPWD,",
         "\r\nWORDS,500\r\n", false, true, QStringLiteral("/home/u/books")},
        {"this program, marked, a 1252 line added before it", "\xEF\xBB\xBFRECENTPATH,/home/u/books\r\nCOMMENT,d\xE9j\xE0 vu\r\nPROXYPWD,",
         "\r\nWORDS,500\r\n", false, true, QStringLiteral("/home/u/books")},
    };
    const QStringList passwords = {QStringLiteral("a1b2c3"), QStringLiteral("secret"), QStringLiteral("q1w2e3"),
                                   QStringLiteral("sEcReT"), QStringLiteral("letmein"), QStringLiteral("P@ss w0rd/#?"),
                                   QStringLiteral("two words"), QStringLiteral("\u00A3\u00E9\u20AC\u2013\u2014"),
                                   QStringLiteral("Zz9~"), QStringLiteral("&<>\"'"), QStringLiteral("\u00E0 l'\u00E9t\u00E9 & <\u00AB\u00BB>"),
                                   QStringLiteral("bHbH"), QStringLiteral("bIbE")};
    // The line ends of each platform, and a last line without one.
    const auto withLineEnds = [](QByteArray bytes, const QByteArray &lineEnd, bool lastEnded) {
        bytes.replace("\r\n", "\n").replace("\n", lineEnd);
        if (!lastEnded)
            bytes.chop(lineEnd.size());
        return bytes;
    };
    for (const auto &f : files) {
        for (const QString &password : passwords) {
            const QString stored = gSharedEncrypt().Encrypt(password);
            const QByteArray bytes = f.windows1252 ? CodePage::encodeWindows1252(stored) : stored.toUtf8();
            // True when the password bytes are valid UTF-8 whose decoding fits Windows-1252, so
            // they could be read either way.
            const bool bothWays = CodePage::isValidUtf8(bytes) && CodePage::fitsWindows1252(QString::fromUtf8(bytes));
            // Such passwords are skipped in older files whose other lines do not settle the
            // encoding, the limit stated above.
            if (f.windows1252 && bothWays && !f.settlesBothWays)
                continue;
            // Each file is written with CR LF, LF and CR line ends, with and without an end on the
            // last line.
            for (const QByteArray &lineEnd : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
                for (const bool lastEnded : {true, false}) {
                    const std::string form = std::string(f.name) + ", " + password.toStdString() + ", "
                                             + QByteArray(lineEnd).toPercentEncoding().toStdString()
                                             + (lastEnded ? "" : " unended");
                    TestFiles::put(file, withLineEnds(f.before + bytes + f.after, lineEnd, lastEnded));
                    QByteArray saved;
                    // Three load-and-save cycles; from the second on, the file must come out byte
                    // for byte as the previous save left it.
                    for (int run = 1; run <= 3; ++run) {
                        cSHAREDSettings settings;
                        settings.LoadSettings(file);
                        EXPECT_EQ(gSharedDecrypt().Decrypt(settings.sGet(QStringLiteral("ProxyPwd")).toString()), password)
                            << form << ", " << run;
                        EXPECT_EQ(settings.sGet(QStringLiteral("RecentPath")).toString(), f.recentPath) << form;
                        ASSERT_EQ(settings.SaveSettings(file), -1);
                        // Once saved, a start and quit leave the file as it is.
                        if (run > 1) {
                            EXPECT_EQ(TestFiles::contentOf(file), saved) << form << ", " << run;
                        }
                        saved = TestFiles::contentOf(file);
                    }
                }
            }
        }
    }
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(PasswordScrambling, PasswordWithoutAStoredFormIsRefusedAndLogged)
{
    // Passwords with no stored form: Encrypt must throw VbError with InvalidProcedureCall and
    // capture exactly one action.
    for (const QString &password : {QStringLiteral("no\u00A0break"), QStringLiteral("straße"), QStringLiteral("Ÿ"),
                                    QStringLiteral("ж")}) {
        actions.clear();
        try {
            gSharedEncrypt().Encrypt(password);
            ADD_FAILURE() << "stored " << password.toStdString();
        } catch (const VbError &error) {
            EXPECT_EQ(error.number(), VbErr::InvalidProcedureCall);
        }
        EXPECT_EQ(actions, (QList<CapturedAction>{{QStringLiteral("Invalid procedure call or argument (5)"),
                                                   QStringLiteral("Encrypt"), QStringLiteral("modEncrypt")}}));
    }
}

TEST_F(PasswordScrambling, FailedEntityDecodingGivesTheTextWithItsEntities)
{
    const QString stored = gSharedEncrypt().Encrypt(QStringLiteral("a b"));
    QTemporaryDir empty;
    // With the library folders pointed at an empty folder, entity decoding fails and Decrypt
    // returns the text with its entities; the folders are set back afterwards.
    TagwrightLibrary::instance().setFolders({empty.path()});
    EXPECT_EQ(gSharedDecrypt().Decrypt(stored), QStringLiteral("a&nbsp;b"));
    TagwrightLibrary::instance().setFolders({QStringLiteral(ZARNOTE_BUILD_DIR "/app")});
}

TEST_F(PasswordScrambling, UnobfusicatePicksEveryStrideThCharacter)
{
    // The first character carries the stride as StrideBase plus the stride.
    const auto first = [](int stride) { return QString(QChar(cSharedDecrypt::StrideBase + stride)); };
    // With stride 3 over "12345678", every third character after the first one is taken: "2", "5"
    // and "8".
    EXPECT_EQ(gSharedDecrypt().Unobfusicate(first(3) + QStringLiteral("12345678")), QStringLiteral("258"));
    // Stride 1 returns the input unchanged, its first character included.
    EXPECT_EQ(gSharedDecrypt().Unobfusicate(first(1) + QStringLiteral("xy")), first(1) + QStringLiteral("xy"));
    EXPECT_EQ(gSharedDecrypt().Unobfusicate(QStringLiteral(" abc")), QString());
    // Empty input and a stride of 0 throw VbError; Obfusicate of one character returns an empty
    // string.
    EXPECT_THROW(gSharedDecrypt().Unobfusicate(QString()), VbError);
    EXPECT_THROW(gSharedDecrypt().Unobfusicate(first(0) + QStringLiteral("abc")), VbError);
    EXPECT_TRUE(gSharedEncrypt().Obfusicate(QStringLiteral("x")).isEmpty());
}

}
