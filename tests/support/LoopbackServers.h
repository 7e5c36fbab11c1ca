#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Real servers on 127.0.0.1 for the transfer tests, each a child process that ends with the
// object: the HTTP fixture server, tinyproxy with BasicAuth and pyftpdlib.
class LoopbackServer
{
public:
    LoopbackServer() = default;
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;
    ~LoopbackServer();

    // Serves the files of root (see the fixture script for its paths); with selfSignedTls over
    // HTTPS with a certificate no authority signed, which every client refuses.
    bool startHttp(const QString &root, bool selfSignedTls = false);
    // The HTTP fixture server in the place of a proxy that asks for Basic credentials and takes
    // only exactly these, which may hold what tinyproxy's configuration cannot ("%", "@", ":",
    // "/"). What is asked for through it is served from root.
    bool startCheckingProxy(const QString &root, const QString &user, const QString &password);
    // A proxy that asks for the user and password; its configuration goes into folder.
    bool startProxy(const QString &folder, const QString &user, const QString &password);
    // Anonymous read-only FTP of root; with a user, that user and password alone log in. With a
    // command log, the server writes there every command it receives (a password as "******").
    bool startFtp(const QString &root, const QString &user = {}, const QString &password = {},
                  const QString &commandLog = {});

    quint16 port() const { return m_port; }
    // "127.0.0.1:port"
    QString hostAndPort() const;

    // A port nobody listens on at the moment.
    static quint16 freePort();

private:
    bool startFixtureServer(const QStringList &arguments);
    bool start(const QString &program, const QStringList &arguments, const QString &errorFile = {});
    bool waitUntilListening();

    QProcess m_process;
    quint16 m_port = 0;
};

// tinyproxy asking for ProxyUser and ProxyPassword. While it lives, no_proxy is unset; the
// environment's http_proxy is put back when it ends.
class TestProxy
{
public:
    static inline const QString ProxyUser = QStringLiteral("writer");
    static inline const QString ProxyPassword = QStringLiteral("s3cret-pw");

    TestProxy();
    ~TestProxy();
    TestProxy(const TestProxy &) = delete;
    TestProxy &operator=(const TestProxy &) = delete;

    bool start();
    LoopbackServer server;

private:
    QTemporaryDir m_folder;
    bool m_hadVariable;
    QByteArray m_savedVariable;
};
