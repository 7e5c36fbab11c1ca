#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class InetControl;
class QTimer;
class VbError;

// One transfer at a time over the transfer control it owns, driven by the control's states: a
// page fetch that waits until it has ended (openUrl), a download that returns at once
// (downloadFile) and one that waits (getFile). The completion step reads the body in chunks as
// they arrive and gives the event loop its turn in between, so the window never waits on the
// network; a one-second timer ends a transfer without a sign of life for 61 s.
//
// Every transfer started ends exactly once, with finished(): completed; failed (the error state,
// a refused reply, a target that cannot be written, a broken-off or timed-out transfer, a reply
// over its bound, proxy credentials that the control refused); or cancelled. A transfer started
// while another runs cancels that one first. cancel() with nothing running still reports a
// cancel: its callers rely on hearing it.
class Transfer : public QObject
{
    Q_OBJECT

public:
    struct Outcome {
        enum Kind { Finished, Failed, Cancelled };
        Kind kind = Finished;
        QString message; // what went wrong; empty when finished or cancelled
        // The status of a reply that was no success (outside 200-299), which failed the
        // transfer; 0 otherwise.
        int refusedWith = 0;
    };

    explicit Transfer(QObject *parent = nullptr);

    // 16-bit booleans. suppressAllButErrors silences the state texts of states 1 to 4,
    // "Downloading" and the progress reports; suppressAllButDLAndErrors the progress reports.
    int16_t suppressAllButErrors = 0;
    int16_t suppressAllButDLAndErrors = 0;

    bool running() const { return m_phase != Phase::Idle; }
    // The end of the last transfer.
    const Outcome &lastOutcome() const { return m_outcome; }
    // The length the reply declared: 0 before the reply, -1 when it declared none.
    int32_t expectedFilesize() const { return m_expectedFilesize; }
    // The time-out timer, ticking once a second while a transfer runs.
    QTimer *timer() const { return m_timer; }

    // Waits until the fetch has ended; the body as text, decoded once. A fetch that did not
    // finish gives "": a reply cut short is no reply, nor is one that was no success.
    QString openUrl(const QString &url, bool showStatus);
    // The same with a bound: nothing when the reply is longer than maxBytes, which stops the
    // fetch as soon as it shows.
    std::optional<QString> openUrl(const QString &url, bool showStatus, qsizetype maxBytes);
    void downloadFile(const QString &url, const QString &fileName, bool wantSize);
    // Downloads and waits until the download has ended; true when it finished without an error
    // or a cancel, the file erased otherwise. whileRunning, when given, runs once the download is
    // under way (a modal progress window).
    bool getFile(const QString &url, const QString &fileName, bool getSize, bool suppressAllButDLAndErrors,
                 bool suppressAllButErrors, const std::function<void()> &whileRunning = {});
    void cancel();
    // Ends the download as failed and erases what it wrote.
    void cancelDownload();
    // A request is still running in the control.
    bool connected();
    void applyProxy();
    QString proxyUser();
    QString proxyPassword();

    // The timer's tick and the control's state; tests drive them directly.
    void tick();
    void stateChanged(int state);

signals:
    void status(const QString &text);
    void progress(float percent, const QString &text);
    void receiving();
    // The text of the state the control reached, or of the reply's size.
    void stateLabel(const QString &text);
    // The control is missing: the transfer asked for cannot run.
    void noInternet();
    void finished(const Transfer::Outcome &outcome);

private:
    // What the transfer fetches: a page into memory, or a file over HTTP or FTP.
    enum class Kind { Page, Download, FtpDownload };
    // Where the transfer stands: its request out (once more, without the size, after a reply that
    // declared none), then its body being read.
    enum class Phase { Idle, Requesting, RequestingAgain, Reading };

    // The control, created at its first use; error 339 (and m_noControl) when it is missing.
    InetControl &control();
    bool controlMissing();
    // False when the transfer was deleted while the running one was cancelled.
    bool begin(Kind kind);
    bool current(quint64 serial) const { return running() && m_serial == serial; }
    bool toFile() const { return m_kind != Kind::Page; }
    void end(Outcome::Kind kind, const QString &message = {}, const std::optional<QString> &statusText = {});
    void fail(const QString &message) { end(Outcome::Failed, message); }
    // The request stops before anyone hears of the end, so nothing of it arrives later.
    void stopRequest(const QString &routine);
    void stopThenFail(const QString &routine, const QString &message);
    void refuse(int reply);
    QString withoutCredentials(const QString &text) const;
    // Every byte is in: the end reported with the amount received.
    void finish();
    bool reportDue() const;
    // The share of the declared length received, in whole percent.
    double percentDone() const;
    void report(const QString &text, float percent);
    void sizeStep();
    void errorStep();
    void completionStep();
    void readChunks();
    std::function<void()> readSlice();
    void refuseTooLong();
    void otherStateStep();
    void transferError(const VbError &error);
    void cannotWrite(const QString &reason);
    void downloadFtp();

    InetControl *m_control = nullptr;
    QTimer *m_timer;
    QString m_currentUrl;
    QString m_targetFile;
    QFile m_target;
    QByteArray m_receivedBytes;
    qsizetype m_limit = 0;
    bool m_tooLong = false;
    int32_t m_expectedFilesize = 0;
    Kind m_kind = Kind::Page;
    Phase m_phase = Phase::Idle;
    bool m_inRead = false;
    bool m_wantSize = false;
    bool m_noControl = false;
    quint64 m_serial = 0;
    int16_t m_ticks = 0;
    int m_refusedWith = 0;
    // Why the control refused the proxy's credentials at the last applyProxy; every transfer
    // fails with it, no request sent, until they are set anew.
    QString m_proxyRefusal;
    std::optional<double> m_lastReport;
    qint64 m_countedBytes = 0;
    Outcome m_outcome;
};
