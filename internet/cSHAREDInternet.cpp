/*
 * Wraps an fSHAREDInternet window that it creates and deletes: it re-emits the window's status,
 * progress and no-internet signals, passes settings and calls through, and hides the window when a
 * download finishes, fails or is cancelled. GetFile can show that window modally while the
 * transfer waits, and replyRefused and replyArrived read the outcome of its last transfer.
 */
#include "internet/cSHAREDInternet.h"

#include "internet/fSHAREDInternet.h"
#include "platform/seams/DialogHost.h"

cSHAREDInternet::cSHAREDInternet(QObject *parent)
    : QObject(parent)
    , fInet(new fSHAREDInternet)
{
    // Signal-to-signal connections: each of these window signals re-emits as this object's own.
    connect(fInet, &fSHAREDInternet::Status, this, &cSHAREDInternet::Status);
    connect(fInet, &fSHAREDInternet::Progress, this, &cSHAREDInternet::Progress);
    connect(fInet, &fSHAREDInternet::Receiving, this, &cSHAREDInternet::Receiving);
    connect(fInet, &fSHAREDInternet::NoInternet, this, &cSHAREDInternet::NoInternet);
    connect(fInet, &fSHAREDInternet::DownloadFinished, this, &cSHAREDInternet::fInet_DownloadFinished);
    connect(fInet, &fSHAREDInternet::DownloadError, this, &cSHAREDInternet::fInet_DownloadError);
    connect(fInet, &fSHAREDInternet::UploadError, this, &cSHAREDInternet::fInet_UploadError);
    connect(fInet, &fSHAREDInternet::DownloadCancelled, this, &cSHAREDInternet::fInet_DownloadCancelled);
}

cSHAREDInternet::~cSHAREDInternet()
{
    if (!fInet)
        return;
    fInet->Cancel();
    delete fInet;
}

void cSHAREDInternet::setSuppressAllButDLAndErrors(int16_t NewVal)
{
    fInet->SuppressAllButDLAndErrors = NewVal;
}

void cSHAREDInternet::setSuppressAllButErrors(int16_t NewVal)
{
    fInet->SuppressAllButErrors = NewVal;
}

void cSHAREDInternet::ApplyProxy()
{
    fInet->ApplyProxy();
}

void cSHAREDInternet::Cancel()
{
    fInet->Cancel();
}

bool cSHAREDInternet::GetFile(const QString &strUrl, const QString &Filename, bool GetSize,
                              bool SuppressAllButDLAndErrors, bool SuppressAllButErrors, bool WithProgressForm)
{
    // The lambda captures the window pointer, not this.
    fSHAREDInternet *const form = fInet;
    std::function<void()> showProgress;
    // Without the progress window an empty function goes to getFile, which then runs nothing while
    // the download is under way.
    if (WithProgressForm)
        showProgress = [form] { DialogHost::instance().showModal(form); };
    return form->transfer().getFile(strUrl, Filename, GetSize, SuppressAllButDLAndErrors, SuppressAllButErrors,
                                    showProgress);
}

int32_t cSHAREDInternet::ExpectedFilesize()
{
    return fInet->ExpectedFilesize();
}

QString cSHAREDInternet::OpenURL(const QString &Url, bool ShowStatus)
{
    return fInet->OpenURL(Url, ShowStatus);
}

std::optional<QString> cSHAREDInternet::OpenURL(const QString &Url, bool ShowStatus, qsizetype MaxBytes)
{
    return fInet->OpenURL(Url, ShowStatus, MaxBytes);
}

bool cSHAREDInternet::Connected()
{
    return fInet->Connected();
}

bool cSHAREDInternet::replyRefused() const
{
    // A 404 reply sets refusedWith and gives true; a time-out or a cancel gives false.
    return fInet->transfer().lastOutcome().refusedWith != 0;
}

bool cSHAREDInternet::replyArrived() const
{
    // Failed and Cancelled both count as no reply.
    return fInet->transfer().lastOutcome().kind == Transfer::Outcome::Finished;
}

// The progress window, when one shows, closes with the end of the download.
void cSHAREDInternet::fInet_DownloadFinished()
{
    fInet->hide();
}

void cSHAREDInternet::fInet_DownloadError(const QString &)
{
    fInet->hide();
}

void cSHAREDInternet::fInet_UploadError(const QString &)
{
    fInet->hide();
}

void cSHAREDInternet::fInet_DownloadCancelled()
{
    // A slot of DownloadCancelled may delete this object; the guard then skips the hide.
    const QPointer<cSHAREDInternet> alive(this);
    emit DownloadCancelled();
    if (alive && fInet)
        fInet->hide();
}
