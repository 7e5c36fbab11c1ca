#include "internet/Transfer.h"

#include "internet/FtpAddress.h"

#include "core/cSHAREDSettings.h"
#include "core/cSHAREDSubs.h"
#include "core/cSharedFileSubs.h"
#include "core/cSharedLogging.h"
#include "core/LoggedAddress.h"
#include "internet/cSharedDecrypt.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/SystemLocale.h"
#include "platform/runtime/VbConv.h"
#include "platform/runtime/VbError.h"
#include "platform/seams/Clock.h"
#include "platform/transfer/InetControl.h"
#include "platform/transfer/TransferWait.h"
#include "text/cSharedHTML.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <fcntl.h>

namespace {
const QString moduleTag = QStringLiteral("fSHAREDInternet");
const QString stateRoutine = QStringLiteral("inet1_StateChanged");
constexpr int chunkSize = 1024;
constexpr int tickLimit = 60;
constexpr double reportInterval = 0.25;
// The longest the body is read before the event loop gets its turn.
constexpr qint64 readSliceMs = 20;

// A plain decimal in the user's number format, rounded half to even to `decimals` places.
QString decimal(double value, int decimals = 0)
{
    const double scale = std::pow(10.0, decimals);
    return Vb::numberText(Vb::roundHalfEven(value * scale) / scale, SystemLocale::decimalPoint());
}

const QString failedText = QStringLiteral("Download failed. Please try again.");
}

Transfer::Transfer(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &Transfer::tick);
}

InetControl &Transfer::control()
{
    if (!m_control) {
        try {
            m_control = InetControl::create(this);
        } catch (const VbError &error) {
            if (error.number() == VbErr::ComponentNotCorrectlyRegistered)
                m_noControl = true;
            throw;
        }
        connect(m_control, &InetControl::StateChanged, this, &Transfer::stateChanged);
        connect(m_control, &InetControl::chunkReady, this, [this] {
            if (m_phase == Phase::Reading && !m_inRead)
                readChunks();
        });
    }
    return *m_control;
}

// A transfer asked for before the control was first used finds out here that it is missing,
// and ends at once instead of running into the time-out.
bool Transfer::controlMissing()
{
    if (!m_noControl && !m_control)
        ErrorTrap(QStringLiteral("Inet1"), moduleTag)([&] { control(); });
    return m_noControl;
}

bool Transfer::begin(Kind kind)
{
    if (running()) {
        // A handler of that cancel may delete this transfer.
        const QPointer<Transfer> alive(this);
        cancel();
        if (!alive)
            return false;
    }
    ++m_serial;
    m_kind = kind;
    m_phase = Phase::Requesting;
    m_ticks = 0;
    m_timer->start();
    m_expectedFilesize = 0;
    m_countedBytes = 0;
    m_limit = 0;
    m_tooLong = false;
    m_refusedWith = 0;
    return true;
}

// Every end of a transfer comes here once: the time-out stops, the target closes, the end's own
// status (if any) is raised, then finished.
void Transfer::end(Outcome::Kind kind, const QString &message, const std::optional<QString> &statusText)
{
    m_phase = Phase::Idle;
    m_timer->stop();
    if (m_target.isOpen())
        m_target.close();
    m_outcome = {kind, withoutCredentials(message), kind == Outcome::Failed ? m_refusedWith : 0};
    // The reason reaches the user only as a short status: the log keeps it whole.
    if (kind == Outcome::Failed)
        gSharedLogging().AddAction(QStringLiteral("Transfer of ") + LoggedAddress::of(m_currentUrl.trimmed())
                                       + QStringLiteral(" failed: ") + m_outcome.message,
                                   toFile() ? QStringLiteral("DownloadFile") : QStringLiteral("OpenURL"), moduleTag);
    const QPointer<Transfer> alive(this);
    if (statusText)
        emit status(withoutCredentials(*statusText));
    if (alive)
        emit finished(m_outcome);
}

// The control's reasons name the host and port as it read them, which may be part of a user name or
// password written into the address or the proxy.
QString Transfer::withoutCredentials(const QString &text) const
{
    const QString masked = LoggedAddress::inText(text, m_currentUrl.trimmed());
    return m_control ? LoggedAddress::inText(masked, m_control->Proxy()) : masked;
}

void Transfer::stopRequest(const QString &routine)
{
    m_timer->stop();
    ErrorTrap(routine, moduleTag)([&] { control().Cancel(); });
}

void Transfer::stopThenFail(const QString &routine, const QString &message)
{
    stopRequest(routine);
    fail(message);
}

void Transfer::cancel()
{
    stopRequest(QStringLiteral("Cancel"));
    end(Outcome::Cancelled);
}

void Transfer::cancelDownload()
{
    const QString routine = QStringLiteral("CancelDownload");
    stopRequest(routine);
    if (m_target.isOpen())
        m_target.close();
    ErrorTrap(routine, moduleTag)([&] {
        if (!m_targetFile.isEmpty() && gSharedFileSubs().FileExists(m_targetFile))
            gSharedFileSubs().EraseFile(m_targetFile);
    });
    fail(QStringLiteral("Download cancelled"));
}

QString Transfer::openUrl(const QString &url, bool showStatus)
{
    return openUrl(url, showStatus, 0).value_or(QString());
}

std::optional<QString> Transfer::openUrl(const QString &url, bool showStatus, qsizetype maxBytes)
{
    ErrorTrap trap(QStringLiteral("OpenURL"), moduleTag);
    m_currentUrl = url;
    if (controlMissing()) {
        emit noInternet();
        return QString();
    }
    suppressAllButErrors = showStatus ? 0 : -1;
    const QPointer<Transfer> alive(this);
    if (!begin(Kind::Page))
        return QString();
    const quint64 serial = m_serial;
    m_limit = maxBytes;
    m_receivedBytes.clear();
    m_wantSize = false;
    if (!m_proxyRefusal.isEmpty())
        fail(m_proxyRefusal);
    else if (!trap([&] { control().Execute(m_currentUrl.trimmed(), QStringLiteral("GET")); }))
        fail(failedText);
    // A handler run in the failure's report or in the wait may delete the transfer (its wrapper's
    // owner closing), or start another request, which cancelled this one.
    if (!alive || !TransferWait::until(this, [this, serial] { return !current(serial); }) || m_serial != serial)
        return QString();
    if (m_tooLong)
        return std::nullopt;
    if (m_outcome.kind != Outcome::Finished)
        return QString();
    return gSharedHTML().ByteArrayToString(m_receivedBytes);
}

void Transfer::downloadFile(const QString &url, const QString &fileName, bool wantSize)
{
    ErrorTrap trap(QStringLiteral("DownloadFile"), moduleTag);
    m_currentUrl = url;
    m_wantSize = wantSize;
    if (controlMissing()) {
        trap([&] { gSharedFileSubs().EraseFile(fileName); });
        const QPointer<Transfer> alive(this);
        end(Outcome::Finished);
        if (alive)
            emit noInternet();
        return;
    }
    if (!begin(m_currentUrl.left(3).toUpper() == QLatin1String("FTP") ? Kind::FtpDownload : Kind::Download))
        return;
    trap([&] {
        if (gSharedFileSubs().FileExists(fileName))
            gSharedFileSubs().EraseFile(fileName);
    });
    m_targetFile = fileName;
    trap([&] { control().setRequestTimeout(60); });
    if (!m_proxyRefusal.isEmpty()) {
        fail(m_proxyRefusal);
        return;
    }
    if (m_kind == Kind::FtpDownload) {
        downloadFtp();
        return;
    }
    if (!trap([&] { control().Execute(m_currentUrl.trimmed(), QStringLiteral("GET")); }))
        fail(failedText);
}

bool Transfer::getFile(const QString &url, const QString &fileName, bool getSize, bool suppressAllButDLAndErrors,
                       bool suppressAllButErrors, const std::function<void()> &whileRunning)
{
    ErrorTrap trap(QStringLiteral("GetFile"), QStringLiteral("cSHAREDInternet"));
    const auto step = [&](const std::function<void()> &statement) { trap.run(statement, &ErrorTrap::tightText); };
    // The wait, and every report before it, may outlive this object; the file to erase then must
    // not. A request started by a handler meanwhile cancels this download: its own outcome counts.
    const QString target = fileName;
    const QPointer<Transfer> alive(this);
    quint64 serial = 0;
    step([&] {
        this->suppressAllButDLAndErrors = suppressAllButDLAndErrors ? -1 : 0;
        this->suppressAllButErrors = suppressAllButErrors ? -1 : 0;
    });
    step([&] {
        if (connected())
            cancel();
    });
    if (alive)
        step([&] { downloadFile(url, target, getSize); });
    if (alive)
        serial = m_serial;
    // A download that ended inside the call needs no progress window: nothing would close it.
    if (alive && whileRunning && current(serial))
        step(whileRunning);
    const bool finished = alive && TransferWait::until(this, [this, serial] { return !current(serial); })
                          && m_serial == serial && m_outcome.kind == Outcome::Finished;
    if (!finished) {
        step([&] { gSharedFileSubs().EraseFile(target); });
        return false;
    }
    return true;
}

// The control queues the three commands and writes the file itself; the download is finished
// when its ResponseCompleted arrives.
void Transfer::downloadFtp()
{
    const std::optional<FtpAddress> address = FtpAddress::parse(m_currentUrl);
    if (!address) {
        fail(QStringLiteral("No address specified"));
        return;
    }
    ErrorTrap trap(QStringLiteral("DownloadFile"), moduleTag);
    trap([&] { control().Execute(address->server, QStringLiteral("CD ") + address->folder); });
    if (!trap([&] { control().Execute(address->server, QStringLiteral("GET ") + address->name, m_targetFile); })) {
        fail(failedText);
        return;
    }
    trap([&] { control().Execute(address->server, QStringLiteral("CLOSE")); });
}

bool Transfer::connected()
{
    bool executing = false;
    ErrorTrap(QStringLiteral("Connected"), moduleTag)([&] { executing = control().StillExecuting(); });
    return executing;
}

void Transfer::applyProxy()
{
    ErrorTrap trap(QStringLiteral("ApplyProxy"), moduleTag);
    m_proxyRefusal.clear();
    trap([&] {
        InetControl &inet = control();
        const int16_t type = Vb::CInt(gSHAREDSettings().sGet(QStringLiteral("ProxyType"), int16_t(1)));
        inet.setAccessType(type);
        inet.setUserName({});
        inet.setPassword({});
        if (type == InetControl::NamedProxy) {
            const QString server = gSHAREDSettings().sGet(QStringLiteral("ProxyServer"), QString()).toString();
            const QString port = gSHAREDSettings().sGet(QStringLiteral("ProxyPort"), QString()).toString();
            inet.setProxy(!server.isEmpty() && !port.isEmpty() ? server + QLatin1Char(':') + port : QString());
        } else if (type == InetControl::Direct) {
            inet.setProxy({});
        }
        gSharedLogging().AddAction(QStringLiteral("Proxy set to: ") + QString::number(inet.AccessType())
                                   + QLatin1Char(' ') + LoggedAddress::of(inet.Proxy()));
        if (type == InetControl::NamedProxy) {
            try {
                inet.setUserName(proxyUser());
                inet.setPassword(proxyPassword());
            } catch (const VbError &error) {
                // Refused credentials go out neither in part nor dropped: no transfer runs until
                // they are set anew.
                if (error.number() == InetControl::InvalidPropertyValue) {
                    inet.setUserName({});
                    inet.setPassword({});
                    m_proxyRefusal = error.description();
                }
                throw;
            }
            gSharedLogging().AddDebug(QStringLiteral("Proxy username/password set"));
        }
    });
}

QString Transfer::proxyUser()
{
    QString user;
    ErrorTrap(QStringLiteral("ProxyUser"), moduleTag)([&] {
        user = gSHAREDSettings().sGet(QStringLiteral("ProxyUser"), QString()).toString();
    });
    return user;
}

QString Transfer::proxyPassword()
{
    QString password;
    ErrorTrap(QStringLiteral("ProxyPassword"), moduleTag)([&] {
        password = gSharedDecrypt().Decrypt(gSHAREDSettings().sGet(QStringLiteral("ProxyPwd"), QString()).toString());
    });
    return password;
}

double Transfer::percentDone() const
{
    return Vb::roundHalfEven(double(m_countedBytes) / m_expectedFilesize * 100.0);
}

bool Transfer::reportDue() const
{
    return !m_lastReport || Clock::instance().monotonicSeconds() - *m_lastReport > reportInterval;
}

void Transfer::report(const QString &text, float percent)
{
    m_lastReport = Clock::instance().monotonicSeconds();
    const QPointer<Transfer> alive(this);
    emit status(text);
    if (alive)
        emit progress(percent, text);
}

void Transfer::tick()
{
    if (!running() || ++m_ticks <= tickLimit)
        return;
    stopThenFail(QStringLiteral("Timer1_Timer"), QStringLiteral("Transfer timed out"));
}

void Transfer::stateChanged(int state)
{
    ErrorTrap trap(stateRoutine, moduleTag);
    m_ticks = 0;
    // States of a transfer that has ended (a late disconnect) change the label only.
    const bool live = running();
    const quint64 serial = m_serial;
    const bool quiet = suppressAllButErrors != 0;
    const QPointer<Transfer> alive(this);
    const auto stateText = [&](const char *label, const char *statusText) {
        emit stateLabel(QLatin1String(label));
        if (alive && live && statusText && !quiet)
            emit status(QLatin1String(statusText));
        return alive && live && current(serial);
    };
    switch (state) {
    case InetControl::ResolvingHost: stateText("Resolving Host", "Resolving host"); break;
    case InetControl::HostResolved: stateText("Host Resolved", "Resolved host"); break;
    case InetControl::Connecting: stateText("Connecting", "Connecting"); break;
    case InetControl::Connected: stateText("Connected", "Connected"); break;
    case InetControl::Requesting: stateText("Requesting", nullptr); break;
    case InetControl::RequestSent: stateText("Request Sent", nullptr); break;
    case InetControl::ReceivingResponse:
        if (stateText("Receiving Response", nullptr))
            emit receiving();
        break;
    case InetControl::ResponseReceived:
        if (stateText("Response Received", nullptr))
            trap([&] { sizeStep(); });
        break;
    case InetControl::Disconnecting: stateText("Disconnecting", nullptr); break;
    case InetControl::Disconnected: stateText("Disconnected", nullptr); break;
    case InetControl::Error:
        if (stateText("Error", nullptr))
            errorStep();
        break;
    case InetControl::ResponseCompleted:
        if (stateText("Response Completed", nullptr))
            completionStep();
        break;
    default:
        if (stateText("Other response", nullptr))
            otherStateStep();
        break;
    }
}

void Transfer::sizeStep()
{
    if (m_expectedFilesize != 0)
        return;
    m_expectedFilesize = -1;
    if (m_wantSize) {
        const QString length = control().GetHeader(QStringLiteral("Content-Length"));
        if (!length.isEmpty())
            m_expectedFilesize = Vb::CLng(Variant(Vb::Val(length)));
    }
    emit stateLabel(QStringLiteral("File size: ") + QString::number(m_expectedFilesize));
}

void Transfer::errorStep()
{
    QString info;
    ErrorTrap(stateRoutine, moduleTag)([&] { info = control().ResponseInfo(); });
    end(Outcome::Failed, info, info);
}

// The body is read as it arrives; a response that declares no length, or a length of 0, is
// asked for once more without the size first.
void Transfer::completionStep()
{
    if (m_expectedFilesize == 0 && m_kind != Kind::FtpDownload && m_phase == Phase::Requesting) {
        // That request runs through the states from the start.
        m_phase = Phase::RequestingAgain;
        m_wantSize = false;
        try {
            control().Cancel();
            control().Execute(m_currentUrl.trimmed(), QStringLiteral("GET"));
        } catch (const VbError &error) {
            transferError(error);
        }
        return;
    }
    const quint64 serial = m_serial;
    const QPointer<Transfer> alive(this);
    // Receivers of the reports may pump, and a cancel or the time-out handled there has ended
    // the transfer and reported it, or the transfer is gone: nothing more is read or reported then.
    if (suppressAllButErrors == 0)
        emit status(QStringLiteral("Downloading"));
    if (!alive || !current(serial))
        return;

    // Only a successful reply is the page or the file: an error page is neither. Through an HTTP
    // proxy an FTP download is HTTP on the wire, with a status of its own.
    const int reply = control().ResponseCode();
    if (InetControl::refused(reply)) {
        refuse(reply);
        return;
    }
    if (m_kind == Kind::FtpDownload) {
        m_countedBytes = QFileInfo(m_targetFile).size();
        finish();
        return;
    }
    if (m_limit > 0) {
        const QString length = control().GetHeader(QStringLiteral("Content-Length"));
        if (!length.isEmpty() && Vb::Val(length) > double(m_limit)) {
            refuseTooLong();
            return;
        }
    }
    if (toFile()) {
        // A FIFO put at the target would hold the window until a reader came, and a device would
        // take the download: only a regular file is written.
        m_target.setFileName(m_targetFile);
        QString reason;
        if (!RegularFile::open(m_target, O_WRONLY | O_CREAT | O_TRUNC, &reason)) {
            cannotWrite(reason);
            return;
        }
    }
    m_phase = Phase::Reading;
    readChunks();
}

// Reads what has arrived, a slice at a time; chunkReady, or the next slice, goes on from here.
void Transfer::readChunks()
{
    m_inRead = true;
    const QPointer<Transfer> alive(this);
    const std::function<void()> next = readSlice();
    if (!alive)
        return;
    m_inRead = false;
    if (next)
        next();
}

// What comes after the slice: nothing when it waits for bytes or the transfer ended inside it.
std::function<void()> Transfer::readSlice()
{
    const quint64 serial = m_serial;
    const QPointer<Transfer> alive(this);
    const auto ended = [&] { return !alive || !current(serial); };
    const bool noProgress = suppressAllButErrors != 0 || suppressAllButDLAndErrors != 0;
    QElapsedTimer slice;
    slice.start();
    for (;;) {
        if (!control().canReadChunk(chunkSize))
            return {};
        if (slice.elapsed() >= readSliceMs) {
            return [this, serial] {
                QMetaObject::invokeMethod(
                    this,
                    [this, serial] {
                        if (current(serial) && m_phase == Phase::Reading && !m_inRead)
                            readChunks();
                    },
                    Qt::QueuedConnection);
            };
        }
        QByteArray chunk;
        try {
            chunk = control().GetChunk(chunkSize);
        } catch (const VbError &error) {
            if (ended())
                return {};
            return [this, error] { transferError(error); };
        }
        if (ended())
            return {};
        m_ticks = 0;
        if (toFile() && m_target.write(chunk) != chunk.size())
            return [this] { cannotWrite(m_target.errorString()); };
        if (!toFile())
            m_receivedBytes += chunk;
        m_countedBytes += chunk.size();
        if (m_limit > 0 && m_countedBytes > m_limit)
            return [this] { refuseTooLong(); };
        // The texts are built only for a report that the throttle lets through.
        if (!noProgress && reportDue()) {
            const double kb = m_countedBytes / 1024.0;
            if (m_expectedFilesize > 0) {
                const float percent = float(percentDone());
                if (m_wantSize)
                    report(decimal(kb) + QStringLiteral(" kb of ") + decimal(m_expectedFilesize / 1024.0)
                               + QStringLiteral(" kb (") + decimal(percent) + QStringLiteral("%)"),
                           percent);
                else
                    report(decimal(kb) + QStringLiteral(" kb downloaded"), 0);
            } else {
                report(QStringLiteral("Downloaded ") + decimal(kb, 2) + QStringLiteral("kb"), 100);
            }
        }
        if (ended())
            return {};
        if (chunk.isEmpty())
            break;
    }
    if (toFile() && (!m_target.flush() || (m_target.close(), m_target.error() != QFileDevice::NoError)))
        return [this] { cannotWrite(m_target.errorString()); };
    return [this] { finish(); };
}

void Transfer::finish()
{
    end(Outcome::Finished, {},
        QStringLiteral("Downloaded ") + decimal(m_countedBytes / 1024.0, 2) + QStringLiteral(" kb (100%)"));
}

void Transfer::refuse(int reply)
{
    m_refusedWith = reply;
    stopThenFail(stateRoutine, reply == 407 ? QStringLiteral("the proxy asked for authentication (407)")
                                            : QStringLiteral("the server answered ") + QString::number(reply));
}

// A bounded fetch whose reply shows to be longer than its bound ends at once, with nothing kept.
void Transfer::refuseTooLong()
{
    m_tooLong = true;
    m_receivedBytes.clear();
    stopThenFail(stateRoutine, QStringLiteral("The reply is too long"));
}

void Transfer::otherStateStep()
{
    if (suppressAllButErrors != 0 || suppressAllButDLAndErrors != 0)
        return;
    const QString downloaded = decimal(m_countedBytes / 1024.0, 2);
    if (m_expectedFilesize > 0) {
        emit status(QStringLiteral("File Size: ") + decimal(m_expectedFilesize / 1024.0, 2)
                    + QStringLiteral(" kb.  Downloaded ") + downloaded + QStringLiteral(" kb (") + decimal(percentDone())
                    + QStringLiteral("%)"));
    } else {
        emit status(QStringLiteral("Downloaded ") + downloaded + QStringLiteral("kb"));
    }
}

// A transfer error caught while handling a state ends the transfer at once.
void Transfer::transferError(const VbError &error)
{
    ErrorTrap::logAction(withoutCredentials(ErrorTrap::standardText(error)), stateRoutine, moduleTag);
    gSHAREDSubs().NormalMouse();
    stopThenFail(stateRoutine, error.number() == InetControl::RequestTimedOut
                                   ? QStringLiteral("Download timed out. Please try again.")
                                   : failedText);
}

void Transfer::cannotWrite(const QString &reason)
{
    stopThenFail(stateRoutine, QStringLiteral("Cannot write ") + m_targetFile + QStringLiteral(": ") + reason);
}
