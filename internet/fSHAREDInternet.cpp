#include "internet/fSHAREDInternet.h"

#include "core/cSHAREDDelay.h"
#include "core/cSHAREDSettings.h"
#include "core/cSHAREDSubs.h"
#include "core/cSharedFileSubs.h"
#include "core/cSharedLogging.h"
#include "text/cSharedHTML.h"
#include "internet/cSharedDecrypt.h"
#include "platform/seams/Clock.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/forms/FormBuilder.h"
#include "platform/forms/FormsRegistry.h"
#include "platform/transfer/InetControl.h"
#include "platform/seams/MessagePump.h"
#include "platform/runtime/SystemLocale.h"
#include "platform/runtime/VbConv.h"
#include "platform/runtime/VbError.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using FormBuilder::place;

namespace {
const QString moduleTag = QStringLiteral("fSHAREDInternet");
constexpr int chunkSize = 1024;
constexpr int tickLimit = 60;
constexpr double reportInterval = 0.25;

QLabel *centredLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

// A plain decimal in the user's number format, rounded half to even to `decimals` places.
QString decimal(double value, int decimals = 0)
{
    const double scale = std::pow(10.0, decimals);
    return Vb::numberText(Vb::roundHalfEven(value * scale) / scale, SystemLocale::decimalPoint());
}

// The proxy as the log may show it: any "user:password@" taken out.
QString withoutUserInfo(const QString &proxy)
{
    const qsizetype at = proxy.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return proxy;
    const qsizetype schemeEnd = proxy.indexOf(QStringLiteral("://"));
    const QString scheme = schemeEnd >= 0 && schemeEnd < at ? proxy.left(schemeEnd + 3) : QString();
    return scheme + proxy.mid(at + 1);
}
}

fSHAREDInternet::fSHAREDInternet(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fSHAREDInternet"));
    setWindowTitle(QStringLiteral("Internet"));
    FormBuilder::designSize(this, 4440, 1752);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &fSHAREDInternet::Timer1_Timer);

    cmdStop = new QPushButton(QStringLiteral("Stop"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    place(cmdStop, 3120, 1320, 1215, 375);
    connect(cmdStop, &QPushButton::clicked, this, &fSHAREDInternet::cmdStop_Click);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(Frame1, 60, 60, 4335, 675);
    lblFile = centredLabel(Frame1, "lblFile");
    place(lblFile, 60, 240, 4215, 315);
    lblProgress = centredLabel(this, "lblProgress");
    place(lblProgress, 60, 840, 4275, 315);
    FormBuilder::fitTexts(this);

    FormsRegistry::add(this);
    setWindowState(Qt::WindowMinimized);
}

fSHAREDInternet::~fSHAREDInternet()
{
    FormsRegistry::remove(this);
}

InetControl &fSHAREDInternet::Inet1()
{
    if (!m_inet) {
        try {
            m_inet = InetControl::create(this);
        } catch (const VbError &error) {
            if (error.number() == VbErr::ComponentNotCorrectlyRegistered)
                bNoControl = true;
            throw;
        }
        connect(m_inet, &InetControl::StateChanged, this, &fSHAREDInternet::Inet1_StateChanged);
    }
    return *m_inet;
}

// A transfer asked for before the control was first used finds out here that it is missing,
// and ends at once instead of running into the time-out.
bool fSHAREDInternet::controlMissing()
{
    if (!bNoControl && !m_inet)
        ErrorTrap(QStringLiteral("Inet1"), moduleTag)([&] { Inet1(); });
    return bNoControl;
}

void fSHAREDInternet::startTransfer()
{
    iTicks = 0;
    Timer1->start();
    m_expectedFilesize = 0;
    m_countedBytes = 0;
    bDone = false;
    bFtp = false;
    bGotAgain = false;
}

void fSHAREDInternet::Cancel()
{
    ErrorTrap trap(QStringLiteral("Cancel"), moduleTag);
    trap([&] { Inet1().Cancel(); });
    bDone = true;
    Timer1->stop();
    emit Progress(0, QStringLiteral("Download cancelled"));
    emit DownloadCancelled();
}

QString fSHAREDInternet::OpenURL(const QString &sUrl, bool ShowStatus)
{
    ErrorTrap trap(QStringLiteral("OpenURL"), moduleTag);
    sCurrentURL = sUrl;
    if (controlMissing()) {
        bDone = true;
        emit NoInternet();
        return {};
    }
    SuppressAllButErrors = ShowStatus ? 0 : -1;
    startTransfer();
    m_receivedBytes.clear();
    bToFile = false;
    bWantSize = false;
    if (!trap([&] { Inet1().Execute(sCurrentURL.trimmed(), QStringLiteral("GET")); }))
        failTransfer(QStringLiteral("Download failed. Please try again."));
    // A handler run by the pump may delete the form (its wrapper's owner closing).
    const QPointer<fSHAREDInternet> alive(this);
    while (alive && Timer1->isActive() && !bDone) {
        gSHAREDDelay().RegularDoEvents();
        gSHAREDDelay().Sleep(100);
    }
    if (!alive)
        return {};
    return gSharedHTML().ByteArrayToString(m_receivedBytes);
}

void fSHAREDInternet::CancelDownload()
{
    ErrorTrap trap(QStringLiteral("CancelDownload"), moduleTag);
    Timer1->stop();
    trap([&] { Inet1().Cancel(); });
    bDone = true;
    trap([&] {
        if (!sTargetFile.isEmpty() && gSharedFileSubs().FileExists(sTargetFile))
            gSharedFileSubs().EraseFile(sTargetFile);
    });
    emit DownloadError(QStringLiteral("Download cancelled"));
}

void fSHAREDInternet::DownloadFile(const QString &sUrl, const QString &Filename, bool bGetSize)
{
    ErrorTrap trap(QStringLiteral("DownloadFile"), moduleTag);
    sCurrentURL = sUrl;
    bWantSize = bGetSize;
    if (controlMissing()) {
        trap([&] { gSharedFileSubs().EraseFile(Filename); });
        bDone = true;
        emit DownloadFinished();
        emit NoInternet();
        return;
    }
    lblFile->setText(Filename);
    startTransfer();
    bToFile = true;
    trap([&] {
        if (gSharedFileSubs().FileExists(Filename))
            gSharedFileSubs().EraseFile(Filename);
    });
    sTargetFile = Filename;
    trap([&] { Inet1().setRequestTimeout(60); });
    if (sCurrentURL.left(3).toUpper() == QLatin1String("FTP")) {
        bFtp = true;
        downloadFtp();
        return;
    }
    if (!trap([&] { Inet1().Execute(sCurrentURL.trimmed(), QStringLiteral("GET")); }))
        failTransfer(QStringLiteral("Download failed. Please try again."));
}

// ftp.server1/pub/a.zip and ftp://ftp.server1/pub/a.zip: the host, then the remote folder and
// name. The control queues the three commands and writes the file itself; the download is
// finished when its ResponseCompleted arrives.
void fSHAREDInternet::downloadFtp()
{
    ErrorTrap trap(QStringLiteral("DownloadFile"), moduleTag);
    QString url = sCurrentURL;
    url.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString host;
    qsizetype p = -1;
    if (url.left(4).toUpper() == QLatin1String("FTP.")) {
        p = url.indexOf(QLatin1Char('/'));
        host = p < 0 ? url : url.left(p);
    } else {
        const qsizetype first = url.indexOf(QLatin1Char('/'));
        if (first >= 0) {
            p = url.indexOf(QLatin1Char('/'), first + 2);
            host = url.mid(first + 2);
            host = host.left(host.indexOf(QLatin1Char('/')));
        }
    }
    if (host.isEmpty() || p < 0) {
        failTransfer(QStringLiteral("No address specified"));
        return;
    }
    const QString remotePath = url.mid(p);
    const QString folder = gSharedFileSubs().PathOnly(remotePath);
    const QString name = gSharedFileSubs().FileOnly(remotePath);
    const QString address = QStringLiteral("FTP://") + host;
    trap([&] { Inet1().Execute(address, QStringLiteral("CD ") + folder); });
    if (!trap([&] { Inet1().Execute(address, QStringLiteral("GET ") + name, sTargetFile); })) {
        failTransfer(QStringLiteral("Download failed. Please try again."));
        return;
    }
    trap([&] { Inet1().Execute(address, QStringLiteral("CLOSE")); });
}

bool fSHAREDInternet::Connected()
{
    bool executing = false;
    ErrorTrap(QStringLiteral("Connected"), moduleTag)([&] { executing = Inet1().StillExecuting(); });
    return executing;
}

void fSHAREDInternet::ApplyProxy()
{
    ErrorTrap trap(QStringLiteral("ApplyProxy"), moduleTag);
    trap([&] {
        const int16_t type = Vb::CInt(gSHAREDSettings().sGet(QStringLiteral("ProxyType"), int16_t(1)));
        Inet1().setAccessType(type);
        Inet1().setUserName({});
        Inet1().setPassword({});
        if (type == InetControl::NamedProxy) {
            const QString server = gSHAREDSettings().sGet(QStringLiteral("ProxyServer"), QString()).toString();
            const QString port = gSHAREDSettings().sGet(QStringLiteral("ProxyPort"), QString()).toString();
            Inet1().setProxy(!server.isEmpty() && !port.isEmpty() ? server + QLatin1Char(':') + port : QString());
        } else if (type == InetControl::Direct) {
            Inet1().setProxy({});
        }
        gSharedLogging().AddAction(QStringLiteral("Proxy set to: ") + QString::number(Inet1().AccessType())
                                   + QLatin1Char(' ') + withoutUserInfo(Inet1().Proxy()));
        if (type == InetControl::NamedProxy) {
            Inet1().setUserName(ProxyUser());
            Inet1().setPassword(ProxyPassword());
            gSharedLogging().AddDebug(QStringLiteral("Proxy username/password set"));
        }
    });
}

QString fSHAREDInternet::ProxyUser()
{
    QString user;
    ErrorTrap(QStringLiteral("ProxyUser"), moduleTag)([&] {
        user = gSHAREDSettings().sGet(QStringLiteral("ProxyUser"), QString()).toString();
    });
    return user;
}

QString fSHAREDInternet::ProxyPassword()
{
    QString password;
    ErrorTrap(QStringLiteral("ProxyPassword"), moduleTag)([&] {
        password = gSharedDecrypt().Decrypt(gSHAREDSettings().sGet(QStringLiteral("ProxyPwd"), QString()).toString());
    });
    return password;
}

bool fSHAREDInternet::reportDue() const
{
    return !sngLastReport || Clock::instance().monotonicSeconds() - *sngLastReport > reportInterval;
}

void fSHAREDInternet::report(const QString &text, float percent)
{
    sngLastReport = Clock::instance().monotonicSeconds();
    emit Status(text);
    emit Progress(percent, text);
}

void fSHAREDInternet::Timer1_Timer()
{
    if (++iTicks <= tickLimit)
        return;
    // The request is stopped before anyone hears of the time-out, so nothing of it arrives later.
    Timer1->stop();
    ErrorTrap(QStringLiteral("Timer1_Timer"), moduleTag)([&] { Inet1().Cancel(); });
    bDone = true;
    emit DownloadError(QStringLiteral("Transfer timed out"));
}

void fSHAREDInternet::cmdStop_Click()
{
    Cancel();
}

void fSHAREDInternet::Inet1_StateChanged(int State)
{
    ErrorTrap trap(QStringLiteral("inet1_StateChanged"), moduleTag);
    iTicks = 0;
    const bool quiet = SuppressAllButErrors != 0;
    const auto stateText = [&](const char *label, const char *status) {
        lblProgress->setText(QLatin1String(label));
        if (status && !quiet)
            emit Status(QLatin1String(status));
    };
    switch (State) {
    case InetControl::ResolvingHost: stateText("Resolving Host", "Resolving host"); break;
    case InetControl::HostResolved: stateText("Host Resolved", "Resolved host"); break;
    case InetControl::Connecting: stateText("Connecting", "Connecting"); break;
    case InetControl::Connected: stateText("Connected", "Connected"); break;
    case InetControl::Requesting: stateText("Requesting", nullptr); break;
    case InetControl::RequestSent: stateText("Request Sent", nullptr); break;
    case InetControl::ReceivingResponse:
        stateText("Receiving Response", nullptr);
        emit Receiving();
        break;
    case InetControl::ResponseReceived:
        stateText("Response Received", nullptr);
        trap([&] { sizeStep(); });
        break;
    case InetControl::Disconnecting: stateText("Disconnecting", nullptr); break;
    case InetControl::Disconnected: stateText("Disconnected", nullptr); break;
    case InetControl::Error:
        stateText("Error", nullptr);
        errorStep();
        break;
    case InetControl::ResponseCompleted:
        stateText("Response Completed", nullptr);
        if (!completionStep())
            return;
        break;
    default:
        stateText("Other response", nullptr);
        otherStateStep();
        break;
    }
    MessagePump::doEvents();
}

void fSHAREDInternet::sizeStep()
{
    if (m_expectedFilesize != 0)
        return;
    m_expectedFilesize = -1;
    if (bWantSize) {
        const QString length = Inet1().GetHeader(QStringLiteral("Content-Length"));
        if (!length.isEmpty())
            m_expectedFilesize = Vb::CLng(Variant(Vb::Val(length)));
    }
    lblProgress->setText(QStringLiteral("File size: ") + QString::number(m_expectedFilesize));
}

void fSHAREDInternet::errorStep()
{
    bDone = true;
    QString info;
    ErrorTrap(QStringLiteral("inet1_StateChanged"), moduleTag)([&] { info = Inet1().ResponseInfo(); });
    Timer1->stop();
    const QPointer<fSHAREDInternet> alive(this);
    emit Status(info);
    if (alive)
        emit DownloadError(info);
    gSHAREDDelay().RegularDoEvents();
}

// The body, read to its end without yielding. False when the handling ended early: a transfer
// error, a refused reply, a target that cannot be written, or a new request sent.
bool fSHAREDInternet::completionStep()
{
    ErrorTrap trap(QStringLiteral("inet1_StateChanged"), moduleTag);
    if (m_expectedFilesize == 0 && !bFtp && !bGotAgain) {
        // No length, or a length of 0: ask once more without the size; that request runs
        // through the states from the start.
        bGotAgain = true;
        bWantSize = false;
        try {
            Inet1().Cancel();
            Inet1().Execute(sCurrentURL.trimmed(), QStringLiteral("GET"));
        } catch (const VbError &error) {
            transferError(error);
        }
        return false;
    }
    const bool quiet = SuppressAllButErrors != 0;
    const bool noProgress = quiet || SuppressAllButDLAndErrors != 0;
    // Receivers of the reports may pump, and a cancel or the time-out handled there has ended
    // the transfer and reported it, or the form is gone: nothing more is read or reported then.
    const QPointer<fSHAREDInternet> alive(this);
    const auto ended = [&] { return !alive || bDone; };
    if (!quiet)
        emit Status(QStringLiteral("Downloading"));
    if (ended())
        return false;

    if (bToFile && !bFtp) {
        const int status = Inet1().ResponseCode();
        if (status != 0 && (status < 200 || status > 299)) {
            trap([&] { Inet1().Cancel(); });
            failTransfer(QStringLiteral("Download failed: the server answered ") + QString::number(status));
            return false;
        }
    }

    if (bFtp) {
        m_countedBytes = QFileInfo(sTargetFile).size();
    } else {
        QFile target(sTargetFile);
        if (bToFile && !target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            trap([&] { Inet1().Cancel(); });
            failTransfer(QStringLiteral("Cannot write ") + sTargetFile + QStringLiteral(": ") + target.errorString());
            return false;
        }
        for (;;) {
            QByteArray chunk;
            try {
                chunk = Inet1().GetChunk(chunkSize);
            } catch (const VbError &error) {
                if (!bDone)
                    transferError(error);
                return false;
            }
            iTicks = 0;
            if (bToFile && target.write(chunk) != chunk.size()) {
                trap([&] { Inet1().Cancel(); });
                failTransfer(QStringLiteral("Cannot write ") + sTargetFile + QStringLiteral(": ") + target.errorString());
                return false;
            }
            if (!bToFile)
                m_receivedBytes += chunk;
            m_countedBytes += chunk.size();
            // The texts are built only for a report that the throttle lets through.
            if (!noProgress && reportDue()) {
                const double kb = m_countedBytes / 1024.0;
                if (m_expectedFilesize > 0) {
                    const float percent = float(Vb::roundHalfEven(double(m_countedBytes) / m_expectedFilesize * 100.0));
                    if (bWantSize)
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
                return false;
            if (chunk.isEmpty())
                break;
        }
        if (bToFile && (!target.flush() || (target.close(), target.error() != QFileDevice::NoError))) {
            failTransfer(QStringLiteral("Cannot write ") + sTargetFile + QStringLiteral(": ") + target.errorString());
            return false;
        }
    }
    bDone = true;
    Timer1->stop();
    emit Status(QStringLiteral("Downloaded ") + decimal(m_countedBytes / 1024.0, 2) + QStringLiteral(" kb (100%)"));
    if (!alive)
        return false;
    emit DownloadFinished();
    return true;
}

void fSHAREDInternet::otherStateStep()
{
    if (SuppressAllButErrors != 0 || SuppressAllButDLAndErrors != 0)
        return;
    const QString downloaded = decimal(m_countedBytes / 1024.0, 2);
    if (m_expectedFilesize > 0) {
        const double percent = Vb::roundHalfEven(double(m_countedBytes) / m_expectedFilesize * 100.0);
        emit Status(QStringLiteral("File Size: ") + decimal(m_expectedFilesize / 1024.0, 2)
                    + QStringLiteral(" kb.  Downloaded ") + downloaded + QStringLiteral(" kb (") + decimal(percent)
                    + QStringLiteral("%)"));
    } else {
        emit Status(QStringLiteral("Downloaded ") + downloaded + QStringLiteral("kb"));
    }
}

// A transfer error caught while handling a state ends the transfer at once.
void fSHAREDInternet::transferError(const VbError &error)
{
    ErrorTrap trap(QStringLiteral("inet1_StateChanged"), moduleTag);
    ErrorTrap::logAction(ErrorTrap::standardText(error), trap.routine(), trap.moduleTag());
    trap([&] { Inet1().Cancel(); });
    gSHAREDSubs().NormalMouse();
    failTransfer(error.number() == InetControl::RequestTimedOut ? QStringLiteral("Download timed out. Please try again.")
                                                                : QStringLiteral("Download failed. Please try again."));
}

void fSHAREDInternet::failTransfer(const QString &message)
{
    bDone = true;
    Timer1->stop();
    emit DownloadError(message);
}
