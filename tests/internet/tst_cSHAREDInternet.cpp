/*
 * Exercises cSHAREDInternet against loopback HTTP, FTP and proxy servers started for each test:
 * page fetches through OpenURL, file downloads through GetFile, the Status and Progress signals,
 * and what reaches the log. SetUp points the library folders at the build's app folder, sends the
 * log to a temporary file, clears all settings and serves two generated bodies. Each test calls
 * ApplyProxy before its first transfer and again after it changes proxy settings. Several tests
 * check that a user name and password typed into an address or a proxy field reach only the
 * intended host and never show in the log or a status.
 */
#include "internet/cSHAREDInternet.h"
#include "internet/cSharedEncrypt.h"

#include "core/cSHAREDSettings.h"
#include "core/cSharedLogging.h"
#include "text/TagwrightLibrary.h"
#include "text/cSharedHTML.h"
#include "tests/internet/RedirectedLog.h"
#include "tests/support/InetTestSupport.h"
#include "tests/support/LoopbackServers.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

using namespace InetTest;
using namespace Qt::StringLiterals;

namespace {

// The wrapper against real servers on loopback.
class TransferWrapperTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(local.isValid());
        // Lets the library the build placed in its app folder be found by the code under test.
        TagwrightLibrary::instance().setFolders({QStringLiteral(ZARNOTE_BUILD_DIR "/app")});
        // The optional holds the redirection for the fixture's lifetime, so each test's log lines
        // land in log.txt in the local folder.
        redirectedLog.emplace(local.filePath(QStringLiteral("log.txt")));
        // Settings are cleared before and after each test so a proxy setting from one test cannot
        // reach the next.
        gSHAREDSettings().DeleteAllSettings();
        // 3000 bytes is reported as 2.93 kb (3000 / 1024 ≈ 2.93) and 70000 bytes as 68.36 kb
        // (70000 / 1024 ≈ 68.36).
        page = bytesAcrossChunkEdges(3000);
        file = bytesAcrossChunkEdges(70000);
        TestFiles::put(root.filePath(QStringLiteral("page.html")), page);
        TestFiles::put(root.filePath(QStringLiteral("file.bin")), file);
        ASSERT_TRUE(http.startHttp(root.path()));
        target = local.filePath(QStringLiteral("download.bin"));
        // Connected through a context object owned by the fixture; statuses and percents keep
        // every report for later checks.
        QObject::connect(&wrapper, &cSHAREDInternet::Status, &context, [this](const QString &text) { statuses.append(text); });
        QObject::connect(&wrapper, &cSHAREDInternet::Progress, &context,
                         [this](float percent, const QString &) { percents.append(percent); });
    }
    void TearDown() override { gSHAREDSettings().DeleteAllSettings(); }

    QString url(const QString &path) const { return QStringLiteral("http://") + http.hostAndPort() + path; }
    // Downloads into target and returns GetFile's success flag.
    bool get(const QString &address) { return wrapper.GetFile(address, target, true, false, false, false); }

    QTemporaryDir root;
    QTemporaryDir local;
    std::optional<RedirectedLog> redirectedLog;
    QByteArray page;
    QByteArray file;
    QString target;
    LoopbackServer http;
    cSHAREDInternet wrapper;
    QObject context;
    QStringList statuses;
    QList<float> percents;
};

TEST_F(TransferWrapperTest, PageFetchIsTheWholeBodyDecodedOnce)
{
    wrapper.ApplyProxy();
    // The result must be the body decoded once by ByteArrayToString; with the status flag off, the
    // only status is the final size report.
    EXPECT_EQ(wrapper.OpenURL(url(QStringLiteral("/page.html")), false), gSharedHTML().ByteArrayToString(page));
    // Without the status: the final report only.
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Downloaded 2.93 kb (100%)")});

    statuses.clear();
    // With the status flag on, the intermediate states appear too, and the final report still
    // comes last.
    wrapper.OpenURL(url(QStringLiteral("/page.html")), true);
    for (const QString &state : {QStringLiteral("Resolving host"), QStringLiteral("Connecting"), QStringLiteral("Downloading")})
        EXPECT_TRUE(statuses.contains(state)) << state.toStdString();
    EXPECT_EQ(statuses.last(), QStringLiteral("Downloaded 2.93 kb (100%)"));
}

TEST_F(TransferWrapperTest, DownloadsKeepTheFileOnlyWhenTheWholeBodyArrived)
{
    struct Case {
        QString path;
        bool kept;
        int32_t expectedSize;
    };
    // A body with its length, one without a length (ExpectedFilesize reports -1), an 80-byte error
    // page, and a body shorter than the 70000 it announces; only the first two count as downloads.
    const QList<Case> cases = {
        {QStringLiteral("/file.bin"), true, 70000},
        {QStringLiteral("/nolength/file.bin"), true, -1},
        {QStringLiteral("/missing.bin"), false, 80},   // the error page is no download
        {QStringLiteral("/short/file.bin"), false, 70000},
    };
    wrapper.ApplyProxy();
    for (const Case &c : cases) {
        // Each case starts from an older file, so a failed download can be seen to remove it
        // rather than keep it.
        TestFiles::put(target, "an older file");
        percents.clear();
        EXPECT_EQ(get(url(c.path)), c.kept) << c.path.toStdString();
        EXPECT_EQ(TestFiles::contentOf(target), c.kept ? file : QByteArray("<missing>")) << c.path.toStdString();
        EXPECT_EQ(wrapper.ExpectedFilesize(), c.expectedSize) << c.path.toStdString();
        // Progress must never report above 100 percent, even when the body runs short of its
        // announced length.
        for (const float percent : std::as_const(percents))
            EXPECT_LE(percent, 100);
        EXPECT_FALSE(wrapper.Connected());
    }
}

TEST_F(TransferWrapperTest, RefusedConnectionAndUnwritableTargetFail)
{
    wrapper.ApplyProxy();
    // freePort gives a port where nothing listens, so the connection is refused and no target file
    // may be created.
    EXPECT_FALSE(get(QStringLiteral("http://127.0.0.1:") + QString::number(LoopbackServer::freePort()) + QStringLiteral("/a")));
    EXPECT_FALSE(QFile::exists(target));

    // A target in a folder that does not exist fails even though the server has the file, and the
    // wrapper must still end disconnected.
    target = local.filePath(QStringLiteral("no such folder/download.bin"));
    EXPECT_FALSE(get(url(QStringLiteral("/file.bin"))));
    EXPECT_FALSE(wrapper.Connected());
}

TEST_F(TransferWrapperTest, FtpDownloadIsOnDiskWhenGetFileReturns)
{
    QTemporaryDir ftpRoot;
    // A folder and file name with spaces, typed unencoded in the FTP address.
    QDir(ftpRoot.path()).mkpath(QStringLiteral("pub/sub folder"));
    TestFiles::put(ftpRoot.filePath(QStringLiteral("pub/sub folder/a file.zip")), file);
    LoopbackServer ftp;
    ASSERT_TRUE(ftp.startFtp(ftpRoot.path()));
    wrapper.ApplyProxy();
    EXPECT_TRUE(get(QStringLiteral("ftp://") + ftp.hostAndPort() + QStringLiteral("/pub/sub folder/a file.zip")));
    // The whole file must be on disk by the time GetFile returns, with the final status at 68.36
    // kb.
    EXPECT_EQ(TestFiles::contentOf(target), file);
    EXPECT_EQ(statuses.last(), QStringLiteral("Downloaded 68.36 kb (100%)"));

    const QString missing = QStringLiteral("ftp://") + ftp.hostAndPort() + QStringLiteral("/pub/none.zip");
    EXPECT_FALSE(get(missing));
    EXPECT_FALSE(QFile::exists(target));
    // Writes the collected actions into the log file so its text can be read back; the failure
    // line must carry the server's reason.
    gSharedLogging().WriteActionsToLog();
    const QString log = QString::fromUtf8(TestFiles::contentOf(gSharedLogging().CurrentLogFilename()));
    EXPECT_TRUE(log.contains(QStringLiteral("Transfer of ") + missing + QStringLiteral(" failed: The file does not exist")))
        << qPrintable(log);
}

// A Windows domain user's "\\" belongs to the user part, which runs to the host part's last "@": the
// user name and password go to the host after it alone, never to another host, never as a folder.
TEST_F(TransferWrapperTest, AnFtpUserPartWithABackslashLogsInToTheHostAfterItsLastAt)
{
    QTemporaryDir ftpRoot;
    QDir(ftpRoot.path()).mkpath(QStringLiteral("pub"));
    TestFiles::put(ftpRoot.filePath(QStringLiteral("pub/setup.exe")), file);
    const QString decoyLog = local.filePath(QStringLiteral("decoy.log"));
    LoopbackServer decoy;
    // The decoy serves the same folder and writes each command it receives, marked "<- ", to its
    // own log; at the end it must have received none.
    ASSERT_TRUE(decoy.startFtp(ftpRoot.path(), {}, {}, decoyLog));
    // Each case gives the user and password the server accepts and the user part as typed in the
    // address; the second puts the decoy's host and port before the backslash, the third types the
    // path after the host with backslashes.
    const struct {
        const char *name;
        QString user, password;
        QString userPart, path;
    } cases[] = {
        {"a domain user", QStringLiteral("CORP\\writer"), QStringLiteral("Secret9"), QStringLiteral("CORP\\writer:Secret9"),
         QStringLiteral("/pub/setup.exe")},
        {"another server's address before the backslash", QStringLiteral("127.0.0.1"),
         QString::number(decoy.port()) + QStringLiteral("\\writer:Secret9"),
         decoy.hostAndPort() + QStringLiteral("\\writer:Secret9"), QStringLiteral("/pub/setup.exe")},
        {"backslashes for slashes after the host", QStringLiteral("CORP\\writer"), QStringLiteral("p@ss:Secret9"),
         QStringLiteral("CORP\\writer:p@ss:Secret9"), QStringLiteral("\\pub\\setup.exe")},
    };
    wrapper.ApplyProxy();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString serverLog = local.filePath(QString::fromLatin1(c.name) + QStringLiteral(".log"));
        LoopbackServer server;
        ASSERT_TRUE(server.startFtp(ftpRoot.path(), c.user, c.password, serverLog));
        const RedirectedLog log(local.filePath(QString::fromLatin1(c.name) + QStringLiteral(".txt")));
        EXPECT_TRUE(get(QStringLiteral("ftp://") + c.userPart + QLatin1Char('@') + server.hostAndPort() + c.path));
        EXPECT_EQ(TestFiles::contentOf(target), file);
        // The server's own refusal fails the download and says why (the server takes its time to
        // answer a wrong password: once is enough).
        const bool refusedToo = &c == &cases[0];
        if (refusedToo) {
            EXPECT_FALSE(get(QStringLiteral("ftp://") + c.userPart + QStringLiteral("x@") + server.hostAndPort() + c.path));
        }
        const QString received = QString::fromUtf8(TestFiles::contentOf(serverLog));
        // The server must see USER exactly as typed and CWD into pub, whichever way the path's
        // separators were typed.
        EXPECT_TRUE(received.contains(QStringLiteral("<- USER ") + c.user + QLatin1Char('\n'))) << qPrintable(received);
        EXPECT_TRUE(received.contains(QStringLiteral("<- CWD pub\n"))) << qPrintable(received);
        // The password text must appear neither in the server's log nor in the program's log.
        EXPECT_FALSE(received.contains(QStringLiteral("Secret9"))) << qPrintable(received);
        gSharedLogging().WriteActionsToLog();
        const QString logged = QString::fromUtf8(TestFiles::contentOf(gSharedLogging().CurrentLogFilename()));
        if (refusedToo) {
            EXPECT_TRUE(logged.contains(QStringLiteral(" failed: Access denied: 530 in DownloadFile"))) << qPrintable(logged);
        }
        EXPECT_FALSE(logged.contains(QStringLiteral("Secret9"))) << qPrintable(logged);
    }
    const QByteArray decoyReceived = TestFiles::contentOf(decoyLog);
    EXPECT_FALSE(decoyReceived.contains("<- ")) << decoyReceived.constData();
}

// A "%2F", "%3F", "%23", "%40" or "%3A" in the user part is a "/", "?", "#", "@" or ":" of the user
// name or password: decoded once, it stays theirs and goes to the host after the user part, never
// makes another host of a part of them. An FTP download (each "\" of its path a "/"), an FTP or HTTP
// page, an HTTP download and a proxy alike; the decoy server, named before the encoded "/", hears
// nothing.
TEST_F(TransferWrapperTest, AnEncodedDelimiterInTheUserPartStaysInTheUserNameOrPassword)
{
    QTemporaryDir ftpRoot;
    QTemporaryDir decoyRoot;
    for (QTemporaryDir *folder : {&ftpRoot, &decoyRoot, &root})
        QDir(folder->path()).mkpath(QStringLiteral("pub"));
    TestFiles::put(ftpRoot.filePath(QStringLiteral("pub/setup.exe")), file);
    // The decoy serves a different body under the same path, so a download taken from it would
    // fail the content check.
    TestFiles::put(decoyRoot.filePath(QStringLiteral("pub/setup.exe")), "the decoy's installer");
    TestFiles::put(root.filePath(QStringLiteral("pub/setup.exe")), file);
    const QString decoyLog = local.filePath(QStringLiteral("decoy.log"));
    LoopbackServer decoy;
    ASSERT_TRUE(decoy.startFtp(decoyRoot.path(), {}, {}, decoyLog));
    const QString decoyPort = QString::number(decoy.port());
    const struct {
        QString userPart, user, password;
    } cases[] = {
        {u"writer:Sec%2Fret9"_s, u"writer"_s, u"Sec/ret9"_s},
        {u"writer:Sec%3Fret9"_s, u"writer"_s, u"Sec?ret9"_s},
        {u"writer:Sec%23ret9"_s, u"writer"_s, u"Sec#ret9"_s},
        {u"writer:%2FSecret9"_s, u"writer"_s, u"/Secret9"_s},
        {u"wr%2Fi%3Ft%23er:Secret9"_s, u"wr/i?t#er"_s, u"Secret9"_s},
        {u"wr%40it%3Aer:p%40ss%3ASec%2Fret9"_s, u"wr@it:er"_s, u"p@ss:Sec/ret9"_s},
        {u"127.0.0.1:"_s + decoyPort + u"%2FSecret9"_s, u"127.0.0.1"_s, decoyPort + u"/Secret9"_s},
        {u"127.0.0.1%3A"_s + decoyPort + u"%2F:Secret9"_s, u"127.0.0.1:"_s + decoyPort + u"/"_s, u"Secret9"_s},
        {u"CORP\\writer:Sec%2Fret9"_s, u"CORP\\writer"_s, u"Sec/ret9"_s},
    };
    wrapper.ApplyProxy();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.userPart.toStdString());
        LoopbackServer server;
        // Each case's server log is named by its index, the pointer difference from the start of
        // cases.
        const QString serverLog = local.filePath(QString::number(&c - cases) + QStringLiteral(".log"));
        ASSERT_TRUE(server.startFtp(ftpRoot.path(), c.user, c.password, serverLog));
        const QString ftp = u"ftp://"_s + c.userPart + u'@' + server.hostAndPort();
        // Both separator forms of the path must reach the same file.
        for (const QString &path : {u"/pub/setup.exe"_s, u"\\pub\\setup.exe"_s}) {
            TestFiles::put(target, "an older file");
            EXPECT_TRUE(get(ftp + path)) << path.toStdString();
            EXPECT_EQ(TestFiles::contentOf(target), file) << path.toStdString();
        }
        EXPECT_EQ(wrapper.OpenURL(ftp + u"/pub/setup.exe"_s, false), gSharedHTML().ByteArrayToString(file));
        const QString received = QString::fromUtf8(TestFiles::contentOf(serverLog));
        // One login or more (curl may keep the connection), each as the user typed.
        EXPECT_TRUE(received.contains(u"<- USER "_s + c.user + u'\n')) << qPrintable(received);
        // Every USER line the server received must be the expected one: all USER lines counted
        // against the exact matches.
        EXPECT_EQ(received.count(u"<- USER "_s), received.count(u"<- USER "_s + c.user + u'\n')) << qPrintable(received);

        // The HTTP server repeats the request's headers: the host it was sent to, the credentials.
        const QString http = u"http://"_s + c.userPart + u'@' + this->http.hostAndPort();
        const QString headers = wrapper.OpenURL(http + u"/headers"_s, false);
        EXPECT_TRUE(headers.contains(u"Host: "_s + this->http.hostAndPort())) << qPrintable(headers);
        // For example "writer" and "Sec/ret9" must arrive as the Base64 of "writer:Sec/ret9",
        // decoded once and joined by a single colon.
        const QString basic = QString::fromLatin1((c.user + u':' + c.password).toUtf8().toBase64());
        EXPECT_TRUE(headers.contains(u"Authorization: Basic "_s + basic)) << qPrintable(headers);
        EXPECT_TRUE(get(http + u"/pub/setup.exe"_s));
        EXPECT_EQ(TestFiles::contentOf(target), file);

        // A proxy typed with the user part takes exactly these credentials.
        LoopbackServer proxy;
        // The checking proxy accepts only these credentials, given here only through the user part
        // of the ProxyServer setting.
        ASSERT_TRUE(proxy.startCheckingProxy(root.path(), c.user, c.password));
        gSHAREDSettings().sSet(u"ProxyType"_s, int16_t(2));
        gSHAREDSettings().sSet(u"ProxyServer"_s, c.userPart + u"@127.0.0.1"_s);
        gSHAREDSettings().sSet(u"ProxyPort"_s, QString::number(proxy.port()));
        wrapper.ApplyProxy();
        EXPECT_EQ(wrapper.OpenURL(url(u"/page.html"_s), false), gSharedHTML().ByteArrayToString(page));
        // Settings are cleared and applied again so the next case starts without a proxy.
        gSHAREDSettings().DeleteAllSettings();
        wrapper.ApplyProxy();
    }
    const QByteArray decoyReceived = TestFiles::contentOf(decoyLog);
    EXPECT_FALSE(decoyReceived.contains("<- ")) << decoyReceived.constData();
}

// Through an HTTP proxy an FTP address is an HTTP request on the wire: a refused reply is neither
// the download nor the page, and the log says why as for any refused reply.
TEST_F(TransferWrapperTest, FtpThroughAProxyThatRefusesIsNoDownloadAndTheLogSaysWhy)
{
    LoopbackServer proxy;
    // The proxy expects this user and password; ProxyUser is set once, and each case stores its
    // own password encrypted.
    ASSERT_TRUE(proxy.startCheckingProxy(root.path(), QStringLiteral("writer"), QStringLiteral("s3cret")));
    gSHAREDSettings().sSet(QStringLiteral("ProxyType"), int16_t(2));
    gSHAREDSettings().sSet(QStringLiteral("ProxyServer"), QStringLiteral("127.0.0.1"));
    gSHAREDSettings().sSet(QStringLiteral("ProxyPort"), QString::number(proxy.port()));
    gSHAREDSettings().sSet(QStringLiteral("ProxyUser"), QStringLiteral("writer"));
    // No FTP server listens there: the proxy alone answers.
    const QString ftpHost = QStringLiteral("ftp://127.0.0.1:") + QString::number(LoopbackServer::freePort());
    const struct {
        const char *name;
        QString password;
        QString path;
        QString reason; // empty: the proxy fetches the file
    } cases[] = {
        {"the proxy refuses", QStringLiteral("guessed"), QStringLiteral("/file.bin"),
         QStringLiteral("the proxy asked for authentication (407)")},
        {"the server refuses", QStringLiteral("s3cret"), QStringLiteral("/status/500/file.bin"),
         QStringLiteral("the server answered 500")},
        {"the proxy takes the password", QStringLiteral("s3cret"), QStringLiteral("/file.bin"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RedirectedLog log(local.filePath(QString::fromLatin1(c.name) + QStringLiteral(".txt")));
        gSHAREDSettings().sSet(QStringLiteral("ProxyPwd"), gSharedEncrypt().Encrypt(c.password));
        wrapper.ApplyProxy();
        const QString address = ftpHost + c.path;
        TestFiles::put(target, "an older file");
        // Each refused case must give no download, no file and an empty page, and the reason is
        // logged twice, once for GetFile and once for OpenURL; the accepted case logs no failure
        // at all.
        EXPECT_EQ(get(address), c.reason.isEmpty());
        EXPECT_EQ(TestFiles::contentOf(target), c.reason.isEmpty() ? file : QByteArray("<missing>"));
        EXPECT_EQ(wrapper.OpenURL(address, false), c.reason.isEmpty() ? gSharedHTML().ByteArrayToString(file) : QString());
        gSharedLogging().WriteActionsToLog();
        const QString logged = QString::fromUtf8(TestFiles::contentOf(gSharedLogging().CurrentLogFilename()));
        EXPECT_EQ(logged.count(QStringLiteral("Transfer of ") + address + QStringLiteral(" failed: ") + c.reason),
                  c.reason.isEmpty() ? 0 : 2)
            << qPrintable(logged);
    }
}

// What a writer may type as a user name and password, in every address a transfer takes (an
// installer's, a proxy's), reaches neither the log nor a status in any form: curl may read a part of
// them as the host or port and name it in its reason, or repeat the proxy field, URL-decoded,
// lower-cased or in the ASCII form of an international name. No run of three of their characters
// shows.
TEST_F(TransferWrapperTest, NoPartOfTheUserOrPasswordReachesTheLogOrAStatus)
{
    // printed lists what the typed text may turn into: a decoded "%69", an ASCII form of an
    // international name, or full-width letters folded to ASCII.
    struct Secret {
        QString user, password;
        QStringList printed; // what curl may make of them besides the typed text
    };
    // A password shaped like a port and a path, so "user:9137/Gm4xq" could read as a host, a port
    // and a path.
    const QString port = u"9137/Gm4xq"_s; // the password read as a port, the user name as the host
    const Secret secrets[] = {
        {u"kqvzm"_s, u"P@sqw0rd/7e9x"_s, {}},
        {u"kqvzm"_s, u"pa?ss#wd"_s, {}},
        {u"kqvzm"_s, u"zq@kvx:9137/wd"_s, {}},
        // A password that begins with a delimiter: "kqvzm:/" reads as a scheme.
        {u"kqvzm"_s, u"/Gm4xq"_s, {}},
        {u"kqvzm"_s, u"?Gm4xq"_s, {}},
        {u"kqvzm"_s, u"#Gm4xq"_s, {}},
        {u"kqvzm"_s, u"@Gm4xq"_s, {}},
        {u"kqvzm"_s, u":Gm4xq"_s, {}},
        {u"CORP\\wrzq"_s, u"/Gm4xq"_s, {}},
        {u"kqvzm"_s, u"#$%&*!"_s, {}},
        {u"kqvzm"_s, u"zq@wr%69tq/x"_s, {u"writq"_s}},
        {u"kqvzm"_s, u"p w@dqz/v"_s, {}},
        {u"kqvzm"_s, u"Pä@sqö/wv"_s, {u"xn--sq-gka"_s, u"xn--p-0fa"_s}},
        {u"kqvzm"_s, u"bs\\q@zvk/x"_s, {}},
        {u"usq/erzq"_s, u"Gm4xq"_s, {}},
        {u"bücherzq"_s, port, {u"xn--bcherzq-n2a"_s}},
        {u"bu\u0308cherzq"_s, port, {u"xn--bcherzq-n2a"_s}},
        {u"zq%69vek"_s, port, {u"zqivek"_s}},
        {u"CORP\\wrzq"_s, port, {}},
        {u"\uFF4B\uFF51\uFF56\uFF5A\uFF58"_s, port, {u"kqvzx"_s}},
        {u"Kq Vzx"_s, port, {}},
        {u"WrZQk"_s, port, {}},
        // Shapes where the host curl connects to is the one after the "@".
        {u"CORP\\wrzq"_s, u"Gm4xq"_s, {}},
        {u"Kq Vzx"_s, u"Zx%41q:Gm4x"_s, {u"ZxAq"_s}},
    };
    // A loopback address on a port where nothing listens; the FTP and proxy forms point there, so
    // those attempts fail.
    const QString closed = u"127.0.0.1:"_s + QString::number(LoopbackServer::freePort());
    const QStringList forms = {u"http://%1@"_s + http.hostAndPort() + u"/missing.bin"_s,
                               u"https://%1@"_s + http.hostAndPort() + u"/missing.bin"_s,
                               u"ftp://%1@"_s + closed + u"/pub/setup.exe"_s,
                               u"//%1@"_s + http.hostAndPort() + u"/missing.bin"_s,
                               u"http:///%1@"_s + http.hostAndPort() + u"/missing.bin"_s,
                               u"%1@"_s + http.hostAndPort() + u"/missing.bin"_s,
                               u"proxy %1@127.0.0.1"_s,
                               u"proxy http://%1@127.0.0.1"_s,
                               u"proxy socks5h://%1@127.0.0.1"_s};
    const QString log = gSharedLogging().CurrentLogFilename();
    for (const Secret &secret : secrets) {
        const QString credentials = secret.user + u':' + secret.password;
        for (const QString &form : forms) {
            const QString address = form.arg(credentials);
            SCOPED_TRACE(address.toStdString());
            gSHAREDSettings().DeleteAllSettings();
            // For a proxy form, the text after the six-character "proxy " prefix becomes the
            // server field, and the closed address supplies the port.
            if (address.startsWith(u"proxy "_s)) {
                gSHAREDSettings().sSet(u"ProxyType"_s, int16_t(2));
                gSHAREDSettings().sSet(u"ProxyServer"_s, address.mid(6));
                gSHAREDSettings().sSet(u"ProxyPort"_s, closed.section(u':', 1));
            }
            statuses.clear();
            // Only the log text written after this point is searched, together with the statuses
            // collected in this attempt.
            const qsizetype before = TestFiles::contentOf(log).size();
            wrapper.ApplyProxy();
            EXPECT_FALSE(get(address.startsWith(u"proxy "_s) ? url(u"/missing.bin"_s) : address));
            gSharedLogging().WriteActionsToLog();
            QString shown = QString::fromUtf8(TestFiles::contentOf(log).mid(before)) + statuses.join(u'\n');
            // A failure must have been reported at all, so the search below has text to look
            // through.
            ASSERT_TRUE(shown.contains(u" failed: "_s)) << shown.toStdString();
            // The servers' ports are no part of them.
            shown.replace(http.hostAndPort(), u"HTTP"_s).replace(closed, u"CLOSED"_s);
            // Every three-character window of the typed text and of its printed forms is searched
            // case-insensitively; "kqvzm" gives "kqv", "qvz" and "vzm".
            for (const QString &typed : QStringList{credentials} + secret.printed)
                for (qsizetype at = 0; at + 3 <= typed.size(); ++at)
                    EXPECT_FALSE(shown.contains(typed.mid(at, 3), Qt::CaseInsensitive))
                        << typed.mid(at, 3).toStdString() << " in\n" << shown.toStdString();
        }
    }
}

// Starts the test proxy after the base setup; useProxy stores proxy type 2 with the test proxy's
// port and user, encrypts the given password and applies the settings.
class TransferWrapperProxyTest : public TransferWrapperTest
{
protected:
    void SetUp() override
    {
        TransferWrapperTest::SetUp();
        ASSERT_TRUE(proxy.start());
    }

    void useProxy(const QString &server, const QString &password)
    {
        gSHAREDSettings().sSet(QStringLiteral("ProxyType"), int16_t(2));
        gSHAREDSettings().sSet(QStringLiteral("ProxyServer"), server);
        gSHAREDSettings().sSet(QStringLiteral("ProxyPort"), QString::number(proxy.server.port()));
        gSHAREDSettings().sSet(QStringLiteral("ProxyUser"), TestProxy::ProxyUser);
        gSHAREDSettings().sSet(QStringLiteral("ProxyPwd"), gSharedEncrypt().Encrypt(password));
        wrapper.ApplyProxy();
    }

    TestProxy proxy;
};

TEST_F(TransferWrapperProxyTest, StoredPasswordOpensTheProxyAndStaysOutOfTheLog)
{
    useProxy(QStringLiteral("127.0.0.1"), TestProxy::ProxyPassword);
    EXPECT_TRUE(get(url(QStringLiteral("/file.bin"))));
    EXPECT_EQ(TestFiles::contentOf(target), file);

    // A server typed with its user part is logged without it.
    useProxy(TestProxy::ProxyUser + QLatin1Char(':') + TestProxy::ProxyPassword + QStringLiteral("@127.0.0.1"),
             TestProxy::ProxyPassword);
    gSharedLogging().WriteActionsToLog();
    const QByteArray log = TestFiles::contentOf(gSharedLogging().CurrentLogFilename());
    EXPECT_EQ(log.count(("Proxy set to: 2 127.0.0.1:" + QString::number(proxy.server.port())).toUtf8()), 2) << log.constData();
    EXPECT_TRUE(log.contains("DBG: Proxy username/password set"));
    EXPECT_FALSE(log.contains(TestProxy::ProxyPassword.toUtf8())) << log.constData();
    EXPECT_FALSE(log.contains(TestProxy::ProxyUser.toUtf8())) << log.constData();
}

// The proxy's error page is neither the download nor the page.
TEST_F(TransferWrapperProxyTest, WrongPasswordGetsNoDownloadAndNoPage)
{
    // The proxy's refusal page must not be saved as the file or returned as the page.
    useProxy(QStringLiteral("127.0.0.1"), QStringLiteral("guessed"));
    EXPECT_FALSE(get(url(QStringLiteral("/file.bin"))));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(wrapper.OpenURL(url(QStringLiteral("/page.html")), false), QString());
}

TEST_F(TransferWrapperProxyTest, DirectConnectionPassesTheEnvironmentsProxyBy)
{
    // Proxy type 1 with http_proxy pointing at the test proxy; per the test's name, the
    // environment's proxy is passed by and the download still arrives whole.
    qputenv("http_proxy", ("http://" + proxy.server.hostAndPort()).toUtf8());
    gSHAREDSettings().sSet(QStringLiteral("ProxyType"), int16_t(1));
    wrapper.ApplyProxy();
    EXPECT_TRUE(get(url(QStringLiteral("/file.bin"))));
    EXPECT_EQ(TestFiles::contentOf(target), file);
}

}
