#pragma once

#include "internet/UpdateInstaller.h"
#include "platform/forms/TranslatableForm.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class PictureBox;
class QCheckBox;
class QCloseEvent;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class ErrorTrap;
class cSHAREDInternet;

// The update checker: reads the version file from the update server, compares its version with
// the running program's, shows the outcome in its window and tells its host through events; on
// request it shows the details file and downloads the installer named by the version file.
// The checker object outlives its window: closing the window unloads only the window, and the
// next check loads it again with the checker's fields as they were.
//
// The installer goes to the download folder (the data folder unless the host names another),
// readable by its owner only. It is handed to the host (InstallFile) only when its SHA-256 digest
// matches the one the version file gives; otherwise it is kept, the user is told it could not be
// verified, and nothing is run.
class fSHAREDUpdater : public QWidget, public TranslatableForm
{
    Q_OBJECT

public:
    explicit fSHAREDUpdater(QWidget *parent = nullptr);
    ~fSHAREDUpdater() override;

    // Cancels any transfer and unloads the window, storing nothing and raising nothing.
    void StopAll();
    // One check; true only when the version file names a newer version. SuppressForm keeps the
    // window hidden unless a newer version is found and the user asks to see it. An empty
    // CurrentVersion means the running program's version.
    bool CheckForUpdate(bool SuppressForm, const QString &UpdateURL, const QString &DetailsURL,
                        const QString &UpdateFilename, const QString &CurrentVersion = {});
    // A check with the window shown, then the window shown modally when the check found nothing new.
    void ShowandCheck(const QString &UpdateURL, const QString &DetailsURL, const QString &DownloadedFilename,
                      const QString &CurrentVersion = {});
    // Downloads the installer from the address without asking anything.
    void DownloadAndInstall(const QString &DownloadURL);

    // The weekly automatic check, for hosts that want one. Errors reach the caller.
    // True means: do not check automatically (asks once whether to).
    bool NoAutoCheck();
    // True when the last check that read a version was seven days ago or longer.
    bool DoCheckNow();
    void SaveLastCheckDate();

    // Reads a version file's text; false when it has no second line or its first line has fewer
    // than three parts.
    bool ExtractVersionFromWebFile(const QString &DataString, int16_t &NewMajor, int16_t &NewMinor,
                                   int16_t &NewMinorRevision, QString &RevLetter, QString &ProgURL);

    // Where the installer is saved; the data folder unless set.
    QString DownloadFolder() const;
    void setDownloadFolder(const QString &folder) { m_downloadFolder = folder; }
    // The digest the version file gave for the installer at its address; empty when none.
    const QString &InstallerDigest() const { return m_progDigest; }

    QList<Control> formControls() const override;

    // The window is closing: by the user (its close box) it closes through CloseUpdater, storing
    // the box and raising FormClosed; any other close stores and raises nothing.
    void QueryUnload(bool byUser);

signals:
    void Status(const QString &Message);
    void Finished();
    void InstallFile();
    void FormClosed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The window's load: the first time a check touches it, and again after each close.
    void ensureLoaded();
    void Form_Load();
    void unloadWindow();
    void CloseUpdater();
    void ShowUpdaterStatus(const QString &text);
    void showResult(const QString &text, const QColor &colour);
    // The buttons as a check in progress, or its end, and the installer's address allow.
    void updateButtons(bool checking);
    UpdateInstaller::Verdict DownloadFile(const QString &folder, const QString &fileName, const QString &address,
                                          bool WithProgressForm);
    QString installerPath() const;
    UpdateInstaller::Verdict downloadAsked(ErrorTrap &trap);
    void tellSaved(UpdateInstaller::Verdict verdict);

    void cmdCheckAgain_Click();
    void cmdShowDetail_Click();
    void cmdDownload_Click();
    void cmdDownloadInstall_Click();
    void cmdExit_Click();
    void cmdProxy_Click();
    void cInternet_Progress(float Progresspercent, const QString &Message);
    void cInternet_NoInternet();

    cSHAREDInternet *cInternet;
    QString UpdateURL;
    QString DetailsURL;
    QString UpdateFilename;
    QString ProgURL;
    QString m_progDigest;
    bool InternetMissing = false;
    bool SuppressProgress = false;
    bool InstallWithoutAsking = false;
    QString m_downloadFolder;

    QLabel *Label2;
    QFrame *Frame1;
    QLabel *Label1;
    QLabel *lblProgram;
    QLabel *Label3;
    QLabel *lblUpdate;
    QPushButton *cmdCheckAgain;
    PictureBox *picStatus;
    QPlainTextEdit *txtDetails;
    QPushButton *cmdShowDetail;
    QPushButton *cmdProxy;
    QPushButton *cmdExit;
    QCheckBox *chkDisableAutoUpdate;
    QPushButton *cmdDownload;
    QPushButton *cmdDownloadInstall;
};
