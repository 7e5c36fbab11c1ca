#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>

class InetControl;
class VbError;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

// The hidden transfer form: it hosts the transfer control, a one-second time-out timer and a Stop
// button, and turns the control's states into a blocking page fetch (OpenURL) and a download
// (DownloadFile) that returns at once and announces its end by events. Its one client is
// cSHAREDInternet.
//
// A download ends exactly one way: DownloadFinished once every byte is on disk (for FTP too), or
// DownloadError (error state, a reply status outside 200-299, a target that cannot be written, a
// broken-off or timed-out transfer, the time-out), or DownloadCancelled.
class fSHAREDInternet : public QDialog
{
    Q_OBJECT

public:
    explicit fSHAREDInternet(QWidget *parent = nullptr);
    ~fSHAREDInternet() override;

    // 16-bit booleans. SuppressAllButErrors silences the state texts of states 1 to 4,
    // "Downloading" and the progress reports; SuppressAllButDLAndErrors the progress reports.
    int16_t SuppressAllButErrors = 0;
    int16_t SuppressAllButDLAndErrors = 0;

    int32_t ExpectedFilesize() const { return m_expectedFilesize; }
    void Cancel();
    // Blocks until the fetch has ended; the body as text, decoded once. An omitted ShowStatus
    // shows the states.
    QString OpenURL(const QString &sUrl, bool ShowStatus = true);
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
    // The control, created at its first use; error 339 (and bNoControl) when it is missing.
    InetControl &Inet1();
    bool controlMissing();
    void startTransfer();
    // The progress report, at most one every 0.25 s: due, then made.
    bool reportDue() const;
    void report(const QString &text, float percent);
    void sizeStep();
    void errorStep();
    bool completionStep();
    void otherStateStep();
    void transferError(const VbError &error);
    void failTransfer(const QString &message);
    void downloadFtp();
    void cmdStop_Click();

    QString sCurrentURL;
    QString sTargetFile;
    QByteArray m_receivedBytes;
    int32_t m_expectedFilesize = 0;
    bool bDone = false;
    bool bToFile = false;
    bool bWantSize = false;
    bool bNoControl = false;
    bool bFtp = false;
    bool bGotAgain = false;
    int16_t iTicks = 0;
    std::optional<double> sngLastReport;
    qint64 m_countedBytes = 0;

    InetControl *m_inet = nullptr;
    QTimer *Timer1;
    QPushButton *cmdStop;
    QGroupBox *Frame1;
    QLabel *lblFile;
    QLabel *lblProgress;
};
