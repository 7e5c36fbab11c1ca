#include "internet/cSHAREDInternet.h"
#include "internet/fSHAREDInternet.h"

#include "core/cSHAREDSettings.h"
#include "core/cSharedLogging.h"
#include "internet/cSharedEncrypt.h"
#include "text/TagwrightLibrary.h"
#include "platform/forms/FormsRegistry.h"
#include "tests/support/InetTestSupport.h"
#include "tests/internet/ScriptedInetControl.h"
#include "tests/support/FakeClock.h"
#include "tests/support/OpenWatch.h"
#include "tests/support/ScriptedDialogHost.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrapCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace InetTest;

namespace {

// Everything the form reports, in order.
struct FormRecorder {
    explicit FormRecorder(fSHAREDInternet &form)
    {
        QObject::connect(&form, &fSHAREDInternet::Status, &context, [this](const QString &text) { statuses.append(text); });
        QObject::connect(&form, &fSHAREDInternet::Progress, &context,
                         [this](float percent, const QString &) { percents.append(percent); });
        QObject::connect(&form, &fSHAREDInternet::DownloadFinished, &context, [this] { events.append(QStringLiteral("finished")); });
        QObject::connect(&form, &fSHAREDInternet::DownloadCancelled, &context, [this] { events.append(QStringLiteral("cancelled")); });
        QObject::connect(&form, &fSHAREDInternet::NoInternet, &context, [this] { events.append(QStringLiteral("no internet")); });
        QObject::connect(&form, &fSHAREDInternet::DownloadError, &context,
                         [this](const QString &message) { events.append(QStringLiteral("error: ") + message); });
    }
    QObject context;
    QStringList statuses;
    QList<float> percents;
    QStringList events;
};

// The form over a scripted control.
class TransferFormTest : public CapturedActions
{
protected:
    void SetUp() override
    {
        CapturedActions::SetUp();
        ScriptedInetControl::install();
        ASSERT_TRUE(folder.isValid());
        target = folder.filePath(QStringLiteral("a.zip"));
        form.ApplyProxy();
        control = ScriptedInetControl::latest;
        ASSERT_NE(control, nullptr);
    }
    void TearDown() override
    {
        InetControl::setFactory({});
        CapturedActions::TearDown();
    }

    void respond(const QList<int> &states) { control->post(states); }
    bool ended() const { return !recorder.events.isEmpty(); }

    QTemporaryDir folder;
    QString target;
    fSHAREDInternet form;
    FormRecorder recorder{form};
    ScriptedInetControl *control = nullptr;
};

TEST_F(TransferFormTest, RealChunkBytesAreCountedAndReportsAreThrottled)
{
    FakeClock clock;
    QByteArray body(5000, 'x');
    for (int at = 0; at < body.size(); at += 1024)
        control->chunks.append(body.mid(at, 1024));
    control->headers[QStringLiteral("content-length")] = QStringLiteral("5000");
    form.DownloadFile(QStringLiteral("http://host/a.zip"), target, true);
    respond({8, 12});
    ASSERT_TRUE(pumpUntil([&] { return ended(); }));
    // Without time passing only the first report gets through; the final status always does.
    EXPECT_EQ(recorder.statuses, (QStringList{QStringLiteral("Downloading"), QStringLiteral("1 kb of 5 kb (20%)"),
                                              QStringLiteral("Downloaded 4.88 kb (100%)")}));
    EXPECT_EQ(TestFiles::contentOf(target), body);

    recorder.statuses.clear();
    recorder.percents.clear();
    recorder.events.clear();
    for (int at = 0; at < body.size(); at += 1024)
        control->chunks.append(body.mid(at, 1024));
    control->onChunk = [&] { clock.advance(0.3); };
    form.DownloadFile(QStringLiteral("http://host/a.zip"), target, true);
    respond({8, 12});
    ASSERT_TRUE(pumpUntil([&] { return ended(); }));
    EXPECT_EQ(recorder.percents, (QList<float>{20, 41, 61, 82, 100, 100}));
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("finished")});
}

TEST_F(TransferFormTest, TimeOutCancelsTheRequestBeforeItReportsOnce)
{
    int cancelsAtReport = -1;
    QObject::connect(&form, &fSHAREDInternet::DownloadError, &recorder.context, [&] { cancelsAtReport = control->cancels; });
    form.DownloadFile(QStringLiteral("http://host/a.zip"), target, true);
    for (int tick = 0; tick < 60; ++tick)
        form.Timer1_Timer();
    EXPECT_TRUE(recorder.events.isEmpty());
    form.Timer1_Timer();
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("error: Transfer timed out")});
    EXPECT_EQ(cancelsAtReport, 1);
    EXPECT_FALSE(form.findChild<QTimer *>()->isActive());
}

TEST_F(TransferFormTest, CaughtTransferErrorsEndTheTransferAtOnce)
{
    struct Case {
        int number;
        QString reported;
    };
    for (const Case &c : {Case{InetControl::RequestTimedOut, QStringLiteral("error: Download timed out. Please try again.")},
                          Case{InetControl::TransferFailed, QStringLiteral("error: Download failed. Please try again.")}}) {
        recorder.events.clear();
        control->chunks = {QByteArray(1024, 'x')};
        control->chunkError = VbError(c.number, QStringLiteral("Inet"), QStringLiteral("broken off"));
        form.DownloadFile(QStringLiteral("http://host/a.zip"), target, true);
        respond({8, 12});
        ASSERT_TRUE(pumpUntil([&] { return ended(); }));
        EXPECT_EQ(recorder.events, QStringList{c.reported});
        EXPECT_FALSE(form.findChild<QTimer *>()->isActive());
    }
}

TEST_F(TransferFormTest, CancelWhileTheChunksAreReadEndsTheDownloadAsCancelledOnly)
{
    // A receiver of a progress report pumps, and the user's Stop arrives there; the control then
    // has nothing more to give.
    for (int chunk = 0; chunk < 4; ++chunk)
        control->chunks.append(QByteArray(1024, 'x'));
    control->headers[QStringLiteral("content-length")] = QStringLiteral("4096");
    control->onChunk = [&] {
        if (control->chunks.size() == 2) {
            form.Cancel();
            control->chunks.clear();
        }
    };
    form.DownloadFile(QStringLiteral("http://host/a.zip"), target, true);
    respond({8, 12});
    ASSERT_TRUE(pumpUntil([&] { return ended(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("cancelled")});
    EXPECT_FALSE(recorder.statuses.last().startsWith(QStringLiteral("Downloaded")));
}

TEST_F(TransferFormTest, ZeroLengthIsAskedForAgainOnlyOnce)
{
    control->headers[QStringLiteral("content-length")] = QStringLiteral("0");
    control->onExecute = [&] { control->post({8, 12}); };
    form.DownloadFile(QStringLiteral("http://host/empty.txt"), target, true);
    ASSERT_TRUE(pumpUntil([&] { return ended(); }));
    EXPECT_EQ(control->executed.size(), 2);
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("finished")});
    EXPECT_EQ(TestFiles::contentOf(target), QByteArray());
}

// A FIFO put at the target while the request ran would hold the window until a reader came (the
// alarm ends a test that hangs), a device would swallow the download: it fails, neither opened.
TEST_F(TransferFormTest, ATargetThatTurnedIntoAPipeOrADeviceFailsUnopened)
{
    const QString device = folder.filePath(QStringLiteral("device.zip"));
    const QString fifo = folder.filePath(QStringLiteral("pipe.zip"));
    std::optional<OpenWatch> watch;
    const struct {
        QString path;
        std::function<void()> make;
    } cases[] = {
        {device, [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device)); }},
        {fifo, [&] {
             ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
             watch.emplace(fifo);
         }},
    };
    ::alarm(30);
    for (const auto &c : cases) {
        recorder.events.clear();
        control->chunks = {QByteArray(1024, 'x')};
        // After the start, which erased what was at the target, and before the body is written.
        const QMetaObject::Connection making =
            QObject::connect(&form, &fSHAREDInternet::Status, &recorder.context, [&](const QString &text) {
                if (text == QStringLiteral("Downloading"))
                    c.make();
            });
        form.DownloadFile(QStringLiteral("http://host/a.zip"), c.path, true);
        respond({8, 12});
        ASSERT_TRUE(pumpUntil([&] { return ended(); }));
        QObject::disconnect(making);
        EXPECT_EQ(recorder.events,
                  QStringList{QStringLiteral("error: Cannot write ") + c.path + QStringLiteral(": Path/File access error")})
            << qPrintable(recorder.events.join(QLatin1Char('|')));
    }
    ::alarm(0);
    ASSERT_TRUE(watch);
    EXPECT_FALSE(watch->opened());
}

TEST_F(TransferFormTest, FtpAddressesSplitIntoHostFolderAndNameAndFinishOnlyWhenWritten)
{
    for (const QString &address : {QStringLiteral("ftp.server1/pub/a.zip"), QStringLiteral("ftp://ftp.server1/pub/a.zip"),
                                   QStringLiteral("ftp:\\\\ftp.server1\\pub\\a.zip")}) {
        control->executed.clear();
        recorder.events.clear();
        form.DownloadFile(address, target, true);
        EXPECT_EQ(control->executed,
                  (QStringList{QStringLiteral("ftp://ftp.server1|CD /pub/"),
                               QStringLiteral("ftp://ftp.server1|GET a.zip|") + target,
                               QStringLiteral("ftp://ftp.server1|CLOSE")}))
            << address.toStdString();
        QCoreApplication::processEvents();
        EXPECT_TRUE(recorder.events.isEmpty());
        respond({8, 12});
        ASSERT_TRUE(pumpUntil([&] { return ended(); }));
        EXPECT_EQ(recorder.events, QStringList{QStringLiteral("finished")});
    }
    recorder.events.clear();
    form.DownloadFile(QStringLiteral("ftp:///pub/a.zip"), target, true);
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("error: No address specified")});
}

// The user part runs to the host part's last "@", a "\" in it included: the commands go to the
// host after it, and no folder holds a word of the user part. The control gets each part encoded.
TEST_F(TransferFormTest, AnFtpUserPartStaysWithTheHostAfterItsLastAt)
{
    const struct {
        QString address;
        QString host; // empty: the address names no file
        QString folder;
    } cases[] = {
        {QStringLiteral("ftp://host1:P\\writer:Secret9@host2:21/pub/setup.exe"),
         QStringLiteral("ftp://host1:P%5Cwriter:Secret9@host2:21"), QStringLiteral("/pub/")},
        {QStringLiteral("ftp:\\\\CORP\\writer:Secret9@host2\\pub\\setup.exe"), QStringLiteral("ftp://CORP%5Cwriter:Secret9@host2"),
         QStringLiteral("/pub/")},
        {QStringLiteral("ftp.corp\\writer:p@ss@host2/pub/setup.exe"), QStringLiteral("ftp://ftp.corp%5Cwriter:p%40ss@host2"),
         QStringLiteral("/pub/")},
        {QStringLiteral("ftp://host2/pub/a@b/setup.exe"), QStringLiteral("ftp://host2"), QStringLiteral("/pub/a@b/")},
        {QStringLiteral("ftp://wr%40iter:Sec%2Fret9:x@host2/pub/setup.exe"),
         QStringLiteral("ftp://wr%40iter:Sec%2Fret9:x@host2"), QStringLiteral("/pub/")},
        {QStringLiteral("ftp://writer:pw@bücher.example/pub/setup.exe"),
         QStringLiteral("ftp://writer:pw@xn--bcher-kva.example"), QStringLiteral("/pub/")},
        {QStringLiteral("ftp://CORP\\writer:Secret?9@host2/pub/setup.exe"), QString(), QString()},
        {QStringLiteral("ftp://CORP\\writer:Secret9@/pub/setup.exe"), QString(), QString()},
        // A port that is no port names no host to send the password to.
        {QStringLiteral("ftp://writer:Secret9@host2:abc/pub/setup.exe"), QString(), QString()},
        {QStringLiteral("ftp://host2:99999/pub/setup.exe"), QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        control->executed.clear();
        recorder.events.clear();
        form.DownloadFile(c.address, target, true);
        if (c.host.isEmpty()) {
            EXPECT_TRUE(control->executed.isEmpty());
            EXPECT_EQ(recorder.events, QStringList{QStringLiteral("error: No address specified")});
            continue;
        }
        EXPECT_EQ(control->executed, (QStringList{c.host + QStringLiteral("|CD ") + c.folder,
                                                  c.host + QStringLiteral("|GET setup.exe|") + target,
                                                  c.host + QStringLiteral("|CLOSE")}));
        respond({8, 12});
        ASSERT_TRUE(pumpUntil([&] { return ended(); }));
    }
}

// A line break in the proxy's credentials would end a header line of the request, and a NUL would
// cut the password short (a stored password edited by hand may unscramble to either): the proxy
// is set without them, the log says why, and every transfer fails at once with that reason, no
// request sent.
TEST_F(TransferFormTest, ProxyCredentialsWithALineBreakOrANulSendNoRequest)
{
    TagwrightLibrary::instance().setFolders({QStringLiteral(ZARNOTE_BUILD_DIR "/app")});
    // Their first use connects the log to the trap: the trap's lines are captured from here on.
    gSHAREDSettings();
    gSharedLogging();
    CapturedActions::SetUp();
    struct SettingsCleared {
        ~SettingsCleared() { gSHAREDSettings().DeleteAllSettings(); }
    } cleared;
    gSHAREDSettings().sSet(QStringLiteral("ProxyType"), int16_t(2));
    gSHAREDSettings().sSet(QStringLiteral("ProxyServer"), QStringLiteral("127.0.0.1"));
    gSHAREDSettings().sSet(QStringLiteral("ProxyPort"), QStringLiteral("3128"));
    gSHAREDSettings().sSet(QStringLiteral("ProxyUser"), QStringLiteral("writer"));
    const QString lineBreak = QStringLiteral("The proxy user name or password holds a line break");
    const QString nul = QStringLiteral("The proxy user name or password holds a NUL character");
    const auto scrambled = [](char code) { return QChar(cSharedEncrypt::ScrambleOffset + code); };
    const QString start = gSharedEncrypt().Encrypt(QStringLiteral("s3cret"));
    const struct {
        QString stored;
        QString reason;
    } cases[] = {
        {start + scrambled('\n') + gSharedEncrypt().Encrypt(QStringLiteral("X-Injected: 1")), lineBreak},
        {start + scrambled('\r'), lineBreak},
        {gSharedEncrypt().Encrypt(QStringLiteral("ab")) + QChar(0) + gSharedEncrypt().Encrypt(QStringLiteral("cd")), nul},
        {start + QChar(0), nul},
    };
    for (const auto &[stored, reason] : cases) {
        SCOPED_TRACE(stored.toStdString());
        gSHAREDSettings().sSet(QStringLiteral("ProxyPwd"), stored);
        actions.clear();
        control->executed.clear();
        form.ApplyProxy();
        const CapturedAction refused{reason + QStringLiteral(" (380)"), QStringLiteral("ApplyProxy"),
                                     QStringLiteral("fSHAREDInternet")};
        EXPECT_EQ(actions, QList<CapturedAction>{refused});
        EXPECT_TRUE(control->UserName().isEmpty() && control->Password().isEmpty());
        EXPECT_EQ(form.OpenURL(QStringLiteral("http://host/page.html"), false), QString());
        recorder.events.clear();
        form.DownloadFile(QStringLiteral("ftp://host/pub/a.zip"), target, true);
        EXPECT_EQ(recorder.events, QStringList{QStringLiteral("error: ") + reason});
        EXPECT_EQ(control->executed, QStringList());
    }
    // Credentials without one open the way again.
    gSHAREDSettings().sSet(QStringLiteral("ProxyPwd"), gSharedEncrypt().Encrypt(QStringLiteral("s3cret")));
    form.ApplyProxy();
    EXPECT_EQ(control->Password(), QStringLiteral("s3cret"));
    form.DownloadFile(QStringLiteral("http://host/a.zip"), target, true);
    EXPECT_EQ(control->executed, QStringList{QStringLiteral("http://host/a.zip|GET")});
}

TEST_F(TransferFormTest, CancelReportsEvenWithNothingRunning)
{
    QList<float> percents;
    int cancelled = 0;
    cSHAREDInternet wrapper;
    QObject::connect(&wrapper, &cSHAREDInternet::Progress, &recorder.context, [&](float percent, const QString &text) {
        percents.append(percent);
        EXPECT_EQ(text, QStringLiteral("Download cancelled"));
    });
    QObject::connect(&wrapper, &cSHAREDInternet::DownloadCancelled, &recorder.context, [&] { ++cancelled; });
    wrapper.Cancel();
    EXPECT_EQ(percents, QList<float>{0});
    EXPECT_EQ(cancelled, 1);
    QObject::disconnect(&wrapper, nullptr, &recorder.context, nullptr);
}

TEST_F(TransferFormTest, WrapperTimesOutAndErasesTheFile)
{
    TestFiles::put(target, "old");
    cSHAREDInternet wrapper;
    QTimer::singleShot(0, [] {
        for (QWidget *loaded : FormsRegistry::loaded()) {
            if (auto *transfer = qobject_cast<fSHAREDInternet *>(loaded))
                for (int tick = 0; tick <= 60; ++tick)
                    transfer->Timer1_Timer();
        }
    });
    EXPECT_FALSE(wrapper.GetFile(QStringLiteral("http://host/a.zip"), target, true, false, false, false));
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(TransferFormTest, ProgressFormIsNotShownForADownloadThatHasAlreadyEnded)
{
    // An address without a host fails inside the call; a showing now would wait for a hide that
    // never comes (the scripted host fails the test on any showing).
    cSHAREDInternet wrapper;
    EXPECT_FALSE(wrapper.GetFile(QStringLiteral("ftp:///pub/a.zip"), target, true, false, false, true));
}

TEST_F(TransferFormTest, WrapperDeletedWhileItWaitsEndsTheWaitsOnItsStack)
{
    TestFiles::put(target, "old");
    auto *wrapper = new cSHAREDInternet;
    QTimer::singleShot(0, [wrapper] { delete wrapper; });
    EXPECT_FALSE(wrapper->GetFile(QStringLiteral("http://host/a.zip"), target, true, false, false, false));
    EXPECT_FALSE(QFile::exists(target));

    wrapper = new cSHAREDInternet;
    QTimer::singleShot(0, [wrapper] { delete wrapper; });
    EXPECT_EQ(wrapper->OpenURL(QStringLiteral("http://host/"), false), QString());

    // ... and while the form reads the body, from a receiver of its reports.
    wrapper = new cSHAREDInternet;
    wrapper->ApplyProxy();
    ScriptedInetControl *reading = ScriptedInetControl::latest;
    reading->chunks = {QByteArray(1024, 'x'), QByteArray(1024, 'x')};
    reading->headers[QStringLiteral("content-length")] = QStringLiteral("2048");
    reading->onExecute = [reading] { reading->post({8, 12}); };
    QObject::connect(wrapper, &cSHAREDInternet::Status, [wrapper](const QString &text) {
        if (text == QStringLiteral("Downloading"))
            delete wrapper;
    });
    EXPECT_FALSE(wrapper->GetFile(QStringLiteral("http://host/a.zip"), target, true, false, false, false));
    EXPECT_FALSE(QFile::exists(target));
}

// A client's handler run inside a wait starts another request on the same wrapper: the waiting
// call's own request was cancelled, so it reports that, not the outcome of the request that
// replaced it.
TEST_F(TransferFormTest, ARequestReplacedInsideItsWaitEndsAsCancelled)
{
    cSHAREDInternet wrapper;
    wrapper.ApplyProxy();
    ScriptedInetControl *scripted = ScriptedInetControl::latest;
    const auto answerNextRequest = [scripted] {
        scripted->chunks = {QByteArray("0123456789")};
        scripted->headers[QStringLiteral("content-length")] = QStringLiteral("10");
        scripted->onExecute = [scripted] { scripted->post({8, 12}); };
    };
    const QString second = folder.filePath(QStringLiteral("b.zip"));
    TestFiles::put(target, "old");
    bool secondDone = false;
    QTimer::singleShot(0, [&] {
        answerNextRequest();
        secondDone = wrapper.GetFile(QStringLiteral("http://host/b.zip"), second, true, false, false, false);
    });
    EXPECT_FALSE(wrapper.GetFile(QStringLiteral("http://host/a.zip"), target, true, false, false, false));
    EXPECT_TRUE(secondDone);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(TestFiles::contentOf(second), QByteArray("0123456789"));

    scripted->onExecute = {};
    QString secondPage;
    QTimer::singleShot(0, [&] {
        answerNextRequest();
        secondPage = wrapper.OpenURL(QStringLiteral("http://host/b.html"), false);
    });
    EXPECT_EQ(wrapper.OpenURL(QStringLiteral("http://host/a.html"), false), QString());
    EXPECT_EQ(secondPage, QStringLiteral("0123456789"));
}

// Handlers that delete the wrapper while a request starts or while the progress window shows:
// the calls on its stack end without touching it again.
TEST_F(TransferFormTest, WrapperDeletedWhileARequestStartsOrTheProgressWindowShows)
{
    // A second request cancels the running one, and a handler of that cancel deletes the wrapper.
    for (const bool page : {false, true}) {
        SCOPED_TRACE(page ? "page fetch" : "download");
        TestFiles::put(target, "old");
        auto *wrapper = new cSHAREDInternet;
        // Its own cancel on deletion reports again: the handler must not delete twice.
        QObject::connect(wrapper, &cSHAREDInternet::DownloadCancelled, [wrapper] {
            QObject::disconnect(wrapper, &cSHAREDInternet::DownloadCancelled, nullptr, nullptr);
            delete wrapper;
        });
        QTimer::singleShot(0, [wrapper, page, this] {
            if (page)
                EXPECT_EQ(wrapper->OpenURL(QStringLiteral("http://host/b.html"), false), QString());
            else
                EXPECT_FALSE(wrapper->GetFile(QStringLiteral("http://host/b.zip"), target, true, false, false, false));
        });
        EXPECT_FALSE(wrapper->GetFile(QStringLiteral("http://host/a.zip"), target, true, false, false, false));
        EXPECT_FALSE(QFile::exists(target));
    }

    // The user closes the checker (and with it the wrapper) while the progress window shows.
    TestFiles::put(target, "old");
    auto *wrapper = new cSHAREDInternet;
    ScriptedDialogHost::installed().handleForm([wrapper](QWidget *) { delete wrapper; },
                                               QStringLiteral("fSHAREDInternet"));
    EXPECT_FALSE(wrapper->GetFile(QStringLiteral("http://host/a.zip"), target, true, false, false, true));
    EXPECT_FALSE(QFile::exists(target));
}

// The control cannot be created: every transfer ends at once with NoInternet.
TEST(TransferFormMissingControl, EveryTransferEndsAtOnceWithNoInternet)
{
    // The shared log connects itself to the trap when it is first used; it is used here first.
    gSharedLogging();
    QList<CapturedAction> actions;
    ErrorTrap::setActionLogger([&](const QString &text, const QString &routine, const QString &moduleTag) {
        actions.append({text, routine, moduleTag});
    });
    InetControl::setFactory([](QObject *) -> InetControl * { throw VbError(VbErr::ComponentNotCorrectlyRegistered); });
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("a.zip"));
    TestFiles::put(target, "old");
    {
        cSHAREDInternet wrapper;
        int noInternet = 0;
        QObject::connect(&wrapper, &cSHAREDInternet::NoInternet, [&] { ++noInternet; });
        wrapper.ApplyProxy();
        ASSERT_FALSE(actions.isEmpty());
        EXPECT_EQ(actions.first(), (CapturedAction{QStringLiteral("Component not correctly registered or a file is missing (339)"),
                                                   QStringLiteral("ApplyProxy"), QStringLiteral("fSHAREDInternet")}));
        EXPECT_EQ(wrapper.OpenURL(QStringLiteral("http://host/"), false), QString());
        EXPECT_TRUE(wrapper.GetFile(QStringLiteral("http://host/a.zip"), target, true, false, false, false));
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(noInternet, 2);
    }
    InetControl::setFactory({});
    cSharedLogging::connectErrorTrap();
}

}
