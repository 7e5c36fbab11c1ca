/*
 * Tests CurlInetControl against loopback HTTP and FTP servers and proxies that check credentials.
 * A fixture serves a page and issues a request with Execute. It then pumps the event loop until
 * the StateRecorder sees completion or an error, and drains the body with GetChunk until a chunk
 * comes back empty. The tests cover the exact state sequence, chunk sizes, bodies of unknown
 * length or larger than the control holds, short and stalled transfers, allowed schemes, busy and
 * cancelled requests, proxy access types and credentials, and FTP downloads to targets that fail
 * to write or are not regular files.
 */
#include "tests/support/InetTestSupport.h"
#include "tests/support/LoopbackServers.h"

#include "platform/transfer/CurlInetControl.h"
#include "platform/runtime/VbError.h"

#include "tests/support/OpenWatch.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace InetTest;

namespace {

// The state numbers a complete HTTP request reports, in order.
const QList<int> httpStates = {1, 2, 3, 4, 5, 6, 7, 8, 12};

class CurlInetControlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // A 3000-byte page, not a multiple of the 1024-byte chunk, so the last chunk is partial.
        page = bytesAcrossChunkEdges(3000);
        TestFiles::put(root.filePath(QStringLiteral("page.html")), page);
        ASSERT_TRUE(http.startHttp(root.path()));
        // Direct access keeps any proxy set in the environment from routing these requests.
        control.setAccessType(InetControl::Direct);
    }

    QString url(const QString &path) const { return QStringLiteral("http://") + http.hostAndPort() + path; }

    // GET and wait for the end of the response: its completion or its error.
    void get(const QString &address)
    {
        control.Execute(address, QStringLiteral("GET"));
        // Either state ends the wait, so a failed request returns too; the assertion only catches
        // a request that never ends.
        ASSERT_TRUE(pumpUntil([&] { return recorder.saw(InetControl::ResponseCompleted) || recorder.saw(InetControl::Error); }));
    }

    QByteArray readBody(QList<int> *sizes = nullptr)
    {
        QByteArray body;
        // An empty chunk ends the body; a failed transfer makes GetChunk raise a VbError instead,
        // which the tests that expect it catch.
        for (QByteArray chunk = control.GetChunk(1024); !chunk.isEmpty(); chunk = control.GetChunk(1024)) {
            if (sizes)
                sizes->append(int(chunk.size()));
            body += chunk;
        }
        return body;
    }

    QTemporaryDir root;
    QByteArray page;
    LoopbackServer http;
    CurlInetControl control;
    StateRecorder recorder{control};
};

TEST_F(CurlInetControlTest, PageArrivesByteExactInChunksAfterStatesOneToEightAndTwelve)
{
    get(url(QStringLiteral("/page.html")));
    QList<int> sizes;
    EXPECT_EQ(readBody(&sizes), page);
    // 3000 bytes read 1024 at a time arrive as 1024, 1024 and 952.
    EXPECT_EQ(sizes, (QList<int>{1024, 1024, 952}));
    EXPECT_EQ(recorder.states, httpStates);
    EXPECT_EQ(control.GetHeader(QStringLiteral("content-length")), QStringLiteral("3000"));
    EXPECT_EQ(control.ResponseCode(), 200);
    EXPECT_FALSE(control.StillExecuting());
}

TEST_F(CurlInetControlTest, BodyWithoutContentLengthEndsWithTheConnection)
{
    get(url(QStringLiteral("/nolength/page.html")));
    EXPECT_EQ(readBody(), page);
    // With no length header, GetHeader returns an empty string, yet the body still ends when the
    // server closes the connection.
    EXPECT_EQ(control.GetHeader(QStringLiteral("Content-Length")), QString());
}

TEST_F(CurlInetControlTest, LargeBodyIsHeldBackUntilReadAndArrivesWhole)
{
    // Several times what the control holds before it pauses the transfer.
    const QByteArray large = bytesAcrossChunkEdges(5 * 1024 * 1024 + 17);
    TestFiles::put(root.filePath(QStringLiteral("large.bin")), large);
    get(url(QStringLiteral("/large.bin")));
    // Let the poll run on while nobody reads: the transfer must wait, not drop bytes.
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Every byte must still arrive, in order, once reading starts.
    EXPECT_EQ(readBody(), large);
}

TEST_F(CurlInetControlTest, NotFoundDeliversTheServersPageWithItsStatus)
{
    get(url(QStringLiteral("/missing.txt")));
    EXPECT_EQ(control.ResponseCode(), 404);
    // An error status is not a transfer error: the server's page arrives as the body.
    EXPECT_TRUE(readBody().contains("<html>"));
    EXPECT_EQ(recorder.states, httpStates);
}

TEST_F(CurlInetControlTest, ShortReadRaisesOnceTheBytesThatCameAreRead)
{
    get(url(QStringLiteral("/short/page.html")));
    QByteArray body;
    try {
        for (QByteArray chunk = control.GetChunk(1024); !chunk.isEmpty(); chunk = control.GetChunk(1024))
            body += chunk;
        ADD_FAILURE() << "a short body read as complete";
    } catch (const VbError &error) {
        EXPECT_EQ(error.number(), InetControl::TransferFailed);
        EXPECT_FALSE(error.description().isEmpty());
    }
    // The bytes that did arrive, the first 1500, are all returned before the raise.
    EXPECT_EQ(body, page.left(1500));
}

TEST_F(CurlInetControlTest, RefusedConnectionIsTheErrorStateWithItsText)
{
    get(QStringLiteral("http://127.0.0.1:") + QString::number(LoopbackServer::freePort()) + QStringLiteral("/"));
    EXPECT_EQ(recorder.states.last(), int(InetControl::Error));
    EXPECT_FALSE(recorder.saw(InetControl::ResponseCompleted));
    // The refusal's text is in ResponseInfo.
    EXPECT_FALSE(control.ResponseInfo().isEmpty());
    EXPECT_FALSE(control.StillExecuting());
}

TEST_F(CurlInetControlTest, OnlyHttpHttpsAndFtpAreFetchedAndRedirectsStayOnHttp)
{
    const QString passwd = QStringLiteral("file:///etc/passwd");
    // Three forbidden fetches: a file URL given directly, an HTTP redirect to it, and a redirect
    // to FTP. Each ends in the error state with no body, so GetChunk raises.
    for (const QString &address : {passwd, url(QStringLiteral("/redirect?to=")) + passwd,
                                   url(QStringLiteral("/redirect?to=ftp://127.0.0.1/x"))}) {
        recorder.states.clear();
        get(address);
        EXPECT_EQ(recorder.states.last(), int(InetControl::Error)) << address.toStdString();
        EXPECT_THROW(control.GetChunk(1024), VbError);
    }
    recorder.states.clear();
    get(url(QStringLiteral("/redirect?to=/page.html")));
    EXPECT_EQ(readBody(), page);
}

TEST_F(CurlInetControlTest, SecondRequestWhileBusyRaisesAndCancelDropsPendingStatesAndBytes)
{
    // Execute returns at once with the request still running.
    control.Execute(url(QStringLiteral("/page.html")), QStringLiteral("GET"));
    ASSERT_TRUE(control.StillExecuting());
    try {
        control.Execute(url(QStringLiteral("/page.html")), QStringLiteral("GET"));
        ADD_FAILURE() << "no error while busy";
    } catch (const VbError &error) {
        EXPECT_EQ(error.number(), InetControl::StillExecutingLastRequest);
    }
    control.Cancel();
    EXPECT_FALSE(control.StillExecuting());
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Cancel left no queued states to deliver in the loop turns after it.
    EXPECT_TRUE(recorder.states.isEmpty());
    // This Execute raises at once rather than starting a request.
    EXPECT_THROW(control.Execute(url({}), QStringLiteral("PUT")), VbError);

    // Cancelled with the whole body received but not yet read: the rest is not an empty end.
    recorder.states.clear();
    get(url(QStringLiteral("/page.html")));
    // Waiting for the end puts the whole body in the control's buffer before it is read.
    ASSERT_TRUE(pumpUntil([&] { return !control.StillExecuting(); }));
    EXPECT_EQ(control.GetChunk(1024).size(), 1024);
    control.Cancel();
    // After Cancel the held bytes are dropped, and the read raises rather than returning an empty
    // chunk that would look like the end.
    EXPECT_THROW(control.GetChunk(1024), VbError);
}

TEST_F(CurlInetControlTest, AStalledBodyEndsByItsTimeOutWhileTheEventLoopTurns)
{
    // A byte every tenth of a second: far below what counts as a live transfer, and five minutes
    // for the page.
    control.setRequestTimeout(1);
    get(url(QStringLiteral("/trickle/page.html")));
    // Counted, not timed: a busy machine slows the loop's turns but cannot take dozens of them
    // down to a handful; a wait that blocks the loop gives none.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // A 20 ms ticker counts loop turns while readBody waits for chunks; at least five ticks shows
    // GetChunk keeps the event loop running while it waits.
    ticker.start(20);
    QElapsedTimer took;
    took.start();
    try {
        readBody();
        ADD_FAILURE() << "a stalled body read as complete";
    } catch (const VbError &error) {
        EXPECT_EQ(error.number(), InetControl::RequestTimedOut);
    }
    // Two minutes is far below the five the trickled page takes, so an end within it came from the
    // time-out.
    EXPECT_LT(took.elapsed(), 120000) << "not ended by its time-out";
    EXPECT_GE(ticks, 5) << "the event loop stood still while the chunk was awaited";
}

TEST(CurlInetControlAccess, AccessTypeTakesOnlyItsThreeValues)
{
    CurlInetControl control;
    // 3 lies outside the three access types and raises.
    EXPECT_THROW(control.setAccessType(3), VbError);
    control.setAccessType(InetControl::NamedProxy);
    EXPECT_EQ(control.AccessType(), int(InetControl::NamedProxy));
}

// Through tinyproxy with BasicAuth, and past it.
class CurlInetControlProxyTest : public CurlInetControlTest
{
protected:
    void SetUp() override
    {
        CurlInetControlTest::SetUp();
        ASSERT_TRUE(proxy.start());
        // http_proxy in the environment gives the SystemProxy access type a proxy to find.
        qputenv("http_proxy", ("http://" + proxy.server.hostAndPort()).toUtf8());
    }

    void useProxy(const QString &password)
    {
        control.setAccessType(InetControl::NamedProxy);
        control.setProxy(proxy.server.hostAndPort());
        control.setUserName(TestProxy::ProxyUser);
        // NamedProxy takes the proxy address and credentials from the control's own properties.
        control.setPassword(password);
    }

    TestProxy proxy;
};

TEST_F(CurlInetControlProxyTest, RightPasswordGoesToTheProxyAndNoFurther)
{
    useProxy(TestProxy::ProxyPassword);
    get(url(QStringLiteral("/page.html")));
    EXPECT_EQ(readBody(), page);

    recorder.states.clear();
    get(url(QStringLiteral("/headers")));
    const QByteArray seen = readBody();
    EXPECT_TRUE(seen.toLower().contains("via:")) << seen.constData(); // it came through the proxy
    // The headers page shows what the server received: no authorization header and no user name,
    // so the credentials stopped at the proxy.
    EXPECT_FALSE(seen.toLower().contains("authorization")) << seen.constData();
    EXPECT_FALSE(seen.contains(TestProxy::ProxyUser.toUtf8()));
}

TEST_F(CurlInetControlProxyTest, WrongPasswordGetsTheProxysErrorPage)
{
    useProxy(QStringLiteral("wrong"));
    get(url(QStringLiteral("/page.html")));
    // tinyproxy answers a wrong password with 401, a missing one with 407.
    EXPECT_EQ(control.ResponseCode(), 401);
    const QByteArray body = readBody();
    EXPECT_TRUE(body.toLower().contains("<html")) << body.constData();
    // The wrong password must not appear in the response text.
    EXPECT_FALSE(control.ResponseInfo().contains(QStringLiteral("wrong")));
}

TEST_F(CurlInetControlProxyTest, DirectIgnoresTheEnvironmentsProxyAndSystemUsesIt)
{
    control.setUserName(TestProxy::ProxyUser);
    control.setPassword(TestProxy::ProxyPassword);
    control.setAccessType(InetControl::Direct);
    get(url(QStringLiteral("/headers")));
    EXPECT_EQ(control.ResponseCode(), 200);
    // Credentials are set, but Direct uses no proxy, so the reply carries no via header.
    EXPECT_FALSE(readBody().toLower().contains("via:"));

    // The environment's proxy, and no credentials for it: those are for a named proxy only.
    recorder.states.clear();
    control.setAccessType(InetControl::SystemProxy);
    get(url(QStringLiteral("/page.html")));
    // The environment's proxy is used without the control's credentials, so it asks for them with
    // 407.
    EXPECT_EQ(control.ResponseCode(), 407);
}

// A "%" and two hex digits in the user name or password are what was typed, never an escape: a
// proxy that takes only exactly its own credentials lets them through, also on the request after
// a redirect, and nothing else.
TEST_F(CurlInetControlTest, ProxyCredentialsReachTheProxyExactlyAsTyped)
{
    const QString pagePath = QStringLiteral("/page.html");
    // The redirect target is the absolute page URL, so the proxy sees a second request that must
    // carry the same credentials.
    const QString redirected = QStringLiteral("/redirect?to=") + url(pagePath);
    struct Case {
        QString user, password, typedPassword;
        QString path;
        int reply;
    } cases[] = {
        {QStringLiteral("writer"), QStringLiteral("p@zq:w/rd%40"), QStringLiteral("p@zq:w/rd%40"), pagePath, 200},
        {QStringLiteral("writer"), QStringLiteral("a%00b"), QStringLiteral("a%00b"), redirected, 200},
        {QStringLiteral("wr%69ter"), QStringLiteral("100%"), QStringLiteral("100%"), pagePath, 200},
        {QStringLiteral("writer"), QStringLiteral("s3cret-pw"), QStringLiteral("s3cret-pw"), redirected, 200},
        {QStringLiteral("writer"), QStringLiteral("p@zq:w/rd%40"), QStringLiteral("p@zq:w/rd@"), pagePath, 407},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.user + u' ' + c.typedPassword).toStdString());
        LoopbackServer proxy;
        ASSERT_TRUE(proxy.startCheckingProxy(root.path(), c.user, c.password));
        control.setAccessType(InetControl::NamedProxy);
        control.setProxy(proxy.hostAndPort());
        control.setUserName(c.user);
        control.setPassword(c.typedPassword);
        recorder.states.clear();
        get(url(c.path));
        EXPECT_EQ(control.ResponseCode(), c.reply) << control.ResponseInfo().toStdString();
        // A request that ended in the error state has no body to read, so only its status is
        // checked.
        if (recorder.saw(InetControl::Error))
            continue;
        const QByteArray body = readBody();
        if (c.reply == 200) {
            EXPECT_EQ(body, page);
        }
    }
}

// Through an HTTP proxy an FTP download is an HTTP request: the reply's status is told, and a
// refusal's page is never written as the file.
TEST_F(CurlInetControlTest, AnFtpDownloadThroughAProxyTellsTheReplyAndWritesNoRefusal)
{
    LoopbackServer proxy;
    ASSERT_TRUE(proxy.startCheckingProxy(root.path(), QStringLiteral("writer"), QStringLiteral("s3cret")));
    QTemporaryDir local;
    const QString file = local.filePath(QStringLiteral("page.html"));
    // No FTP server listens on a free port, so the file can come only through the proxy.
    const QString host = QStringLiteral("ftp://127.0.0.1:") + QString::number(LoopbackServer::freePort());
    control.setAccessType(InetControl::NamedProxy);
    control.setProxy(proxy.hostAndPort());
    control.setUserName(QStringLiteral("writer"));
    // A wrong password first gives 407 and no file content; the right one then gives 200 with the
    // page as the file.
    for (const auto &[password, reply] : {std::pair{QStringLiteral("guessed"), 407}, std::pair{QStringLiteral("s3cret"), 200}}) {
        SCOPED_TRACE(reply);
        control.setPassword(password);
        recorder.states.clear();
        // The third argument names the local file the download is written to.
        control.Execute(host, QStringLiteral("GET /page.html"), file);
        ASSERT_TRUE(pumpUntil([&] { return recorder.saw(InetControl::ResponseCompleted) || recorder.saw(InetControl::Error); }));
        EXPECT_EQ(control.ResponseCode(), reply);
        // Empty content after the 407 shows the refusal page never went into the file.
        EXPECT_EQ(TestFiles::contentOf(file), reply == 200 ? page : QByteArray());
    }
}

class CurlInetControlFtpTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(target.isValid());
        // Spaces in the folder and file names check that commands pass them through whole.
        QDir(root.path()).mkpath(QStringLiteral("pub/sub folder"));
        bytes = bytesAcrossChunkEdges(70000);
        TestFiles::put(root.filePath(QStringLiteral("pub/sub folder/a file.zip")), bytes);
        ASSERT_TRUE(ftp.startFtp(root.path()));
    }

    QTemporaryDir root;
    QTemporaryDir target;
    QByteArray bytes;
    LoopbackServer ftp;
    CurlInetControl control;
    StateRecorder recorder{control};
};

TEST_F(CurlInetControlFtpTest, QueuedCommandsWriteTheFileBeforeItsCompletion)
{
    const QString local = target.filePath(QStringLiteral("copy of a.zip"));
    const QString host = QStringLiteral("FTP://") + ftp.hostAndPort();
    QByteArray onDiskAtCompletion;
    // The connection lives as long as the recorder's context object. The file is read the moment
    // the completed state arrives, to show it is already whole on disk by then.
    QObject::connect(&control, &InetControl::StateChanged, &recorder.context, [&](int state) {
        if (state == InetControl::ResponseCompleted)
            onDiskAtCompletion = TestFiles::contentOf(local);
    });
    // Four commands queued on one host run in order: two CDs into the folder, the GET, and a CLOSE
    // whose disconnect ends the wait.
    control.Execute(host, QStringLiteral("CD /pub/"));
    control.Execute(host, QStringLiteral("CD sub folder"));
    control.Execute(host, QStringLiteral("GET a file.zip"), local);
    control.Execute(host, QStringLiteral("CLOSE"));
    ASSERT_TRUE(pumpUntil([&] { return recorder.saw(InetControl::Disconnected); }));
    EXPECT_EQ(onDiskAtCompletion, bytes);
    // The download's sequence is followed by two more states from the CLOSE.
    EXPECT_EQ(recorder.states, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 12, 9, 10}));
    // For an FTP download, Content-Length reports the file's size.
    EXPECT_EQ(control.GetHeader(QStringLiteral("Content-Length")), QString::number(bytes.size()));
    EXPECT_FALSE(control.StillExecuting());
}

TEST_F(CurlInetControlFtpTest, MissingRemoteFileAndUnwritableTargetAreErrors)
{
    const QString host = QStringLiteral("ftp://") + ftp.hostAndPort();
    control.Execute(host, QStringLiteral("GET /pub/none.zip"), target.filePath(QStringLiteral("none.zip")));
    ASSERT_TRUE(pumpUntil([&] { return recorder.saw(InetControl::Error); }));
    // A missing remote file ends in the error state without a completion.
    EXPECT_FALSE(recorder.saw(InetControl::ResponseCompleted));

    recorder.states.clear();
    const QString unwritable = target.filePath(QStringLiteral("no such folder/a.zip"));
    control.Execute(host, QStringLiteral("GET /pub/sub folder/a file.zip"), unwritable);
    ASSERT_TRUE(pumpUntil([&] { return recorder.saw(InetControl::Error); }));
    // A target in a folder that does not exist fails, and the error text names that path.
    EXPECT_TRUE(control.ResponseInfo().contains(unwritable));
}

// A write that fails part-way (here at the file size limit) names the file and the reason.
TEST_F(CurlInetControlFtpTest, AWriteThatFailsNamesTheFile)
{
    const QString local = target.filePath(QStringLiteral("a.zip"));
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const struct rlimit unlimited = limit;
    // A 4096-byte file size limit makes writes beyond it fail during the 70000-byte download.
    limit.rlim_cur = 4096;
    // SIGXFSZ is ignored so a write past the limit returns an error instead of ending the test
    // process.
    const sighandler_t handler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    control.Execute(QStringLiteral("ftp://") + ftp.hostAndPort(), QStringLiteral("GET /pub/sub folder/a file.zip"), local);
    // The limit and the handler are restored before any assertion, since a failed ASSERT returns
    // from the test at once.
    const bool ended = pumpUntil([&] { return recorder.saw(InetControl::Error) || recorder.saw(InetControl::ResponseCompleted); });
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    ::signal(SIGXFSZ, handler);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(recorder.saw(InetControl::ResponseCompleted));
    // The error text is the file name followed by the system's text for the failure.
    EXPECT_EQ(control.ResponseInfo(), QStringLiteral("Cannot write ") + local + QStringLiteral(": File too large"))
        << qPrintable(control.ResponseInfo());
}

// Only a regular file takes a download: a FIFO would hold the window until a reader came (the
// alarm ends a test that hangs), a device would swallow the bytes. Neither is opened.
TEST_F(CurlInetControlFtpTest, APipeADeviceOrAFolderTakesNoDownload)
{
    const QString host = QStringLiteral("ftp://") + ftp.hostAndPort();
    const QString fifo = target.filePath(QStringLiteral("pipe.zip"));
    // A FIFO with no reader: opening it for writing would block, which the alarm below turns into
    // a failed run rather than a hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {QStringLiteral("/dev/null"), QStringLiteral("Path/File access error")},
        {target.path(), QStringLiteral("Is a directory")},
        {fifo, QStringLiteral("Path/File access error")},
    };
    ::alarm(30);
    for (const auto &c : cases) {
        recorder.states.clear();
        // Watches the FIFO during every case, so no path, not only the FIFO's own, may open it.
        const OpenWatch watch(fifo);
        control.Execute(host, QStringLiteral("GET /pub/sub folder/a file.zip"), c.path);
        ASSERT_TRUE(pumpUntil([&] { return recorder.saw(InetControl::Error) || recorder.saw(InetControl::ResponseCompleted); }));
        // Only the error state is seen: the target is refused before any connection state is
        // reported.
        EXPECT_EQ(recorder.states, QList<int>{InetControl::Error}) << qPrintable(c.path);
        EXPECT_EQ(control.ResponseInfo(), QStringLiteral("Cannot write ") + c.path + QStringLiteral(": ") + c.reason)
            << qPrintable(control.ResponseInfo());
        EXPECT_FALSE(watch.opened()) << qPrintable(c.path);
        EXPECT_FALSE(control.StillExecuting());
    }
    ::alarm(0);
}

// A CR or LF would end the header line that carries the credentials, and a NUL would cut the
// value there: refused, and not kept.
TEST(InetControlCredentials, ALineBreakOrANulIsRefused)
{
    CurlInetControl control;
    control.setUserName(QStringLiteral("writer"));
    control.setPassword(QStringLiteral("s3cret"));
    const QString lineBreak = QStringLiteral("The proxy user name or password holds a line break");
    const QString nul = QStringLiteral("The proxy user name or password holds a NUL character");
    const struct {
        QString text;
        QString reason;
    } cases[] = {
        {QStringLiteral("wri\nter"), lineBreak},
        {QStringLiteral("wri\rter"), lineBreak},
        {QStringLiteral("s3cret\r\n"), lineBreak},
        {QString::fromLatin1("ab\0cd", 5), nul},
        {QString::fromLatin1("s3cret\0", 7), nul},
    };
    for (const auto &c : cases) {
        // Each bad value is tried on both setters through member-function pointers.
        for (const auto set : {&InetControl::setUserName, &InetControl::setPassword}) {
            try {
                (control.*set)(c.text);
                ADD_FAILURE() << "taken: " << qPrintable(c.text);
            } catch (const VbError &error) {
                EXPECT_EQ(error.number(), InetControl::InvalidPropertyValue);
                EXPECT_EQ(error.description(), c.reason);
            }
        }
    }
    // Refused values left the earlier, valid ones in place.
    EXPECT_EQ(control.UserName(), QStringLiteral("writer"));
    EXPECT_EQ(control.Password(), QStringLiteral("s3cret"));
}

TEST(InetControlFactory, MissingControlRaises339)
{
    // A factory that raises 339 makes create() fail; the error reaches the caller unchanged.
    InetControl::setFactory([](QObject *) -> InetControl * {
        throw VbError(VbErr::ComponentNotCorrectlyRegistered);
    });
    try {
        delete InetControl::create();
        ADD_FAILURE() << "created a missing control";
    } catch (const VbError &error) {
        EXPECT_EQ(error.number(), 339);
    }
    // An empty factory brings back the default, which creates a CurlInetControl.
    InetControl::setFactory({});
    InetControl *real = InetControl::create();
    EXPECT_NE(dynamic_cast<CurlInetControl *>(real), nullptr);
    delete real;
}

}
