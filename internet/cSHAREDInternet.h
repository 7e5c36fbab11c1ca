#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

class fSHAREDInternet;

// Internet transfers for the rest of the program: a blocking download (GetFile) and the transfer
// form's blocking page fetch (OpenURL), over a hidden transfer form of its own. The form's status,
// progress, receiving, cancelled and no-internet reports come back as events of the wrapper; the
// transfer's end is the outcome of GetFile.
class cSHAREDInternet : public QObject
{
    Q_OBJECT

public:
    explicit cSHAREDInternet(QObject *parent = nullptr);
    ~cSHAREDInternet() override;

    void setSuppressAllButDLAndErrors(int16_t NewVal);
    void setSuppressAllButErrors(int16_t NewVal);
    void ApplyProxy();
    void Cancel();
    // Waits until the download has ended. True when it finished without an error or a cancel;
    // on false the target file is gone.
    bool GetFile(const QString &strUrl, const QString &Filename, bool GetSize, bool SuppressAllButDLAndErrors,
                 bool SuppressAllButErrors, bool WithProgressForm);
    int32_t ExpectedFilesize();
    QString OpenURL(const QString &Url, bool ShowStatus = true);
    // The same, refusing a reply longer than MaxBytes: nothing then.
    std::optional<QString> OpenURL(const QString &Url, bool ShowStatus, qsizetype MaxBytes);
    bool Connected();
    // The last transfer failed on a reply that the server or the proxy refused (a status outside
    // 200-299).
    bool replyRefused() const;
    // The last transfer finished: its reply came whole, and was no refusal.
    bool replyArrived() const;

signals:
    void Status(const QString &Message);
    // Declared for clients; the transfer's end becomes GetFile's result.
    void DownloadFinished();
    void DownloadError(const QString &Message);
    void UploadError(const QString &Message);
    void Progress(float Progresspercent, const QString &Message);
    void NoInternet();
    void Receiving();
    void DownloadCancelled();

private:
    void fInet_DownloadFinished();
    void fInet_DownloadError(const QString &Message);
    void fInet_UploadError(const QString &Message);
    void fInet_DownloadCancelled();

    QPointer<fSHAREDInternet> fInet;
};
