#include "tests/support/LoopbackServers.h"
#include "tests/support/TestWait.h"

#include <QElapsedTimer>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// If this interpreter is absent, the process fails to start and the start call returns false.
const QString python = QStringLiteral("/usr/bin/python3");

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// True only when a TCP connect to the port succeeds.
bool listening(quint16 port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool connected = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}
}

LoopbackServer::~LoopbackServer()
{
    // Nothing to stop when the server never started or has already ended.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // The server gets five seconds to exit after terminate, then it is killed.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString LoopbackServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(m_port);
}

quint16 LoopbackServer::freePort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the kernel pick an unused port, which getsockname reads back; closing the socket
    // leaves that port for the server.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

bool LoopbackServer::startHttp(const QString &root, bool selfSignedTls)
{
    QStringList arguments{root};
    if (selfSignedTls)
        arguments << QStringLiteral("--tls");
    return startFixtureServer(arguments);
}

bool LoopbackServer::startCheckingProxy(const QString &root, const QString &user, const QString &password)
{
    return startFixtureServer({root, QStringLiteral("--proxy-auth"), user + QLatin1Char(':') + password});
}

bool LoopbackServer::startFixtureServer(const QStringList &arguments)
{
    m_process.setProgram(python);
    m_process.setArguments(QStringList{QStringLiteral(ZARNOTE_FIXTURES "/internet/http_server.py")} + arguments);
    // Standard error goes to the test's own, while standard output stays readable for the port
    // line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(TestWait::boundMs))
        return false;
    QElapsedTimer waited;
    waited.start();
    // Waits in steps of up to 100 ms for a whole line, stopping when the process ends or the bound
    // passes.
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running && waited.elapsed() < TestWait::boundMs)
        m_process.waitForReadyRead(100);
    const QByteArray line = m_process.readLine().trimmed();
    // The first line must read like "PORT 8123", and mid(5) then yields 8123; a number that does
    // not parse gives 0, which counts as failure.
    if (!line.startsWith("PORT "))
        return false;
    m_port = quint16(line.mid(5).toUInt());
    return m_port != 0;
}

bool LoopbackServer::startProxy(const QString &folder, const QString &user, const QString &password)
{
    m_port = freePort();
    const QString config = folder + QStringLiteral("/tinyproxy.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The proxy listens only on loopback, admits only loopback clients and demands the given user
    // and password.
    file.write("Port " + QByteArray::number(m_port) + "\n"
               "Listen 127.0.0.1\n"
               "Timeout 30\n"
               "MaxClients 20\n"
               "Allow 127.0.0.1\n"
               "LogLevel Critical\n"
               "BasicAuth " + user.toUtf8() + " " + password.toUtf8() + "\n");
    file.close();
    return start(QStringLiteral("tinyproxy"), {QStringLiteral("-d"), QStringLiteral("-c"), config});
}

bool LoopbackServer::startFtp(const QString &root, const QString &user, const QString &password,
                              const QString &commandLog)
{
    m_port = freePort();
    QStringList arguments{QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                          QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(m_port),
                          QStringLiteral("-d"), root};
    if (!user.isEmpty())
        arguments << QStringLiteral("-u") << user << QStringLiteral("-P") << password;
    // -D is passed only with a command log, and that file then receives the server's standard
    // error.
    if (!commandLog.isEmpty())
        arguments << QStringLiteral("-D");
    return start(python, arguments, commandLog);
}

bool LoopbackServer::start(const QString &program, const QStringList &arguments, const QString &errorFile)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(errorFile.isEmpty() ? QProcess::nullDevice() : errorFile);
    m_process.start();
    return m_process.waitForStarted(TestWait::boundMs) && waitUntilListening();
}

bool LoopbackServer::waitUntilListening()
{
    QElapsedTimer waited;
    waited.start();
    // Polls about every 50 ms until the port accepts, the process ends or the bound runs out.
    while (waited.elapsed() < TestWait::boundMs && m_process.state() == QProcess::Running) {
        if (listening(m_port))
            return true;
        // Wakes at once when the server ends (it could not bind the port, say) and takes note.
        m_process.waitForFinished(50);
    }
    return false;
}

TestProxy::TestProxy()
    : m_hadVariable(qEnvironmentVariableIsSet("http_proxy"))
    , m_savedVariable(qgetenv("http_proxy"))
{
    // Both spellings of no_proxy are cleared here, and the destructor does not restore them.
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
}

TestProxy::~TestProxy()
{
    // Restores the saved value, or unsets the variable when it was not set at the start.
    if (m_hadVariable)
        qputenv("http_proxy", m_savedVariable);
    else
        qunsetenv("http_proxy");
}

bool TestProxy::start()
{
    // False when the folder for the configuration is not valid.
    return m_folder.isValid() && server.startProxy(m_folder.path(), ProxyUser, ProxyPassword);
}
