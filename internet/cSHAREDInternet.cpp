#include "internet/cSHAREDInternet.h"

#include "core/cSHAREDDelay.h"
#include "core/cSharedFileSubs.h"
#include "internet/fSHAREDInternet.h"
#include "platform/seams/DialogHost.h"
#include "platform/runtime/ErrorTrap.h"

cSHAREDInternet::cSHAREDInternet(QObject *parent)
    : QObject(parent)
    , fInet(new fSHAREDInternet)
{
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
    bCancelled = true;
}

bool cSHAREDInternet::GetFile(const QString &strUrl, const QString &Filename, bool GetSize,
                              bool SuppressAllButDLAndErrors, bool SuppressAllButErrors, bool WithProgressForm)
{
    ErrorTrap trap(QStringLiteral("GetFile"), QStringLiteral("cSHAREDInternet"));
    const auto step = [&](const std::function<void()> &statement) { trap.run(statement, &ErrorTrap::tightText); };
    step([&] {
        fInet->SuppressAllButDLAndErrors = SuppressAllButDLAndErrors ? -1 : 0;
        fInet->SuppressAllButErrors = SuppressAllButErrors ? -1 : 0;
    });
    step([&] {
        if (fInet->Connected())
            fInet->Cancel();
    });
    bCancelled = false;
    bFailed = false;
    bFinished = false;
    step([&] { fInet->DownloadFile(strUrl, Filename, GetSize); });
    // A download that ended inside the call has hidden the form already; showing it now would
    // wait for a hide that never comes.
    if (WithProgressForm && !bFailed && !bFinished && !bCancelled)
        step([&] { DialogHost::instance().showModal(fInet); });
    // A handler run by the pump may delete this wrapper (its owner closing); its form cancelled
    // the download on the way.
    const QPointer<cSHAREDInternet> alive(this);
    do {
        gSHAREDDelay().Sleep(150);
        gSHAREDDelay().RegularDoEvents();
    } while (alive && !bFailed && !bFinished && !bCancelled);
    if (!alive || bFailed || bCancelled) {
        step([&] { gSharedFileSubs().EraseFile(Filename); });
        return false;
    }
    return true;
}

int32_t cSHAREDInternet::ExpectedFilesize()
{
    return fInet->ExpectedFilesize();
}

QString cSHAREDInternet::OpenURL(const QString &Url, bool ShowStatus)
{
    bCancelled = false;
    return fInet->OpenURL(Url, ShowStatus);
}

bool cSHAREDInternet::Connected()
{
    return fInet->Connected();
}

void cSHAREDInternet::fInet_DownloadFinished()
{
    fInet->hide();
    bFinished = true;
}

void cSHAREDInternet::fInet_DownloadError(const QString &Message)
{
    fInet->hide();
    bFailed = true;
}

void cSHAREDInternet::fInet_UploadError(const QString &Message)
{
    fInet->hide();
    bFailed = true;
}

void cSHAREDInternet::fInet_DownloadCancelled()
{
    bCancelled = true;
    emit DownloadCancelled();
    fInet->hide();
}
