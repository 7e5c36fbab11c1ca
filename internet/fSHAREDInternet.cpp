/*
 * A minimized tool window around one Transfer: each public call passes straight to the transfer,
 * and the transfer's signals are passed on as this form's own. Its state texts land in
 * lblProgress. transferFinished turns the transfer's single Outcome into exactly one of
 * DownloadFinished, DownloadError or DownloadCancelled. The two Suppress members are references
 * bound to the transfer's own fields, so setting them here changes what the transfer reports. The
 * form adds itself to FormsRegistry when built and removes itself when destroyed.
 */
#include "internet/fSHAREDInternet.h"

#include "platform/forms/FormBuilder.h"
#include "platform/forms/FormsRegistry.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using FormBuilder::place;

namespace {
QLabel *centredLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}
}

// m_transfer is declared before the two references, so it already exists when they bind to its
// fields. The references must stay declared after it.
fSHAREDInternet::fSHAREDInternet(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_transfer(new Transfer(this))
    , SuppressAllButErrors(m_transfer->suppressAllButErrors)
    , SuppressAllButDLAndErrors(m_transfer->suppressAllButDLAndErrors)
{
    setObjectName(QStringLiteral("fSHAREDInternet"));
    setWindowTitle(QStringLiteral("Internet"));
    FormBuilder::designSize(this, 4440, 1752);

    // Timer1 is the transfer's own timer; the form only keeps the pointer to it.
    Timer1 = m_transfer->timer();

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

    connect(m_transfer, &Transfer::status, this, &fSHAREDInternet::Status);
    connect(m_transfer, &Transfer::progress, this, &fSHAREDInternet::Progress);
    connect(m_transfer, &Transfer::receiving, this, &fSHAREDInternet::Receiving);
    connect(m_transfer, &Transfer::noInternet, this, &fSHAREDInternet::NoInternet);
    connect(m_transfer, &Transfer::stateLabel, lblProgress, &QLabel::setText);
    connect(m_transfer, &Transfer::finished, this, &fSHAREDInternet::transferFinished);

    FormsRegistry::add(this);
    setWindowState(Qt::WindowMinimized);
}

fSHAREDInternet::~fSHAREDInternet()
{
    FormsRegistry::remove(this);
}

void fSHAREDInternet::transferFinished(const Transfer::Outcome &outcome)
{
    switch (outcome.kind) {
    case Transfer::Outcome::Finished:
        emit DownloadFinished();
        break;
    case Transfer::Outcome::Failed:
        emit DownloadError(outcome.message);
        break;
    case Transfer::Outcome::Cancelled: {
        // A slot connected to Progress may destroy this form. The QPointer is then null, and
        // DownloadCancelled is not emitted from a deleted object.
        const QPointer<fSHAREDInternet> alive(this);
        emit Progress(0, QStringLiteral("Download cancelled"));
        if (alive)
            emit DownloadCancelled();
        break;
    }
    }
}

int32_t fSHAREDInternet::ExpectedFilesize() const
{
    return m_transfer->expectedFilesize();
}

void fSHAREDInternet::Cancel()
{
    m_transfer->cancel();
}

QString fSHAREDInternet::OpenURL(const QString &sUrl, bool ShowStatus)
{
    return m_transfer->openUrl(sUrl, ShowStatus);
}

std::optional<QString> fSHAREDInternet::OpenURL(const QString &sUrl, bool ShowStatus, qsizetype MaxBytes)
{
    return m_transfer->openUrl(sUrl, ShowStatus, MaxBytes);
}

void fSHAREDInternet::CancelDownload()
{
    m_transfer->cancelDownload();
}

void fSHAREDInternet::DownloadFile(const QString &sUrl, const QString &Filename, bool bGetSize)
{
    // The file name is put in the frame before the transfer begins.
    lblFile->setText(Filename);
    m_transfer->downloadFile(sUrl, Filename, bGetSize);
}

bool fSHAREDInternet::Connected()
{
    return m_transfer->connected();
}

void fSHAREDInternet::ApplyProxy()
{
    m_transfer->applyProxy();
}

QString fSHAREDInternet::ProxyUser()
{
    return m_transfer->proxyUser();
}

QString fSHAREDInternet::ProxyPassword()
{
    return m_transfer->proxyPassword();
}

void fSHAREDInternet::Timer1_Timer()
{
    m_transfer->tick();
}

void fSHAREDInternet::Inet1_StateChanged(int State)
{
    m_transfer->stateChanged(State);
}

void fSHAREDInternet::cmdStop_Click()
{
    // The Stop button takes the same path as a cancel coming from the wrapper.
    Cancel();
}
