/*
 * Tests of the update checker run it against a loopback HTTP server that serves files from a
 * temporary folder: a version file whose lines hold a version, an installer's address and
 * optionally a `sha256=` digest, the installer itself, and a details text. The `@@@` in an
 * installer's address is filled in from the version, so 1.0.1 fetches `setup101.exe`. The fixture
 * records the checker's `Status`, `Finished`, `InstallFile` and `FormClosed` signals, in order, in
 * `events`, and downloads go to a second temporary folder. Individual tests also script message
 * boxes, fix the locale or clock, redirect the log, or replace the transfer factory.
 */
#include "internet/fSHAREDUpdater.h"
#include "internet/UpdateCheck.h"

#include "LoopbackServers.h"
#include "tests/internet/RedirectedLog.h"

#include "core/cSHAREDSettings.h"
#include "core/cSharedLogging.h"
#include "core/cSharedProgress.h"
#include "internet/cSharedEncrypt.h"
#include "platform/forms/FormsRegistry.h"
#include "platform/forms/PictureBox.h"
#include "platform/transfer/CurlInetControl.h"

#include "FakeClock.h"
#include "ScriptedDialogHost.h"
#include "SystemLocaleScope.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QAccessible>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
QString digestOf(const QByteArray &bytes)
{
    // The result is a lowercase hex SHA-256, the form the version file's `sha256=` line carries.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class fSHAREDUpdaterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A `QTemporaryDir` is invalid when its folder could not be created, so no test runs
        // without both folders.
        ASSERT_TRUE(root.isValid() && downloads.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(u"versions"_s));
        // The server serves files from `root`, so files placed there with `serve` are reachable
        // through `url()`.
        ASSERT_TRUE(server.startHttp(root.path()));
        gSHAREDSettings().DeleteAllSettings();
        // A new checker is built for each test, after the settings are emptied, so it loads with
        // no stored state.
        checker = std::make_unique<fSHAREDUpdater>();
        checker->setDownloadFolder(downloads.path());
        QObject::connect(checker.get(), &fSHAREDUpdater::Status, [this](const QString &text) { events << u"Status "_s + text; });
        QObject::connect(checker.get(), &fSHAREDUpdater::Finished, [this] { events << u"Finished"_s; });
        QObject::connect(checker.get(), &fSHAREDUpdater::InstallFile, [this] { events << u"InstallFile"_s; });
        QObject::connect(checker.get(), &fSHAREDUpdater::FormClosed, [this] { events << u"FormClosed"_s; });
    }
    void TearDown() override { gSHAREDSettings().DeleteAllSettings(); }

    QString url(const QString &path) const { return u"http://"_s + server.hostAndPort() + path; }
    void serve(const QString &name, const QByteArray &bytes) { TestFiles::put(root.filePath(name), bytes); }
    void serveVersion(const QString &content) { serve(u"versions/Zarnote_current.txt"_s, content.toUtf8()); }
    // A version file naming 1.0.1 and the installer at /setup@@@.exe, with the digest line given.
    void offerInstaller(const QByteArray &installer, const QString &digestLine)
    {
        serve(u"setup101.exe"_s, installer);
        // The three lines of the version file are the version, the installer's address and the
        // digest line, which may be empty.
        serveVersion(u"1.0.1\n"_s + url(u"/setup@@@.exe"_s) + u"\n"_s + digestLine);
    }
    bool check()
    {
        // The boolean result is whether the server offers a newer version than this program's own.
        return checker->CheckForUpdate(false, url(u"/versions/Zarnote_current.txt"_s),
                                       url(u"/versions/Zarnote_details.txt"_s), u"ZarnoteUpd.exe"_s);
    }
    template <class T>
    T *control(const char *name) const
    {
        T *found = checker->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char *name) { control<QPushButton>(name)->click(); }
    QString installer() const { return QDir(downloads.path()).filePath(u"ZarnoteUpd.exe"_s); }
    QString lastStatus() const
    {
        for (auto it = events.crbegin(); it != events.crend(); ++it) {
            if (it->startsWith(u"Status "_s))
                return it->mid(7);
        }
        return u"<none>"_s;
    }
    // The pixel at (2, 2) of the status picture box shows the colour drawn for the progress bar.
    QColor barPixel() const { return control<PictureBox>("picStatus")->canvas().pixelColor(2, 2); }

    QTemporaryDir root;
    QTemporaryDir downloads;
    LoopbackServer server;
    std::unique_ptr<fSHAREDUpdater> checker;
    QStringList events;
    ScriptedDialogHost &host = ScriptedDialogHost::installed();
};
}

TEST_F(fSHAREDUpdaterTest, CheckOutcomes)
{
    // The system locale is fixed so that the dates the checker writes do not depend on the machine
    // the tests run on.
    const SystemLocaleScope locale(u"en_US"_s);
    // The transfers wait on the real clock, so the dates are today's, read before and after each
    // check in case it runs across noon or midnight.
    const QString today = u"<today>"_s, stamp = u"<stamp>"_s;
    // `<today>` becomes a day count from 30 Dec 1899 that moves to the next day from noon on: at
    // 9:00 on 5 Mar 2024 it gives 45356, and at 14:00 it gives 45357. `<stamp>` becomes a date
    // such as `05/Mar/2024` in the C locale, and any other value is expected literally.
    const auto expected = [&](const QString &lastCheck) {
        const QDateTime now = QDateTime::currentDateTime();
        if (lastCheck == today)
            return QString::number(QDate(1899, 12, 30).daysTo(now.date()) + (now.time().hour() >= 12 ? 1 : 0));
        if (lastCheck == stamp)
            return QLocale::c().toString(now.date(), u"dd/MMM/yyyy"_s);
        return lastCheck;
    };
    const QString failed = u"Update check failed. Visit zarnote.example to update this program manually."_s;
    struct Case {
        const char *name;
        std::optional<QString> versionFile;   // none: the server answers 404
        bool newer;
        QString result, status;
        // The stored check date is a stamp when a newer version is found, a day count when the
        // program is up to date, and absent when the check failed.
        QString lastCheck;
    } cases[] = {
        {"newer", u"1.0.1\nhttps://h/setup@@@.exe\n"_s, true, u"Version 1.0.1 is available!"_s, QString(), stamp},
        {"newer letter", u"1.0.0a\r\nhttps://h/setup@@@.exe\r\n"_s, true, u"Version 1.0.0A is available!"_s, QString(), stamp},
        {"same, with blanks and CR", u" 1.0.0 \r\nhttps://h/setup@@@.exe\r\n"_s, false, u"You're up to date!"_s,
         u"Latest available version is 1.0.0"_s, today},
        {"newer, CR line ends", u"1.0.1\rhttps://h/setup@@@.exe\r"_s, true, u"Version 1.0.1 is available!"_s, QString(), stamp},
        {"same, CR line ends", u"1.0.0\rhttps://h/setup@@@.exe"_s, false, u"You're up to date!"_s,
         u"Latest available version is 1.0.0"_s, today},
        {"older", u"0.9.9\nhttps://h/a.exe"_s, false, u"You're up to date!"_s, u"Latest available version is 0.9.9"_s, today},
        {"html page", u"<html><body>Moved</body></html>\n"_s, false, u"Could not retrieve update status"_s, failed, u"<absent>"_s},
        {"not found", std::nullopt, false, u"Could not retrieve update status"_s, failed, u"<absent>"_s},
        {"no version", u"1.0\nhttps://h/a.exe"_s, false, u"Could not retrieve update status"_s, failed, u"<absent>"_s},
        {"one line", u"1.0.1"_s, false, u"Could not read update status from file"_s,
         u"Update check failed, could not read download filename"_s, u"<absent>"_s},
    };
    for (const Case &c : cases) {
        gSHAREDSettings().DeleteAllSettings();
        // The file is removed so that the not-found case gets a 404 and no earlier case's file is
        // served.
        QFile::remove(root.filePath(u"versions/Zarnote_current.txt"_s));
        if (c.versionFile)
            serveVersion(*c.versionFile);
        events.clear();
        // The expected date is computed both before and after the check, and either value passes,
        // in case the check crosses noon or midnight.
        const QString before = expected(c.lastCheck);
        EXPECT_EQ(check(), c.newer) << c.name;
        const QString after = expected(c.lastCheck);
        EXPECT_TRUE(checker->isVisible()) << c.name;
        EXPECT_EQ(control<QLabel>("lblUpdate")->text(), c.result) << c.name;
        // The label shows its text as plain text, so markup in a server's reply is never rendered.
        EXPECT_EQ(control<QLabel>("lblUpdate")->textFormat(), Qt::PlainText);
        EXPECT_EQ(lastStatus(), c.status) << c.name;
        ASSERT_FALSE(events.isEmpty());
        EXPECT_EQ(events.first(), u"Status Checking for update"_s) << c.name;
        EXPECT_EQ(events.last(), u"Finished"_s) << c.name;
        // After every outcome, including failures, the user can check again.
        EXPECT_TRUE(control<QPushButton>("cmdCheckAgain")->isEnabled()) << c.name;
        const QString stored = gSHAREDSettings().sGet(u"LastUpdateCheck"_s, Variant(u"<absent>"_s)).toString();
        EXPECT_TRUE(stored == before || stored == after) << c.name << ": " << stored.toStdString();
    }
}

TEST_F(fSHAREDUpdaterTest, DownloadAndInstallHandsOverOnlyAVerifiedInstaller)
{
    const QByteArray bytes(30000, 'z');
    offerInstaller(bytes, u"sha256="_s + digestOf(bytes));
    ASSERT_TRUE(check());
    // The digest is taken from the version file's `sha256=` line.
    EXPECT_EQ(checker->InstallerDigest(), digestOf(bytes));

    // Answers are queued in the order the checker asks: No to installing now, then OK on the
    // message naming where the file was saved.
    host.answerMessageBox(MsgBox::No, u"The update has been downloaded. Do you want to install it now?"_s);
    host.answerMessageBox(MsgBox::OK, u"File saved to "_s + installer());
    events.clear();
    click("cmdDownloadInstall");
    EXPECT_EQ(host.pending(), 0);
    EXPECT_TRUE(checker->isVisible());
    EXPECT_FALSE(events.contains(u"InstallFile"_s));
    // After the download, the status bar is drawn in the default bar colour.
    EXPECT_EQ(barPixel(), cSharedProgress::defaultBarColour()) << "the full bar after the download";

    // On the second click, Yes hands the installer over: `InstallFile` comes first, then the
    // window closes and is unloaded.
    host.answerMessageBox(MsgBox::Yes, u"Do you want to install it now?"_s);
    events.clear();
    click("cmdDownloadInstall");
    EXPECT_EQ(host.pending(), 0);
    // The two filters keep only the install and close events, in the order they were sent.
    EXPECT_EQ(events.filter(u"Install"_s) + events.filter(u"Closed"_s), (QStringList{u"InstallFile"_s, u"FormClosed"_s}));
    EXPECT_LT(events.indexOf(u"InstallFile"_s), events.indexOf(u"FormClosed"_s));
    EXPECT_TRUE(checker->isHidden());
    EXPECT_FALSE(FormsRegistry::isLoaded(checker.get()));
    EXPECT_EQ(TestFiles::contentOf(installer()), bytes);
    // The saved installer cannot be read by the group or by other users.
    EXPECT_FALSE(QFile::permissions(installer()) & (QFile::ReadGroup | QFile::ReadOther));
}

TEST_F(fSHAREDUpdaterTest, ALinkPlantedAtTheInstallersPlaceIsReplacedNotWrittenThrough)
{
    const QByteArray bytes(30000, 'z');
    offerInstaller(bytes, u"sha256="_s + digestOf(bytes));
    ASSERT_TRUE(check());
    const QString target = root.filePath(u"planted"_s);
    TestFiles::put(target, "someone else's file");
    // A link to a file outside the download folder is planted where the installer will be written.
    ASSERT_TRUE(QFile::link(target, installer()));

    host.answerMessageBox(MsgBox::OK, u"File saved to "_s + installer());
    click("cmdDownload");
    EXPECT_EQ(host.pending(), 0);
    // The link's target keeps its content, and the installer's path becomes a regular file holding
    // the downloaded bytes.
    EXPECT_EQ(TestFiles::contentOf(target), "someone else's file");
    EXPECT_FALSE(QFileInfo(installer()).isSymLink());
    EXPECT_EQ(TestFiles::contentOf(installer()), bytes);
}

TEST_F(fSHAREDUpdaterTest, AnInstallerThatCannotBeVerifiedIsKeptButNeverHandedOver)
{
    const QByteArray bytes(30000, 'z');
    // The installer is offered first with no digest line and then with the digest of different
    // bytes.
    for (const QString &digestLine : {QString(), u"sha256="_s + digestOf("another file")}) {
        offerInstaller(bytes, digestLine);
        ASSERT_TRUE(check());
        events.clear();
        // The only queued answer is for the warning; an install question would find no answer left
        // in the queue.
        host.answerMessageBox(MsgBox::OK, u"could not be verified"_s);
        click("cmdDownloadInstall");
        EXPECT_EQ(host.pending(), 0) << "no install question";
        EXPECT_FALSE(events.contains(u"InstallFile"_s));
        EXPECT_EQ(lastStatus(), u"Error - The downloaded file could not be verified."_s);
        // The unverified file stays on disk with the bytes that were served.
        EXPECT_EQ(TestFiles::contentOf(installer()), bytes);
    }
}

TEST_F(fSHAREDUpdaterTest, FailedDownloadsTellNothingAndKeepNoBrokenFile)
{
    // Two installers are served, one of 24999 bytes and one of 40000 bytes.
    serve(u"small.exe"_s, QByteArray(24999, 's'));
    serve(u"big.exe"_s, QByteArray(40000, 'b'));
    struct Case {
        QString path;
        QString status;
        bool kept;
    } cases[] = {
        {u"/missing.exe"_s, u"Error - Download failed."_s, false},
        {u"/small.exe"_s, u"Status of the check"_s, true},
        {u"/short/big.exe"_s, QString(), false},
    };
    for (const Case &c : cases) {
        // `mid(1)` drops the leading slash so the digest is taken from the file at that path under
        // the served folder.
        serveVersion(u"1.0.1\n"_s + url(c.path) + u"\nsha256="_s + digestOf(TestFiles::contentOf(root.filePath(c.path.mid(1)))));
        ASSERT_TRUE(check());
        const QString before = lastStatus();
        click("cmdDownload");
        // No failed download shows a message box; any error appears only on the status line.
        EXPECT_EQ(host.requests().size(), 0) << "no message box";
        EXPECT_EQ(QFile::exists(installer()), c.kept) << c.path.toStdString();
        if (c.status == u"Status of the check"_s)
            EXPECT_EQ(lastStatus(), before) << "a short file without an error page shows no error";
        else if (!c.status.isEmpty())
            EXPECT_EQ(lastStatus(), c.status) << c.path.toStdString();
        else
            EXPECT_TRUE(lastStatus().startsWith(u"Error - Download"_s)) << lastStatus().toStdString();
        // The installer is removed so that the next case's check of whether a file was kept starts
        // from none.
        QFile::remove(installer());
    }
}

TEST_F(fSHAREDUpdaterTest, ClosingStoresTheBoxOnlyWhenTheUserCloses)
{
    serveVersion(u"1.0.0\nhttps://h/a.exe"_s);
    check();
    events.clear();
    control<QCheckBox>("chkDisableAutoUpdate")->setChecked(false);
    // Exit with the box unchecked stores false, sends only `FormClosed` and unloads the window.
    click("cmdExit");
    EXPECT_EQ(events, QStringList{u"FormClosed"_s});
    EXPECT_FALSE(gSHAREDSettings().sGet(u"DisableAutoUpdateCheck"_s).toBool());
    EXPECT_FALSE(FormsRegistry::isLoaded(checker.get()));

    check();   // loads the window again, the box from the setting
    EXPECT_TRUE(FormsRegistry::isLoaded(checker.get()));
    EXPECT_FALSE(control<QCheckBox>("chkDisableAutoUpdate")->isChecked());
    control<QCheckBox>("chkDisableAutoUpdate")->setChecked(true);
    events.clear();
    checker->QueryUnload(true);   // the close box
    EXPECT_EQ(events, QStringList{u"FormClosed"_s});
    EXPECT_TRUE(gSHAREDSettings().sGet(u"DisableAutoUpdateCheck"_s).toBool());

    check();
    control<QCheckBox>("chkDisableAutoUpdate")->setChecked(false);
    events.clear();
    // A close made by code sends no signal and stores nothing, so the true stored through the
    // close box remains.
    checker->close();   // by program code
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(gSHAREDSettings().sGet(u"DisableAutoUpdateCheck"_s).toBool());
}

TEST_F(fSHAREDUpdaterTest, VersionDetailsArePlainText)
{
    serveVersion(u"1.0.1\nhttps://h/a.exe"_s);
    check();
    // The details file is served only after the check, so its text is fetched when the button is
    // clicked.
    serve(u"versions/Zarnote_details.txt"_s, "New in 1.0.1:\n<b>faster</b> saving\r\n");
    click("cmdShowDetail");
    auto *details = control<QPlainTextEdit>("txtDetails");
    EXPECT_TRUE(details->isVisible());
    // The CRLF ending becomes LF, and the tags are shown as literal text.
    EXPECT_EQ(details->toPlainText(), u"New in 1.0.1:\n<b>faster</b> saving\n"_s);

    const QString unreadable = u"Unable to read data from server. Please check your internet settings and try again."_s;
    // With the file gone the server answers 404, and the box shows the message that nothing could
    // be read.
    QFile::remove(root.filePath(u"versions/Zarnote_details.txt"_s));
    click("cmdShowDetail");
    EXPECT_EQ(details->toPlainText(), unreadable);

    // The body of a server error is no details text either.
    serve(u"versions/Zarnote_details.txt"_s, "New in 9.9.9: everything");
    // The `/status/500` prefix makes the server answer 500 even though a details file exists at
    // the path.
    checker->CheckForUpdate(false, url(u"/versions/Zarnote_current.txt"_s), url(u"/status/500/versions/Zarnote_details.txt"_s),
                            u"ZarnoteUpd.exe"_s);
    click("cmdShowDetail");
    EXPECT_EQ(details->toPlainText(), unreadable);
}

TEST_F(fSHAREDUpdaterTest, ProxySetupOpensTheProxyDialog)
{
    // When the proxy dialog opens, the host clicks its Cancel button; with nothing left pending,
    // the dialog was shown.
    host.handleForm([](QWidget *dialog) { dialog->findChild<QPushButton *>(u"cmdCancel"_s)->click(); }, u"fSHAREDProxy"_s);
    click("cmdProxy");
    EXPECT_EQ(host.pending(), 0);
}

TEST_F(fSHAREDUpdaterTest, WeeklyCheck)
{
    const SystemLocaleScope locale(u"en_US"_s);
    // At 9:00, before noon, the day count for 5 Mar 2024 is exactly 45356, with no rounding up to
    // the next day.
    FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    const int32_t today = 45356;

    // The first call asks the user and Yes keeps the automatic check on; the second call finds the
    // question already answered and asks nothing.
    host.answerMessageBox(MsgBox::Yes, u"automatic weekly check"_s);
    EXPECT_FALSE(checker->NoAutoCheck());
    EXPECT_FALSE(checker->NoAutoCheck()) << "asked once";
    // Clearing the asked flag makes the checker ask again, and this time No turns the automatic
    // check off.
    gSHAREDSettings().sSet(u"AskedAboutAutoUpdates"_s, Variant(false));
    host.answerMessageBox(MsgBox::No, u"automatic weekly check"_s);
    EXPECT_TRUE(checker->NoAutoCheck());
    EXPECT_EQ(host.pending(), 0);

    // With no stored check date, a check is due.
    EXPECT_TRUE(checker->DoCheckNow()) << "never checked";
    struct Case {
        Variant last;
        bool due;
    } cases[] = {
        {Variant(today - 6), false},
        {Variant(today - 7), true},
        {Variant(u"27/Feb/2024"_s), true},
        {Variant(u"28/Feb/2024"_s), false},
        {Variant(u"28.02.2024"_s), true},   // not a "/" date: compared as text
        {Variant(u"31/Foo/x"_s), true},
    };
    // Six days ago is not due and seven is. 27 Feb 2024 lies seven days before 5 Mar, because 2024
    // has a 29 Feb, while 28 Feb lies six days before. A date without slashes or with an unknown
    // month makes the check due.
    for (const Case &c : cases) {
        gSHAREDSettings().sSet(u"LastUpdateCheck"_s, c.last);
        EXPECT_EQ(checker->DoCheckNow(), c.due) << c.last.toString().toStdString();
    }
    checker->SaveLastCheckDate();
    // The saved check date is the day count of the fake clock's day.
    EXPECT_EQ(gSHAREDSettings().sGet(u"LastUpdateCheck"_s).toLong(), today);
}

TEST_F(fSHAREDUpdaterTest, DownloadButtonsNeedAnInstallersAddress)
{
    const auto downloadsEnabled = [&] {
        return control<QPushButton>("cmdDownload")->isEnabled() && control<QPushButton>("cmdDownloadInstall")->isEnabled();
    };
    const auto downloadsDisabled = [&] {
        return !control<QPushButton>("cmdDownload")->isEnabled() && !control<QPushButton>("cmdDownloadInstall")->isEnabled();
    };
    check();   // offline: the server has no version file
    EXPECT_TRUE(downloadsDisabled()) << "no address to download from";
    // `click()` does nothing on a disabled button, so no message box and no transfer can start.
    click("cmdDownload");
    EXPECT_TRUE(host.requests().isEmpty());

    serveVersion(u"1.0.0\nhttps://h/setup@@@.exe"_s);
    check();
    EXPECT_TRUE(downloadsEnabled());

    QFile::remove(root.filePath(u"versions/Zarnote_current.txt"_s));
    check();   // a failed check keeps the address it had
    EXPECT_TRUE(downloadsEnabled());
}

TEST_F(fSHAREDUpdaterTest, ASlowServerNeitherFreezesTheWindowNorHoldsTheCheckBeyondItsTimeOut)
{
    // The time-out made short; the server trickles its version file far below a live transfer.
    InetControl::setFactory([](QObject *parent) -> InetControl * {
        auto *control = new CurlInetControl(parent);
        control->setRequestTimeout(2);
        return control;
    });
    // Its blank lines take five minutes to trickle: the check ends by its time-out or not at all.
    serveVersion(u"1.0.1\nhttps://h/setup@@@.exe\n"_s + QString(3000, u'\n'));
    // A window that answers turns its event loop all through the wait; a frozen one turns it not
    // at all until the check ends. Counted, not timed: a busy machine slows the turns, but cannot
    // take dozens of them down to a handful.
    int ticks = 0;
    // The 20 ms timer counts the turns of the event loop while the check is running.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    // The user closes the checker while it waits.
    QTimer::singleShot(500, [this] { click("cmdExit"); });
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(checker->CheckForUpdate(false, url(u"/trickle/versions/Zarnote_current.txt"_s),
                                         url(u"/versions/Zarnote_details.txt"_s), u"ZarnoteUpd.exe"_s));
    const qint64 elapsed = took.elapsed();
    // The default factory is restored so that later tests get ordinary transfers.
    InetControl::setFactory({});
    // The check must take at least 1.5 s, close to the time-out, and end long before the trickle
    // would finish.
    EXPECT_GE(elapsed, 1500) << "ended before its time-out";
    EXPECT_LT(elapsed, 120000) << "not ended by its time-out";
    EXPECT_GE(ticks, 5) << "the window stood still during the check";
    EXPECT_EQ(control<QLabel>("lblUpdate")->text(), u"Could not retrieve update status"_s);
    // The close is handled while the check waits, and the check still reports `Finished` after it.
    EXPECT_LT(events.indexOf(u"FormClosed"_s), events.indexOf(u"Finished"_s));
    EXPECT_NE(events.indexOf(u"FormClosed"_s), -1);
}

namespace {
// The peak of the process's resident memory since it was last reset, in KiB; -1 when unknown.
qint64 residentPeakKiB()
{
    // On Linux the status file has a line such as `VmHWM:   123456 kB`; `mid(6)` drops the label,
    // and the first field left is the peak in KiB.
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

bool resetResidentPeak()
{
    // On Linux, writing `5` to this file resets the peak resident size; the result is false where
    // that cannot be done.
    QFile clear(u"/proc/self/clear_refs"_s);
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
}

TEST_F(fSHAREDUpdaterTest, AHugeVersionReplyIsNoVersionFileAndNeverSitsInMemory)
{
    {
        QByteArray huge = "1.0.1\nhttps://h/setup@@@.exe\n";
        // After a valid two-line head, 10 MiB of `x` follow, so a reply read whole would raise the
        // peak by at least that much.
        huge += QByteArray(10 * 1024 * 1024, 'x');
        serve(u"versions/huge.txt"_s, huge);
    }
    // A first check of a small reply, so that what the first transfer of a process sets up once
    // is not counted against the huge one.
    serve(u"versions/small.txt"_s, "no version\n");
    // The result of this warm-up check is not tested.
    checker->CheckForUpdate(false, url(u"/versions/small.txt"_s), url(u"/versions/Zarnote_details.txt"_s), u"ZarnoteUpd.exe"_s);
    // With its length declared, and without: refused before it is read, and while it is read.
    for (const QString &path : {u"/versions/huge.txt"_s, u"/nolength/versions/huge.txt"_s}) {
        events.clear();
        // Memory is only compared when the peak could be reset and read, since the resident size
        // stays unknown on other systems.
        const bool measured = resetResidentPeak();
        const qint64 before = residentPeakKiB();
        EXPECT_FALSE(checker->CheckForUpdate(false, url(path), url(u"/versions/Zarnote_details.txt"_s), u"ZarnoteUpd.exe"_s));
        if (measured && before > 0) {
            // Growth under 8 MiB shows that the 10 MiB body was never held whole.
            EXPECT_LT(residentPeakKiB() - before, 8 * 1024) << path.toStdString();
        }
        EXPECT_EQ(control<QLabel>("lblUpdate")->text(), u"Could not read update status from file"_s) << path.toStdString();
        EXPECT_EQ(lastStatus(), u"Update check failed, could not read download filename"_s);
        // The refused reply leaves the download buttons disabled.
        EXPECT_FALSE(control<QPushButton>("cmdDownload")->isEnabled()) << "no address taken from it";
    }
}

// A details text far longer than release notes is not shown, and the user is told; the reply is
// stopped as soon as it shows, with its length declared or not, so it never sits in memory.
// A text of the bound itself is shown whole.
TEST_F(fSHAREDUpdaterTest, VersionDetailsOverTheirBoundAreNotShown)
{
    // Each line is 64 bytes, 63 `x` and a newline.
    const QByteArray line = QByteArray(63, 'x') + '\n';
    serve(u"versions/Zarnote_details.txt"_s, line.repeated(UpdateCheck::MaximumDetails / line.size()));
    // One byte more than the file above.
    serve(u"versions/over.txt"_s, line.repeated(UpdateCheck::MaximumDetails / line.size()) + 'x');
    serve(u"versions/huge.txt"_s, line.repeated(24 * 1024 * 1024 / line.size()));
    serveVersion(u"1.0.1\nhttps://h/a.exe"_s);
    check();
    auto *details = control<QPlainTextEdit>("txtDetails");
    click("cmdShowDetail");
    // A text of the bound itself is shown whole, at exactly `MaximumDetails` characters.
    EXPECT_EQ(details->toPlainText().size(), UpdateCheck::MaximumDetails);

    const QString tooLong = u"The version details on the server are too long to show."_s;
    for (const QString &path : {u"/versions/over.txt"_s, u"/versions/huge.txt"_s, u"/nolength/versions/huge.txt"_s}) {
        checker->CheckForUpdate(false, url(u"/versions/Zarnote_current.txt"_s), url(path), u"ZarnoteUpd.exe"_s);
        const bool measured = resetResidentPeak();
        const qint64 before = residentPeakKiB();
        click("cmdShowDetail");
        if (measured && before > 0) {
            // Growth under 16 MiB, against a 24 MiB body, shows the reply was stopped before it
            // was read whole.
            EXPECT_LT(residentPeakKiB() - before, 16 * 1024) << path.toStdString();
        }
        EXPECT_EQ(details->toPlainText(), tooLong) << path.toStdString();
    }
}

// An installer's address with a user name and password is logged without them, whether the
// address parses or not (a password typed as it is may hold "/", "?", "#", "@" and ":"; no host is
// then shown, as the one curl connects to may be a part of them), and a failed download logs its
// reason, which the status line only sums up.
TEST_F(fSHAREDUpdaterTest, DownloadsAreLoggedWithoutCredentialsAndAFailureWithItsReason)
{
    const QTemporaryDir logFolder;
    // The log is written to a file of its own for the time of this test, so that the test can read
    // it.
    const RedirectedLog log(logFolder.filePath(u"log.txt"_s));
    LoopbackServer untrusted;
    // The second server serves HTTPS with a certificate that curl rejects, which gives the
    // certificate case its failure.
    ASSERT_TRUE(untrusted.startHttp(root.path(), true));
    // The installer is exactly `UpdateInstaller::MinimumSize` bytes.
    serve(u"setup101.exe"_s, QByteArray(UpdateInstaller::MinimumSize, 'x'));
    struct Case {
        QString scheme, host, credentials, path, reason, logged;
    } cases[] = {
        {u"http://"_s, server.hostAndPort(), u"u53r-name:s3cret-pw@"_s, u"/missing@@@.exe"_s, u"the server answered 404"_s, {}},
        {u"https://"_s, untrusted.hostAndPort(), u"u53r-name:s3cret-pw@"_s, u"/setup@@@.exe"_s, u"SSL certificate problem"_s, {}},
        {u"http://"_s, server.hostAndPort(), u"u53r-name:s3cr/et-pw@"_s, u"/setup@@@.exe"_s, {}, u"http://***"_s},
        {u"http://"_s, server.hostAndPort(), u"u53r-name:s3cr?et:pw@"_s, u"/setup@@@.exe"_s, {}, u"http://***"_s},
        {u"http://"_s, server.hostAndPort(), u"u53r-name:s3cr#et@pw@"_s, u"/setup@@@.exe"_s, {}, u"http://***"_s},
        // Read as host "localhost" and port 1, which the reason names: a user name and the first
        // part of a password. The log names neither host, the one tried nor the one after the "@".
        {u"http://"_s, server.hostAndPort(), u"localhost:1/s3cr-et-pw@"_s, u"/setup@@@.exe"_s,
         u"Failed to connect to *** port *** "_s, u"http://***"_s},
        // Read as host "s3cr", a part of the password after its "@".
        {u"http://"_s, server.hostAndPort(), u"u53r-name:P@s3cr/et-pw@"_s, u"/setup@@@.exe"_s,
         u"Could not resolve host: ***"_s, u"http://***"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.credentials.toStdString());
        // The credentials are put before the host in the installer's address, just as a version
        // file could hold them.
        serveVersion(u"1.0.1\n"_s + c.scheme + c.credentials + c.host + c.path);
        check();
        click("cmdDownload");
        EXPECT_EQ(lastStatus(), u"Error - Download failed."_s);
        // Captured actions are written to the log before the log file is read.
        gSharedLogging().WriteActionsToLog();
        const QString logged = QString::fromUtf8(TestFiles::contentOf(gSharedLogging().CurrentLogFilename()));
        // An empty `logged` means the full address without credentials, with `@@@` filled in as
        // 101; otherwise only the scheme with `***` is expected.
        const QString address = c.logged.isEmpty() ? c.scheme + c.host + QString(c.path).replace(u"@@@"_s, u"101"_s)
                                                   : c.logged;
        EXPECT_TRUE(logged.contains(u"Trying to download "_s + address)) << logged.toStdString();
        // The log grows across cases, so the last failure line is the one from this case.
        const qsizetype failure = logged.lastIndexOf(u"Transfer of "_s + address + u" failed: "_s);
        ASSERT_GE(failure, 0) << logged.toStdString();
        // `section(u'\n', 0, 0)` limits the search for the reason to the failure's own line.
        EXPECT_TRUE(logged.mid(failure).section(u'\n', 0, 0).contains(c.reason)) << logged.toStdString();
        // No piece of the user name or of the password appears anywhere in the log.
        for (const QString &secret : {u"s3cr"_s, u"et-pw"_s, u"u53r-name"_s})
            EXPECT_FALSE(logged.contains(secret)) << logged.toStdString();
    }
}

// Only a successful reply is a version file: a reply that the server or the proxy refused fails
// the check as no reply does, and the log keeps the reason. The proxy gets its password as typed.
TEST_F(fSHAREDUpdaterTest, ARefusedReplyIsNoVersionFileAndTheLogSaysWhy)
{
    // The password holds `@`, `:`, `/` and a `%40` that could be read as an escaped `@`.
    const QString password = u"p@zq:w/rd%40"_s;
    LoopbackServer proxy;
    ASSERT_TRUE(proxy.startCheckingProxy(root.path(), u"writer"_s, password));
    serveVersion(u"9.9.9\nhttps://h/setup@@@.exe\n"_s);
    struct Case {
        const char *name;
        QString path;
        std::optional<QString> proxyPassword;   // none: no proxy
        QString reason;                         // empty: the check reads the version file
    } cases[] = {
        {"server error", u"/status/500/versions/Zarnote_current.txt"_s, std::nullopt, u"the server answered 500"_s},
        {"proxy refuses", u"/versions/Zarnote_current.txt"_s, u"p@zq:w/rd@"_s, u"the proxy asked for authentication (407)"_s},
        {"proxy takes the password as typed", u"/versions/Zarnote_current.txt"_s, password, QString()},
    };
    const QTemporaryDir logFolder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RedirectedLog log(logFolder.filePath(QString::fromLatin1(c.name) + u".txt"_s));
        gSHAREDSettings().DeleteAllSettings();
        if (c.proxyPassword) {
            // These settings are stored in the same form the proxy dialog writes them.
            gSHAREDSettings().sSet(u"ProxyType"_s, int16_t(2));
            gSHAREDSettings().sSet(u"ProxyServer"_s, u"127.0.0.1"_s);
            gSHAREDSettings().sSet(u"ProxyPort"_s, QString::number(proxy.port()));
            gSHAREDSettings().sSet(u"ProxyUser"_s, u"writer"_s);
            gSHAREDSettings().sSet(u"ProxyPwd"_s, gSharedEncrypt().Encrypt(*c.proxyPassword));
        }
        events.clear();
        const bool newer = checker->CheckForUpdate(false, url(c.path), url(u"/versions/Zarnote_details.txt"_s),
                                                   u"ZarnoteUpd.exe"_s);
        gSharedLogging().WriteActionsToLog();
        const QString logged = QString::fromUtf8(TestFiles::contentOf(gSharedLogging().CurrentLogFilename()));
        const qsizetype failure = logged.indexOf(u"Transfer of "_s + url(c.path) + u" failed: "_s);
        // The password never appears in the log, whether or not the proxy accepted it.
        EXPECT_FALSE(logged.contains(u"w/rd"_s)) << logged.toStdString();
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(newer);
            EXPECT_EQ(control<QLabel>("lblUpdate")->text(), u"Version 9.9.9 is available!"_s);
            EXPECT_EQ(failure, -1) << logged.toStdString();
            continue;
        }
        EXPECT_FALSE(newer);
        EXPECT_EQ(control<QLabel>("lblUpdate")->text(), u"Could not retrieve update status"_s);
        EXPECT_EQ(lastStatus(), u"Update check failed. Visit zarnote.example to update this program manually."_s);
        EXPECT_FALSE(control<QPushButton>("cmdDownload")->isEnabled()) << "no address taken from it";
        // A failed check stores no check date.
        EXPECT_TRUE(gSHAREDSettings().sGet(u"LastUpdateCheck"_s).isEmpty()) << "no check took place";
        EXPECT_TRUE(failure >= 0 && logged.mid(failure).section(u'\n', 0, 0).contains(c.reason)) << logged.toStdString();
    }
}

// A reply that came whole and is no version file says why in the log, as a refused one does; a
// refused or failed fetch says so once, through its transfer.
TEST_F(fSHAREDUpdaterTest, AReplyThatIsNoVersionFileLogsWhy)
{
    const struct {
        const char *name;
        QString path;
        QByteArray reply;
        // A reply that cannot be read as a version file must log exactly one check line with its
        // reason; a refused fetch logs none and only its transfer's line.
        QString reason; // empty: only the transfer's line
    } cases[] = {
        {"empty", u"/versions/Zarnote_current.txt"_s, " \r\n", u"the reply is empty"_s},
        {"a web page", u"/versions/Zarnote_current.txt"_s, "<!DOCTYPE html><HTML><body>Moved</body></html>\n",
         u"the reply is an HTML page"_s},
        {"no version", u"/versions/Zarnote_current.txt"_s, "Zarnote\nhttps://h/setup.exe\n",
         u"the reply's first line is no version"_s},
        {"no installer", u"/versions/Zarnote_current.txt"_s, "1.0.1\r\n\r\n", u"the reply's second line names no installer"_s},
        {"no version, CR line ends", u"/versions/Zarnote_current.txt"_s, "1.0\r1.0.1\rhttps://h/setup.exe\r",
         u"the reply's first line is no version"_s},
        {"no installer, CR line ends", u"/versions/Zarnote_current.txt"_s, "1.0.1\r\rhttps://h/setup.exe\r",
         u"the reply's second line names no installer"_s},
        {"refused", u"/status/500/versions/Zarnote_current.txt"_s, "9.9.9\nhttps://h/setup.exe\n", QString()},
    };
    const QTemporaryDir logFolder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RedirectedLog log(logFolder.filePath(QString::fromLatin1(c.name) + u".txt"_s));
        serve(u"versions/Zarnote_current.txt"_s, c.reply);
        EXPECT_FALSE(checker->CheckForUpdate(false, url(c.path), url(u"/versions/Zarnote_details.txt"_s), u"ZarnoteUpd.exe"_s));
        gSharedLogging().WriteActionsToLog();
        const QString logged = QString::fromUtf8(TestFiles::contentOf(gSharedLogging().CurrentLogFilename()));
        const QString line = u"Update check of "_s + url(c.path) + u" failed: "_s;
        // Each of these replies arrived whole, so it gives exactly one check line and no transfer
        // line.
        EXPECT_EQ(logged.count(line), c.reason.isEmpty() ? 0 : 1) << qPrintable(logged);
        // The check line ends with the procedure and module that logged it.
        EXPECT_TRUE(c.reason.isEmpty() || logged.contains(line + c.reason + u" in CheckForUpdate of module fSharedUpdater"_s))
            << qPrintable(logged);
        EXPECT_EQ(logged.count(u"Transfer of "_s), c.reason.isEmpty() ? 1 : 0) << qPrintable(logged);
    }
}

TEST_F(fSHAREDUpdaterTest, AssistiveTechnologyHearsAWindow)
{
    // The checker is presented to assistive technology with the role of a window.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(checker.get())->role(), QAccessible::Window);
}
