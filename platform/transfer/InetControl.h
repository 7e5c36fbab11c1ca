#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

// The internet transfer control: asynchronous HTTP GET and FTP commands whose progress arrives
// as StateChanged events, chunked reads of the response body, its headers, the text of the last
// error, a busy flag and cancel. States are always delivered through the event loop, never from
// inside the call that caused them, and a cancel drops the states still waiting for delivery.
//
// Only http, https and ftp addresses are fetched; redirects are followed to http and https only.
// Credentials go to the proxy only (access type NamedProxy), never into an address.
class InetControl : public QObject
{
    Q_OBJECT

public:
    enum State {
        ResolvingHost = 1,
        HostResolved = 2,
        Connecting = 3,
        Connected = 4,
        Requesting = 5,
        RequestSent = 6,
        ReceivingResponse = 7,
        ResponseReceived = 8,
        Disconnecting = 9,
        Disconnected = 10,
        Error = 11,
        ResponseCompleted = 12,
    };

    enum Access { SystemProxy = 0, Direct = 1, NamedProxy = 2 };

    // Error numbers the control raises.
    static constexpr int RequestTimedOut = 35761;
    static constexpr int StillExecutingLastRequest = 35764;
    static constexpr int TransferFailed = 35760;
    static constexpr int InvalidPropertyValue = 380;

    explicit InetControl(QObject *parent = nullptr);

    int32_t AccessType() const { return m_accessType; }
    void setAccessType(int32_t accessType); // 380 outside 0 to 2
    const QString &Proxy() const { return m_proxy; }
    void setProxy(const QString &proxy) { m_proxy = proxy; }
    // The proxy's credentials. A CR or LF, which would end the header line that carries them,
    // raises 380 and leaves the value as it was.
    const QString &UserName() const { return m_userName; }
    void setUserName(const QString &userName);
    const QString &Password() const { return m_password; }
    void setPassword(const QString &password);
    // Seconds a request may take to connect, and to go on at a trickle (a stalled transfer),
    // before it fails; 0 waits for ever.
    int32_t RequestTimeout() const { return m_requestTimeout; }
    void setRequestTimeout(int32_t seconds) { m_requestTimeout = seconds; }

    // "GET" fetches the address. On an "ftp://host" address the commands "CD folder",
    // "GET remote-name" with the local path as the third argument, and "CLOSE" are queued and run
    // in order; the file is complete on disk before its ResponseCompleted. Anything else while a
    // request runs raises 35764.
    virtual void Execute(const QString &url, const QString &operation, const QString &localPath = {}) = 0;
    // The next at most `size` bytes of the body; empty when none are left. Waits for bytes still
    // on their way (the event loop turns meanwhile); raises 35761 when the transfer stalled or
    // timed out, 35760 when it broke off.
    virtual QByteArray GetChunk(int size) = 0;
    // Whether GetChunk(size) returns without waiting. A reader that finds it false goes on when
    // chunkReady arrives.
    virtual bool canReadChunk(int size) const
    {
        Q_UNUSED(size);
        return true;
    }
    // A header of the last response, without regard to case; "" when absent.
    virtual QString GetHeader(const QString &name) const = 0;
    // The HTTP status of the last response; 0 before one arrived and for FTP spoken to the server
    // itself. An FTP download through an HTTP proxy has one, and a refusal writes nothing to the file.
    virtual int ResponseCode() const = 0;
    // A status outside 200-299: the reply is an error page, neither the page nor the file.
    static bool refused(int responseCode)
    {
        return responseCode != 0 && (responseCode < 200 || responseCode > 299);
    }
    virtual QString ResponseInfo() const = 0;
    virtual bool StillExecuting() const = 0;
    virtual void Cancel() = 0;

    // Creates the program's control. Error 339 when the control is missing.
    static InetControl *create(QObject *parent = nullptr);
    // Tests install a factory (a scripted control, or one that raises 339); an empty one
    // restores the real control.
    using Factory = std::function<InetControl *(QObject *parent)>;
    static void setFactory(Factory factory);

signals:
    void StateChanged(int State);
    // Body bytes arrived, or the body ended: GetChunk may no longer have to wait.
    void chunkReady();

protected:
    // Queues a state for delivery by the event loop.
    void postState(int state);
    // States queued and not yet delivered are never delivered.
    void dropPostedStates() { ++m_serial; }

private:
    static void refuseLineBreaks(const QString &credential);

    int32_t m_accessType = SystemProxy;
    QString m_proxy;
    QString m_userName;
    QString m_password;
    int32_t m_requestTimeout = 60;
    quint64 m_serial = 0;
};
