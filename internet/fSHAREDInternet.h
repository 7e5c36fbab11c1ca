#pragma once

#include "internet/Transfer.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

// The hidden transfer form: it hosts the transfer, whose time-out timer it shows as Timer1, the
// transfer's state texts and a Stop button, and passes the transfer's page fetch (OpenURL), its
// download (DownloadFile) and its reports on. Its one client is cSHAREDInternet.
//
// A download ends exactly one way: DownloadFinished once every byte is on disk (for FTP too), or
// DownloadError (error state, a reply status outside 200-299, a target that cannot be written, a
// broken-off or timed-out transfer, the time-out), or DownloadCancelled.
class fSHAREDInternet : public QDialog
{
    Q_OBJECT

    // First: the public variables below are the transfer's own.
    Transfer *const m_transfer;

public:
    explicit fSHAREDInternet(QWidget *parent = nullptr);
    ~fSHAREDInternet() override;

    // 16-bit booleans. SuppressAllButErrors silences the state texts of states 1 to 4,
    // "Downloading" and the progress reports; SuppressAllButDLAndErrors the progress reports.
    int16_t &SuppressAllButErrors;
    int16_t &SuppressAllButDLAndErrors;

    Transfer &transfer() const { return *m_transfer; }
    int32_t ExpectedFilesize() const;
    void Cancel();
    // Blocks until the fetch has ended; the body as text, decoded once. An omitted ShowStatus
    // shows the states.
    QString OpenURL(const QString &sUrl, bool ShowStatus = true);
    // The same, refusing a reply longer than MaxBytes: nothing then.
    std::optional<QString> OpenURL(const QString &sUrl, bool ShowStatus, qsizetype MaxBytes);
    void CancelDownload();
    void DownloadFile(const QString &sUrl, const QString &Filename, bool bGetSize);
    // A request is still running.
    bool Connected();
    void ApplyProxy();
    QString ProxyUser();
    QString ProxyPassword();

    // The handlers, driven by the timer and the control; tests drive them directly.
    void Timer1_Timer();
    void Inet1_StateChanged(int State);

signals:
    void Status(const QString &StatusString);
    void Progress(float Progresspercent, const QString &StatusString);
    void DownloadFinished();
    void DownloadCancelled();
    void DownloadError(const QString &Message);
    void UploadError(const QString &Message);
    void Receiving();
    void NoInternet();

private:
    void transferFinished(const Transfer::Outcome &outcome);
    void cmdStop_Click();

    QTimer *Timer1;
    QPushButton *cmdStop;
    QGroupBox *Frame1;
    QLabel *lblFile;
    QLabel *lblProgress;
};
