#include "platform/transfer/CurlInetControl.h"

#include "platform/runtime/RegularFile.h"
#include "platform/runtime/VbError.h"
#include "platform/transfer/TransferWait.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

#include <fcntl.h>

namespace {
// Body bytes held for the reader before the transfer pauses.
constexpr qsizetype heldLimit = 1 << 20;
constexpr long receiveBuffer = 128 * 1024;
constexpr int pollInterval = 5;
constexpr qint64 tickBudgetMs = 10;
// Bytes a second below which a transfer counts as stalled once it has gone on so for the whole
// request time-out: a server that trickles a byte now and then cannot hold a request for ever.
constexpr long stalledBelow = 128;

const QString source = QStringLiteral("Inet");

bool isFtpAddress(const QUrl &address)
{
    return address.scheme().compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0;
}

// Whether URL-decoding changes the text, once or any number of times.
bool decodingChanges(const QString &text)
{
    static const QRegularExpression escape(QStringLiteral("%[0-9A-Fa-f]{2}"));
    return text.contains(escape);
}
}

CurlInetControl::CurlInetControl(QObject *parent)
    : InetControl(parent)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);
    m_multi = curl_multi_init();
    m_poll.setInterval(pollInterval);
    connect(&m_poll, &QTimer::timeout, this, &CurlInetControl::poll);
}

CurlInetControl::~CurlInetControl()
{
    Cancel();
    curl_multi_cleanup(m_multi);
}

void CurlInetControl::Execute(const QString &url, const QString &operation, const QString &localPath)
{
    const QString op = operation.trimmed();
    const qsizetype blank = op.indexOf(QLatin1Char(' '));
    const QString verb = (blank < 0 ? op : op.left(blank)).toUpper();
    const QString argument = blank < 0 ? QString() : op.mid(blank + 1).trimmed();
    const QUrl address(url.trimmed(), QUrl::TolerantMode);

    const bool ftpCommand = isFtpAddress(address)
                            && (verb == QLatin1String("CD") || verb == QLatin1String("CLOSE")
                                || (verb == QLatin1String("GET") && !argument.isEmpty()));
    if (ftpCommand) {
        // Kept as parsed, user name, password and host each in its place: a decoded "/" of a
        // password must not make a host of the user name.
        const QUrl server = address.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
        const bool sameSession = server == m_ftpServer;
        if (StillExecuting() && !(sameSession && (m_ftpFile.isOpen() || !m_ftpQueue.isEmpty())))
            throw VbError(StillExecutingLastRequest, source, QStringLiteral("Still executing last request"));
        if (!sameSession) {
            m_ftpServer = server;
            m_ftpFolder = QStringLiteral("/");
        }
        m_ftpQueue.append({verb, argument, localPath});
        runFtpQueue();
        return;
    }
    if (verb != QLatin1String("GET") || !argument.isEmpty())
        throw VbError(VbErr::InvalidProcedureCall, source, QStringLiteral("Unknown operation ") + verb);
    if (StillExecuting())
        throw VbError(StillExecutingLastRequest, source, QStringLiteral("Still executing last request"));
    startTransfer(address.scheme().isEmpty() ? url.trimmed().toUtf8() : address.toEncoded());
}

void CurlInetControl::runFtpQueue()
{
    while (!m_easy && !m_ftpQueue.isEmpty()) {
        const FtpCommand command = m_ftpQueue.takeFirst();
        if (command.verb == QLatin1String("CD")) {
            QString folder = command.argument.startsWith(QLatin1Char('/')) ? command.argument
                                                                           : m_ftpFolder + command.argument;
            if (!folder.endsWith(QLatin1Char('/')))
                folder += QLatin1Char('/');
            m_ftpFolder = folder;
        } else if (command.verb == QLatin1String("CLOSE")) {
            postState(Disconnecting);
            postState(Disconnected);
            m_ftpServer.clear();
            m_ftpFolder = QStringLiteral("/");
        } else {
            // Only a regular file takes the download: a FIFO would hold the window until a reader
            // came, a device would swallow it.
            m_ftpFile.setFileName(command.localPath);
            m_ftpTarget = command.localPath;
            m_ftpWriteFailed = false;
            QString reason;
            if (!RegularFile::open(m_ftpFile, O_WRONLY | O_CREAT | O_TRUNC, &reason)) {
                m_responseInfo = QStringLiteral("Cannot write ") + command.localPath + QStringLiteral(": ") + reason;
                postState(Error);
                continue;
            }
            QUrl remote = m_ftpServer;
            remote.setPath(m_ftpFolder + command.argument);
            startTransfer(remote.toEncoded());
        }
    }
}

void CurlInetControl::startTransfer(const QByteArray &url)
{
    m_stage = 0;
    m_headersComplete = false;
    m_done = false;
    m_paused = false;
    m_result = CURLE_OK;
    m_responseCode = 0;
    m_responseInfo.clear();
    m_headers.clear();
    m_body.clear();
    m_bodyRead = 0;
    m_arrived = 0;
    m_errorText[0] = '\0';

    m_easy = curl_easy_init();
    curl_easy_setopt(m_easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorText);
    curl_easy_setopt(m_easy, CURLOPT_BUFFERSIZE, receiveBuffer);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CurlInetControl::onWrite);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &CurlInetControl::onHeader);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_PREREQFUNCTION, &CurlInetControl::onPrereq);
    curl_easy_setopt(m_easy, CURLOPT_PREREQDATA, this);
    if (RequestTimeout() > 0) {
        curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT, long(RequestTimeout()));
        // A trickle for the whole time-out ends the request; a transfer paused for its reader is
        // not measured.
        curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, stalledBelow);
        curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, long(RequestTimeout()));
    }

    switch (AccessType()) {
    case Direct:
        curl_easy_setopt(m_easy, CURLOPT_PROXY, "");
        break;
    case NamedProxy:
        curl_easy_setopt(m_easy, CURLOPT_PROXY, Proxy().toUtf8().constData());
        setProxyCredentials();
        break;
    default:
        break; // curl reads the environment's proxy settings
    }

    curl_multi_add_handle(m_multi, m_easy);
    advanceTo(ResolvingHost);
    // Starts resolving and connecting now, so the request is on its way while the caller waits.
    drive();
    m_poll.start();
}

// libcurl URL-decodes the proxy user name and password it is given, once for every request of a
// transfer (a proxy's 407 and a redirect make more than one), so a "%" and two hex digits in them
// never reach the proxy as typed. Those go in a Basic Proxy-Authorization of our own, which
// libcurl sends as it stands; any others get the scheme the proxy asks for.
void CurlInetControl::setProxyCredentials()
{
    if (UserName().isEmpty() && Password().isEmpty())
        return;
    if (!decodingChanges(UserName()) && !decodingChanges(Password())) {
        curl_easy_setopt(m_easy, CURLOPT_PROXYUSERNAME, UserName().toUtf8().constData());
        curl_easy_setopt(m_easy, CURLOPT_PROXYPASSWORD, Password().toUtf8().constData());
        curl_easy_setopt(m_easy, CURLOPT_PROXYAUTH, long(CURLAUTH_ANY));
        return;
    }
    const QByteArray header = "Proxy-Authorization: Basic " + (UserName() + u':' + Password()).toUtf8().toBase64();
    m_proxyHeaders = curl_slist_append(nullptr, header.constData());
    curl_easy_setopt(m_easy, CURLOPT_PROXYHEADER, m_proxyHeaders);
    curl_easy_setopt(m_easy, CURLOPT_HEADEROPT, long(CURLHEADER_SEPARATE));
}

// Each tick lets the transfer run for a moment, so that a tick moves a request through its round
// trips instead of one socket event at a time; the window thread is never held longer.
void CurlInetControl::poll()
{
    const qint64 arrivedBefore = m_arrived;
    const bool wasReceiving = receivingBody() && m_headersComplete;
    QElapsedTimer ran;
    ran.start();
    drive();
    while (m_easy && !m_paused && ran.elapsed() < tickBudgetMs) {
        int ready = 0;
        curl_multi_poll(m_multi, nullptr, 0, int(tickBudgetMs - ran.elapsed()), &ready);
        drive();
    }
    if (!StillExecuting())
        m_poll.stop();
    // Last: the reader may cancel, or delete the control, when it hears of it.
    if (m_arrived != arrivedBefore || (wasReceiving && !receivingBody()))
        emit chunkReady();
}

void CurlInetControl::drive()
{
    int running = 0;
    curl_multi_perform(m_multi, &running);
    if (m_easy && m_stage < Connected) {
        curl_off_t resolved = 0;
        curl_off_t connected = 0;
        curl_easy_getinfo(m_easy, CURLINFO_NAMELOOKUP_TIME_T, &resolved);
        curl_easy_getinfo(m_easy, CURLINFO_CONNECT_TIME_T, &connected);
        if (connected > 0)
            advanceTo(Connected);
        else if (resolved > 0)
            advanceTo(Connecting);
    }
    int queued = 0;
    while (CURLMsg *message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy)
            finish(message->data.result);
    }
}

void CurlInetControl::finish(CURLcode result)
{
    m_done = true;
    m_result = result;
    if (result != CURLE_OK)
        m_responseInfo = QString::fromUtf8(m_errorText[0] ? m_errorText : curl_easy_strerror(result));

    if (!m_ftpFile.isOpen()) {
        endTransfer();
        if (result == CURLE_OK && !m_headersComplete)
            headersComplete();
        else if (result != CURLE_OK && !m_headersComplete)
            postState(Error);
        // An error after the headers reaches the reader through GetChunk.
        return;
    }

    curl_off_t size = 0;
    curl_easy_getinfo(m_easy, CURLINFO_SIZE_DOWNLOAD_T, &size);
    endTransfer();
    bool written = !m_ftpWriteFailed && m_ftpFile.flush();
    m_ftpFile.close();
    written = written && m_ftpFile.error() == QFileDevice::NoError;
    if (!written)
        m_responseInfo = QStringLiteral("Cannot write ") + m_ftpTarget + QStringLiteral(": ")
                         + m_ftpFile.errorString();
    if (result == CURLE_OK && written) {
        m_headers = {{QByteArrayLiteral("Content-Length"), QByteArray::number(qint64(size))}};
        advanceTo(ResponseReceived);
        postState(ResponseCompleted);
    } else {
        postState(Error);
    }
    runFtpQueue();
}

void CurlInetControl::endTransfer()
{
    if (!m_easy)
        return;
    curl_multi_remove_handle(m_multi, m_easy);
    curl_easy_cleanup(m_easy);
    m_easy = nullptr;
    curl_slist_free_all(m_proxyHeaders);
    m_proxyHeaders = nullptr;
    m_paused = false;
}

void CurlInetControl::advanceTo(int state)
{
    for (int next = m_stage + 1; next <= state; ++next)
        postState(next);
    m_stage = std::max(m_stage, state);
}

void CurlInetControl::headersComplete()
{
    m_headersComplete = true;
    advanceTo(ResponseReceived);
    postState(ResponseCompleted);
}

void CurlInetControl::resume()
{
    if (m_paused) {
        m_paused = false;
        curl_easy_pause(m_easy, CURLPAUSE_CONT);
    }
}

bool CurlInetControl::canReadChunk(int size) const
{
    return size <= 0 || unread() >= size || !receivingBody();
}

QByteArray CurlInetControl::GetChunk(int size)
{
    if (size <= 0)
        return {};
    // Tops the held bytes up while half of them are still unread, so the reader rarely waits.
    if (receivingBody() && unread() < heldLimit / 2) {
        resume();
        drive();
    }
    if (!canReadChunk(size)) {
        resume();
        // The poll drives the transfer meanwhile; a handler run in the wait may delete the control.
        if (!TransferWait::until(this, [this, size] { return canReadChunk(size); }))
            throw VbError(TransferFailed, source, QStringLiteral("Request cancelled"));
    }
    const qsizetype count = std::min<qsizetype>(size, unread());
    if (count == 0) {
        if (m_done && m_result != CURLE_OK)
            throw VbError(m_result == CURLE_OPERATION_TIMEDOUT ? RequestTimedOut : TransferFailed, source,
                          m_responseInfo);
        return {};
    }
    QByteArray chunk(m_body.constData() + m_bodyRead, count);
    m_bodyRead += count;
    if (m_bodyRead == m_body.size()) {
        m_body.truncate(0);
        m_bodyRead = 0;
    }
    return chunk;
}

QString CurlInetControl::GetHeader(const QString &name) const
{
    const QByteArray wanted = name.toLatin1();
    for (const auto &[header, value] : m_headers) {
        if (header.compare(wanted, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(value);
    }
    return {};
}

void CurlInetControl::Cancel()
{
    dropPostedStates();
    endTransfer();
    if (m_ftpFile.isOpen())
        m_ftpFile.close();
    m_ftpQueue.clear();
    m_ftpServer.clear();
    m_ftpFolder = QStringLiteral("/");
    // Bytes dropped unread make the body incomplete: the reader hears of the cancel, not of an end.
    const bool dropsBytes = unread() > 0;
    m_body.clear();
    m_bodyRead = 0;
    if (!m_done || dropsBytes) {
        m_done = true;
        m_result = CURLE_ABORTED_BY_CALLBACK;
        m_responseInfo = QStringLiteral("Request cancelled");
    }
    m_poll.stop();
}

size_t CurlInetControl::onWrite(char *data, size_t size, size_t count, void *self)
{
    auto *control = static_cast<CurlInetControl *>(self);
    const size_t bytes = size * count;
    if (control->m_ftpFile.isOpen()) {
        control->advanceTo(ReceivingResponse);
        // Through an HTTP proxy the reply has a status: a refusal's page is not the file.
        if (refused(control->m_responseCode))
            return bytes;
        if (control->m_ftpFile.write(data, qint64(bytes)) != qint64(bytes)) {
            control->m_ftpWriteFailed = true;
            return 0;
        }
        return bytes;
    }
    if (!control->m_headersComplete)
        control->headersComplete();
    if (control->unread() >= heldLimit) {
        control->m_paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (control->m_bodyRead > 0 && control->m_bodyRead >= control->m_body.size() / 2) {
        control->m_body.remove(0, control->m_bodyRead);
        control->m_bodyRead = 0;
    }
    control->m_body.append(data, qsizetype(bytes));
    control->m_arrived += qint64(bytes);
    return bytes;
}

size_t CurlInetControl::onHeader(char *data, size_t size, size_t count, void *self)
{
    auto *control = static_cast<CurlInetControl *>(self);
    const size_t bytes = size * count;
    const QByteArray line = QByteArray(data, qsizetype(bytes)).trimmed();
    if (line.startsWith("HTTP/")) {
        // A new response (after a redirect or a proxy's tunnel answer) replaces the headers.
        control->m_headers.clear();
        const QList<QByteArray> parts = line.split(' ');
        control->m_responseCode = parts.size() > 1 ? parts.at(1).toInt() : 0;
        control->advanceTo(ReceivingResponse);
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        control->m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return bytes;
}

int CurlInetControl::onPrereq(void *self, char *, char *, int, int)
{
    static_cast<CurlInetControl *>(self)->advanceTo(RequestSent);
    return CURL_PREREQFUNC_OK;
}
