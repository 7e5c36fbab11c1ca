#pragma once

#include "platform/transfer/InetControl.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

// The transfer control over libcurl's multi interface, driven on the window thread: a timer polls
// the transfer while one runs, each tick running libcurl for a few milliseconds at most, so the
// window never waits on the network. GetChunk reads what is held and, when it must wait, waits
// with the event loop turning.
//
// An HTTP response is ResponseCompleted once its headers are in; its body is then read with
// GetChunk. Body bytes that arrive before they are read are held up to a limit, then the
// transfer pauses until the reader catches up, so a large download never sits in memory whole.
class CurlInetControl final : public InetControl
{
    Q_OBJECT

public:
    explicit CurlInetControl(QObject *parent = nullptr);
    ~CurlInetControl() override;

    void Execute(const QString &url, const QString &operation, const QString &localPath = {}) override;
    QByteArray GetChunk(int size) override;
    bool canReadChunk(int size) const override;
    QString GetHeader(const QString &name) const override;
    int ResponseCode() const override { return m_responseCode; }
    QString ResponseInfo() const override { return m_responseInfo; }
    bool StillExecuting() const override { return m_easy != nullptr || !m_ftpQueue.isEmpty(); }
    void Cancel() override;

private:
    struct FtpCommand {
        QString verb;     // CD, GET or CLOSE
        QString argument; // the folder or the remote name
        QString localPath;
    };

    void startTransfer(const QByteArray &url);
    void setProxyCredentials();
    void runFtpQueue();
    void poll();
    void drive();
    void finish(CURLcode result);
    void endTransfer();
    void advanceTo(int state);
    void headersComplete();
    qsizetype unread() const { return m_body.size() - m_bodyRead; }
    bool receivingBody() const { return m_easy != nullptr && !m_ftpFile.isOpen(); }
    void resume();

    static size_t onWrite(char *data, size_t size, size_t count, void *self);
    static size_t onHeader(char *data, size_t size, size_t count, void *self);
    static int onPrereq(void *self, char *, char *, int, int);

    CURLM *m_multi = nullptr;
    CURL *m_easy = nullptr;
    curl_slist *m_proxyHeaders = nullptr; // the request's own Proxy-Authorization, when it has one
    QTimer m_poll;
    char m_errorText[CURL_ERROR_SIZE] = {};

    // The current request.
    int m_stage = 0;                 // the last of states 1 to 8 posted
    bool m_headersComplete = false;
    bool m_done = false;
    bool m_paused = false;
    CURLcode m_result = CURLE_OK;
    int m_responseCode = 0;
    QString m_responseInfo;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    qsizetype m_bodyRead = 0;
    qint64 m_arrived = 0; // body bytes received in all, to tell a reader that more came

    // The FTP session: its server (user, password, host and port), current folder, the commands
    // waiting and the file being written.
    QUrl m_ftpServer;
    QString m_ftpFolder = QStringLiteral("/");
    QList<FtpCommand> m_ftpQueue;
    QFile m_ftpFile;
    QString m_ftpTarget; // the path of m_ftpFile, which keeps none once open
    bool m_ftpWriteFailed = false;
};
