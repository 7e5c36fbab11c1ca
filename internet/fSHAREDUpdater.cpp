/*
 * The update checker window. It fetches a version file through its own cSHAREDInternet, lets
 * UpdateCheck judge the reply against the running version, and offers to show version details,
 * download the installer, or download and install it. CheckForUpdate is the main path: it loads
 * the window if needed, fetches the reply with progress reports muted, keeps the offered installer
 * address and digest, records the check date and sets the buttons. DownloadFile fetches one
 * address into a folder, and UpdateInstaller judges the file against the expected size and digest.
 * The window can be unloaded (hidden and removed from FormsRegistry) and closed by the user during
 * a blocking step, so ensureLoaded runs again after each such step. The settings
 * DisableAutoUpdateCheck, AskedAboutAutoUpdates and LastUpdateCheck decide whether an automatic
 * check runs and when it is due.
 */
#include "internet/fSHAREDUpdater.h"

#include "core/cSHAREDSettings.h"
#include "core/cSHAREDSubs.h"
#include "core/cSharedFileSubs.h"
#include "core/cSharedGetSpecialFolder.h"
#include "core/cSharedLogging.h"
#include "core/cSharedProgress.h"
#include "core/LoggedAddress.h"
#include "dialogs/cSharedLang.h"
#include "internet/UpdateCheck.h"
#include "internet/cSHAREDInternet.h"
#include "internet/fSHAREDProxy.h"
#include "internet/mSHAREDRevisionLetter.h"
#include "platform/forms/AccessibleRole.h"
#include "platform/forms/FormBuilder.h"
#include "platform/seams/AppFacts.h"
#include "platform/seams/Clock.h"
#include "platform/seams/DialogHost.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/forms/FormsRegistry.h"
#include "platform/seams/MessagePump.h"
#include "platform/forms/PictureBox.h"
#include "platform/runtime/VbConv.h"
#include "platform/runtime/VbDate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <memory>

using namespace FormBuilder;

namespace {
const QString moduleTag = QStringLiteral("fSharedUpdater");
// lblUpdate shows darkGreen for a found update and darkRed for every other result.
const QColor darkRed(192, 0, 0);
const QColor darkGreen(0, 128, 0);
// The platform's refusal to show a window modally that is already shown without blocking.
constexpr int formAlreadyDisplayed = 400;


// A label that shows what it is given as it stands: server texts are never read as rich text.
QLabel *plainLabel(QWidget *parent, const char *name, const QString &text, Qt::Alignment alignment)
{
    auto *label = named(new QLabel(parent), name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setText(text);
    return label;
}

QString translated(const QString &text)
{
    return gSharedLang().GetTranslation(text);
}

QString runningVersion()
{
    // The revision letter is appended as stored. Form_Load upper-cases it for the label, but the
    // version parsed for comparison keeps its case.
    return cSHAREDSubs().AppVersion() + QLatin1String(mSHAREDRevisionLetter::RevisionLetter);
}

int32_t todayNumber()
{
    // The day serial of the current moment, rounded half to even into a whole day number. At 18:00
    // on day 45000 the serial is 45000.75 and the result is 45001; exactly at noon, 45000.5 rounds
    // to the even 45000.
    return int32_t(Vb::roundHalfEven(VbDate::fromDateTime(Clock::instance().now()).serial()));
}

bool settingIsTrue(const QString &name, bool fallback)
{
    // The fallback is used when the key is missing; the stored variant is then converted to bool.
    return gSHAREDSettings().sGet(name, Variant(fallback)).toBool();
}
}

fSHAREDUpdater::fSHAREDUpdater(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , cInternet(new cSHAREDInternet(this))
{
    setObjectName(QStringLiteral("fSHAREDUpdater"));
    designSize(this, 7560, 4272);
    AccessibleRole::set(this, QAccessible::Window);

    Label2 = plainLabel(this, "Label2",
                        QStringLiteral("Privacy Guarantee: No information is sent from your computer when you check for updates."),
                        Qt::AlignHCenter);
    place(Label2, 315, 180, 7035, 240);
    Frame1 = named(new QFrame(this), "Frame1");
    Frame1->setFrameShape(QFrame::StyledPanel);
    place(Frame1, 270, 540, 6090, 870);
    Label1 = plainLabel(Frame1, "Label1", QStringLiteral("You have:"), Qt::AlignRight);
    place(Label1, 180, 180, 825, 285);
    lblProgram = plainLabel(Frame1, "lblProgram", QString(), Qt::AlignLeft);
    place(lblProgram, 1215, 180, 4740, 285);
    Label3 = plainLabel(Frame1, "Label3", QStringLiteral("Status:"), Qt::AlignRight);
    place(Label3, 135, 495, 870, 285);
    lblUpdate = plainLabel(Frame1, "lblUpdate", QString(), Qt::AlignLeft);
    place(lblUpdate, 1215, 495, 4695, 285);
    cmdCheckAgain = button(this, "cmdCheckAgain", QStringLiteral("Check Again"));
    place(cmdCheckAgain, 6480, 630, 870, 690);
    picStatus = named(new PictureBox(this), "picStatus");
    place(picStatus, 270, 1485, 6090, 285);
    txtDetails = named(new QPlainTextEdit(this), "txtDetails");
    txtDetails->setReadOnly(true);
    txtDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(txtDetails, 270, 1845, 6090, 1455);
    cmdShowDetail = button(this, "cmdShowDetail", QStringLiteral("Show Version Details"),
                           QStringLiteral("Reads details of the latest version from the server"));
    place(cmdShowDetail, 6480, 1890, 870, 735);
    cmdProxy = button(this, "cmdProxy", QStringLiteral("Proxy Setup"));
    place(cmdProxy, 6480, 2700, 870, 555);
    cmdExit = button(this, "cmdExit", QStringLiteral("Exit"));
    place(cmdExit, 270, 3645, 825, 465);
    chkDisableAutoUpdate = named(new QCheckBox(QStringLiteral("Disable automatic checking"), this), "chkDisableAutoUpdate");
    chkDisableAutoUpdate->setToolTip(QStringLiteral(
        "If you tick this box, the program will NOT check for updated versions. Recommended setting: not ticked"));
    place(chkDisableAutoUpdate, 1305, 3735, 2400, 330);
    cmdDownload = button(this, "cmdDownload", QStringLiteral("Download Only"),
                         QStringLiteral("This will download the update package without installing it."));
    place(cmdDownload, 3915, 3645, 1410, 465);
    cmdDownloadInstall = button(this, "cmdDownloadInstall", QStringLiteral("Download and Install"),
                                QStringLiteral("This will download the update package and update your copy of the program"));
    place(cmdDownloadInstall, 5535, 3645, 1815, 465);
    fitTexts(this);

    connect(cmdCheckAgain, &QPushButton::clicked, this, &fSHAREDUpdater::cmdCheckAgain_Click);
    connect(cmdShowDetail, &QPushButton::clicked, this, &fSHAREDUpdater::cmdShowDetail_Click);
    connect(cmdDownload, &QPushButton::clicked, this, &fSHAREDUpdater::cmdDownload_Click);
    connect(cmdDownloadInstall, &QPushButton::clicked, this, &fSHAREDUpdater::cmdDownloadInstall_Click);
    connect(cmdExit, &QPushButton::clicked, this, &fSHAREDUpdater::cmdExit_Click);
    connect(cmdProxy, &QPushButton::clicked, this, &fSHAREDUpdater::cmdProxy_Click);
    connect(cInternet, &cSHAREDInternet::Progress, this, &fSHAREDUpdater::cInternet_Progress);
    connect(cInternet, &cSHAREDInternet::NoInternet, this, &fSHAREDUpdater::cInternet_NoInternet);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The wrapper's end cancels any transfer, and its reports must not reach a checker being destroyed.
fSHAREDUpdater::~fSHAREDUpdater()
{
    // Deleting here, before the base destructors run their child cleanup, ends any transfer while
    // this window's members still exist. Disconnecting first keeps the reports raised by that end
    // from reaching the window's slots.
    disconnect(cInternet, nullptr, this, nullptr);
    delete cInternet;
    FormsRegistry::remove(this);
}

QList<TranslatableForm::Control> fSHAREDUpdater::formControls() const
{
    return {{Kind::Label, Label2},          {Kind::Frame, Frame1},
            {Kind::Label, Label1},          {Kind::Label, lblProgram},
            {Kind::Label, Label3},          {Kind::Label, lblUpdate},
            {Kind::CommandButton, cmdCheckAgain}, {Kind::PictureBox, picStatus},
            {Kind::TextBox, txtDetails},    {Kind::CommandButton, cmdShowDetail},
            {Kind::CommandButton, cmdProxy}, {Kind::CommandButton, cmdExit},
            {Kind::CheckBox, chkDisableAutoUpdate}, {Kind::CommandButton, cmdDownload},
            {Kind::CommandButton, cmdDownloadInstall}};
}

QString fSHAREDUpdater::DownloadFolder() const
{
    // A folder set in m_downloadFolder wins. Otherwise the folder name is appended to the
    // documents path by plain concatenation, and an empty documents path leaves a relative folder
    // of that name.
    if (!m_downloadFolder.isEmpty())
        return m_downloadFolder;
    const QString documents = cSharedGetSpecialFolder().MyDocsFolder();
    return documents.isEmpty() ? QStringLiteral("Zarnote") : documents + QStringLiteral("Zarnote");
}

QString fSHAREDUpdater::installerPath() const
{
    // Uses the UpdateFilename kept from the last check or ShowandCheck call.
    return QDir(DownloadFolder()).filePath(UpdateFilename);
}

void fSHAREDUpdater::ensureLoaded()
{
    // Loaded means registered in FormsRegistry. unloadWindow removes that entry, so the next call
    // resets the controls and runs Form_Load again.
    if (FormsRegistry::isLoaded(this))
        return;
    // A fresh load starts from the design state.
    lblUpdate->clear();
    txtDetails->clear();
    txtDetails->hide();
    // The buttons start as for a running check until a result is known.
    updateButtons(true);
    picStatus->Cls();
    FormsRegistry::add(this);
    Form_Load();
}

void fSHAREDUpdater::Form_Load()
{
    ErrorTrap trap(QStringLiteral("Form_Load"), moduleTag);
    // Each statement runs under the trap on its own, so a failing one is logged and the next still
    // runs.
    const auto step = [&](const std::function<void()> &statement) { trap.run(statement, ErrorTrap::numberFirstText); };
    step([&] {
        lblProgram->setText(AppFacts::title() + QStringLiteral(" version ") + cSHAREDSubs().AppVersion()
                            + QString::fromUtf8(mSHAREDRevisionLetter::RevisionLetter).toUpper());
    });
    step([&] { setWindowTitle(AppFacts::title() + QStringLiteral(" Updater")); });
    // With no stored setting, the box shows automatic checking as disabled.
    step([&] { chkDisableAutoUpdate->setChecked(settingIsTrue(QStringLiteral("DisableAutoUpdateCheck"), true)); });
}

void fSHAREDUpdater::unloadWindow()
{
    hide();
    FormsRegistry::remove(this);
}

void fSHAREDUpdater::updateButtons(bool checking)
{
    // The enabled state of each button comes from UpdaterButtons, given whether a check is running
    // and the installer address found so far.
    const UpdaterButtons buttons = UpdaterButtons::forState(checking, ProgURL);
    cmdCheckAgain->setEnabled(buttons.checkAgain);
    cmdShowDetail->setEnabled(buttons.showDetail);
    cmdDownload->setEnabled(buttons.download);
    cmdDownloadInstall->setEnabled(buttons.downloadInstall);
}

void fSHAREDUpdater::StopAll()
{
    ErrorTrap trap(QStringLiteral("StopAll"), moduleTag);
    // The transfer is cancelled first, so no report arrives after the window is unloaded. Hiding
    // with an event pump comes next, then the registry entry is removed.
    trap([&] { cInternet->Cancel(); });
    trap([&] {
        hide();
        MessagePump::doEvents();
    });
    trap([&] { unloadWindow(); });
}

bool fSHAREDUpdater::CheckForUpdate(bool SuppressForm, const QString &UpdateURL, const QString &DetailsURL,
                                    const QString &UpdateFilename, const QString &CurrentVersion)
{
    ErrorTrap trap(QStringLiteral("CheckForUpdate"), moduleTag);
    const auto step = [&](const std::function<void()> &statement) { trap.run(statement, ErrorTrap::numberFirstText); };
    bool result = false;
    QString current = CurrentVersion;
    UpdateVersion running;
    QString statusText;

    // Loading comes before any step that touches the controls.
    ensureLoaded();
    step([&] { updateButtons(true); });
    // An empty CurrentVersion means the running program's version, and lblProgram keeps
    // Form_Load's text. A given version replaces the label.
    step([&] {
        if (current.isEmpty())
            current = runningVersion();
        else
            lblProgram->setText(QStringLiteral("Version ") + current);
    });
    step([&] { UpdateVersion::read(current, running); });
    if (!SuppressForm) {
        // A window shown without blocking is refused while a modal one is open: the check then
        // runs as a suppressed one.
        if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != this) {
            SuppressForm = true;
        } else {
            step([&] {
                show();
                MessagePump::doEvents();
            });
        }
    }
    step([&] { chkDisableAutoUpdate->setChecked(settingIsTrue(QStringLiteral("DisableAutoUpdateCheck"), true)); });
    // A transfer still running from an earlier call is stopped before this fetch starts.
    step([&] { cInternet->Cancel(); });
    // The addresses and file name are kept on the window, so Check Again and the download buttons
    // reuse them.
    this->UpdateURL = UpdateURL;
    this->DetailsURL = DetailsURL;
    this->UpdateFilename = UpdateFilename;
    step([&] { ShowUpdaterStatus(translated(QStringLiteral("Checking for update"))); });
    step([&] { cInternet->ApplyProxy(); });
    // Mutes cInternet_Progress for the version fetch; DownloadFile turns progress on again.
    SuppressProgress = true;
    // The reply starts as an empty text, not as no value. If the trapped fetch throws, judge sees
    // an empty reply rather than one refused as too long.
    std::optional<QString> reply = QString();
    step([&] { reply = cInternet->OpenURL(this->UpdateURL, false, UpdateCheck::MaximumReply); });
    // The user may have closed the window during the fetch: the outcome goes to the window loaded again.
    ensureLoaded();

    // InternetMissing is only ever set to true in this file, by cInternet_NoInternet.
    const UpdateCheck check = UpdateCheck::judge(reply, running, InternetMissing);
    statusText = check.statusText;
    if (check.outcome != UpdateCheck::Outcome::NoReply)
        step([&] { ShowUpdaterStatus(translated(QStringLiteral("Data retrieved"))); });
    // A fetch that did not finish was logged with its reason by the transfer; a missing control
    // leaves no transfer to ask.
    step([&] {
        if (!check.reason.isEmpty() && !InternetMissing && cInternet->replyArrived())
            gSharedLogging().AddAction(QStringLiteral("Update check of ") + LoggedAddress::of(this->UpdateURL.trimmed())
                                           + QStringLiteral(" failed: ") + check.reason,
                                       QStringLiteral("CheckForUpdate"), moduleTag);
    });
    step([&] {
        for (const QString &line : check.actionLines)
            gSharedLogging().AddAction(line);
    });
    // ProgURL and its digest are taken only from a reply read as a version file; any other outcome
    // keeps the earlier values.
    if (check.outcome == UpdateCheck::Outcome::UpToDate || check.outcome == UpdateCheck::Outcome::Newer) {
        ProgURL = check.file.downloadUrl;
        m_progDigest = check.file.sha256;
    }
    if (check.outcome == UpdateCheck::Outcome::Newer) {
        step([&] { updateButtons(false); });
        step([&] {
            const VbDate today = VbDate::fromDateTime(Clock::instance().now());
            // Written as text in the form dd/mmm/yyyy. SaveLastCheckDate writes a day number
            // instead, and DoCheckNow reads both forms.
            gSHAREDSettings().sSet(QStringLiteral("LastUpdateCheck"),
                                   Variant(Vb::Format(Variant(today), QStringLiteral("dd/mmm/yyyy"))));
        });
        showResult(check.resultText, darkGreen);
        result = true;
        // A suppressed check has not shown the window, so a found update is offered in a message
        // box, and Yes shows the window modally.
        if (SuppressForm) {
            const int answer = DialogHost::instance().messageBox(
                translated(QStringLiteral("An update is available. Would you like to view the details now?")),
                MsgBox::YesNo, QString());
            if (answer == MsgBox::Yes) {
                step([&] {
                    // A visible window cannot also be shown modally. The platform's refusal is
                    // raised as an error for the trap to log, and the window stays as it is.
                    if (isVisible())
                        throw VbError(formAlreadyDisplayed);
                    DialogHost::instance().showModal(this);
                });
            }
        }
    } else {
        if (check.outcome == UpdateCheck::Outcome::UpToDate) {
            // Only an up-to-date result records the check date here. A missing or unreadable reply
            // leaves the date unchanged, so the next automatic check is still due.
            step([&] { SaveLastCheckDate(); });
            step([&] {
                gSharedLogging().LogEvent(QStringLiteral("Already up to date (Available version is ") + check.offered
                                          + QStringLiteral(")"));
            });
        }
        step([&] { showResult(check.resultText, darkRed); });
    }

    // The modal show may have ended with the window closed: its changes go to the window loaded again.
    ensureLoaded();
    step([&] { ShowUpdaterStatus(statusText); });
    step([&] { gSharedLogging().AddDebug(statusText); });
    step([&] { updateButtons(false); });
    // Finished is emitted at the end of each call, after the final status and button states are
    // set.
    emit Finished();
    return result;
}

void fSHAREDUpdater::ShowandCheck(const QString &UpdateURL, const QString &DetailsURL,
                                  const QString &DownloadedFilename, const QString &CurrentVersion)
{
    ErrorTrap trap(QStringLiteral("ShowandCheck"), moduleTag);
    this->UpdateURL = UpdateURL;
    this->DetailsURL = DetailsURL;
    UpdateFilename = DownloadedFilename;
    bool newer = false;
    trap.run([&] { newer = CheckForUpdate(false, this->UpdateURL, this->DetailsURL, UpdateFilename, CurrentVersion); },
             ErrorTrap::numberFirstText);
    // Without a newer version, the window is shown modally. If it is still visible, the refusal is
    // raised and the trap logs it.
    if (!newer) {
        trap.run(
            [&] {
                if (isVisible())
                    throw VbError(formAlreadyDisplayed);
                DialogHost::instance().showModal(this);
            },
            ErrorTrap::numberFirstText);
    }
}

bool fSHAREDUpdater::ExtractVersionFromWebFile(const QString &DataString, int16_t &NewMajor, int16_t &NewMinor,
                                               int16_t &NewMinorRevision, QString &RevLetter, QString &ProgURL)
{
    // The out-parameters hold whatever read produced, even when the return value says no version
    // was read.
    const UpdateVersionFile file = UpdateVersionFile::read(DataString);
    NewMajor = file.version.Major;
    NewMinor = file.version.Minor;
    NewMinorRevision = file.version.Revision;
    RevLetter = file.version.Letter;
    ProgURL = file.downloadUrl;
    return file.versionRead;
}

void fSHAREDUpdater::ShowUpdaterStatus(const QString &text)
{
    // Drawn centred on picStatus in the window's own colours. Status also carries the text to
    // listeners that do not see the window.
    gSharedProgress().PrintCentered(picStatus, text, true, palette().color(QPalette::WindowText),
                                    palette().color(QPalette::Window));
    emit Status(text);
}

void fSHAREDUpdater::showResult(const QString &text, const QColor &colour)
{
    // Changing a copy of the label's palette alters only the text colour.
    QPalette shown = lblUpdate->palette();
    shown.setColor(QPalette::WindowText, colour);
    lblUpdate->setPalette(shown);
    lblUpdate->setText(text);
}

void fSHAREDUpdater::cmdCheckAgain_Click()
{
    CheckForUpdate(false, UpdateURL, DetailsURL, UpdateFilename, QString());
}

void fSHAREDUpdater::cmdShowDetail_Click()
{
    ErrorTrap trap(QStringLiteral("cmdShowDetail_Click"), moduleTag);
    cSHAREDSubs subs;
    trap.run(
        [&] {
            subs.BusyMouse();
            txtDetails->show();
            txtDetails->setPlainText(QStringLiteral("Retrieving info..."));
            // Pumping events lets "Retrieving info..." be drawn before the fetch blocks.
            MessagePump::doEvents();
            // A reply over the bound is stopped as soon as it shows: it never sits in memory whole.
            std::optional<QString> reply = cInternet->OpenURL(DetailsURL, false, UpdateCheck::MaximumDetails);
            if (!reply) {
                txtDetails->setPlainText(translated(QStringLiteral(
                    "The version details on the server are too long to show.")));
                return;
            }
            QString &text = *reply;
            // A refused reply gives no text: its page, a 404 page among them, is not the details.
            if (cInternet->replyRefused()
                || (text.contains(QStringLiteral("html"), Qt::CaseInsensitive) && text.contains(QStringLiteral("404")))) {
                txtDetails->setPlainText(translated(QStringLiteral(
                    "Unable to read data from server. Please check your internet settings and try again.")));
            } else {
                // The box breaks lines at LF; CR LF and lone CRs from the server read the same.
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
                txtDetails->setPlainText(text);
            }
        },
        ErrorTrap::numberFirstText);
    // The normal cursor is restored outside the trap, so it comes back even when the body failed.
    subs.NormalMouse();
}

UpdateInstaller::Verdict fSHAREDUpdater::DownloadFile(const QString &folder, const QString &fileName,
                                                      const QString &address, bool WithProgressForm)
{
    ErrorTrap trap(QStringLiteral("DownloadFile"), moduleTag);
    const auto step = [&](const std::function<void()> &statement) { trap.run(statement, ErrorTrap::numberFirstText); };
    using Verdict = UpdateInstaller::Verdict;
    cSHAREDSubs subs;
    // Download progress is shown, unlike the muted version fetch.
    SuppressProgress = false;
    step([&] { cInternet->ApplyProxy(); });
    step([&] { subs.BusyMouse(); });
    step([&] { gSharedLogging().LogEvent(QStringLiteral("Trying to download ") + LoggedAddress::of(address)); });
    const QString path = QDir(folder).filePath(fileName);
    bool transferred = false;
    step([&] {
        // The data folder holds the settings and the log; a folder made here is the owner's alone.
        if (!QDir(folder).exists() && gSharedFileSubs().MkMissingDir(folder))
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // GetSize is true so ExpectedFilesize is filled in for the judge below. The transfer's own
        // status and progress reports are not suppressed.
        transferred = cInternet->GetFile(address, path, true, false, false, WithProgressForm);
    });
    // Only the address the version file named has a digest to check against.
    const QString digest = address == ProgURL ? m_progDigest : QString();
    Verdict verdict = Verdict::Failed;
    // The file at path is judged from whether the transfer succeeded, the size the server
    // announced, and the digest; an empty digest is given for any address other than ProgURL.
    step([&] { verdict = UpdateInstaller::judge(path, transferred, cInternet->ExpectedFilesize(), digest); });
    step([&] {
        switch (verdict) {
        case Verdict::Failed:
            ShowUpdaterStatus(QStringLiteral("Error - Download failed."));
            break;
        case Verdict::Incomplete:
            ShowUpdaterStatus(QStringLiteral("Error - Downloaded file is incomplete. Please retry"));
            break;
        case Verdict::NotFound:
            // A value of 1 out of 1 draws a full bar labelled 100%.
            gSharedProgress().ShowProgressString(picStatus, 1, 1, QStringLiteral("100%"));
            ShowUpdaterStatus(QStringLiteral("Error - File not found on server."));
            break;
        case Verdict::Unverified:
            gSharedProgress().ShowProgressString(picStatus, 1, 1, QStringLiteral("100%"));
            ShowUpdaterStatus(QStringLiteral("Error - The downloaded file could not be verified."));
            break;
        // TooShort gets the same full bar as Verified and no status text here.
        case Verdict::TooShort:
        case Verdict::Verified:
            gSharedProgress().ShowProgressString(picStatus, 1, 1, QStringLiteral("100%"));
            break;
        }
    });
    // The cursor is restored after every verdict, since each step above is trapped.
    subs.NormalMouse();
    return verdict;
}

// What the user is told about a kept installer: where it is, and whether it can be installed.
void fSHAREDUpdater::tellSaved(UpdateInstaller::Verdict verdict)
{
    const QString path = installerPath();
    // Only Verified and Unverified get a message. DownloadFile has already put the other verdicts
    // in the status line.
    if (verdict == UpdateInstaller::Verdict::Verified) {
        DialogHost::instance().messageBox(QStringLiteral("File saved to ") + path, MsgBox::OKOnly, QString());
    } else if (verdict == UpdateInstaller::Verdict::Unverified) {
        DialogHost::instance().messageBox(
            QStringLiteral("File saved to ") + path
                + QStringLiteral(", but it could not be verified against the update server's version file, so it will not be installed."),
            MsgBox::Exclamation, QString());
    }
}

// The first steps of both download buttons, which can be pressed only once a check has found
// an installer's address: the download of that address.
UpdateInstaller::Verdict fSHAREDUpdater::downloadAsked(ErrorTrap &trap)
{
    // A button press always asks before installing.
    InstallWithoutAsking = false;
    UpdateInstaller::Verdict verdict = UpdateInstaller::Verdict::Failed;
    trap([&] { verdict = DownloadFile(DownloadFolder(), UpdateFilename, ProgURL, false); });
    return verdict;
}

void fSHAREDUpdater::cmdDownload_Click()
{
    ErrorTrap trap(QStringLiteral("cmdDownload_Click"), moduleTag);
    const UpdateInstaller::Verdict verdict = downloadAsked(trap);
    trap([&] { tellSaved(verdict); });
}

void fSHAREDUpdater::cmdDownloadInstall_Click()
{
    ErrorTrap trap(QStringLiteral("cmdDownloadInstall_Click"), moduleTag);
    const UpdateInstaller::Verdict verdict = downloadAsked(trap);
    trap([&] {
        // Nothing but a Verified file is installed. tellSaved reports a kept Unverified file and
        // says nothing for the other verdicts.
        if (verdict != UpdateInstaller::Verdict::Verified) {
            tellSaved(verdict);
            return;
        }
        if (InstallWithoutAsking) {
            hide();
            MessagePump::doEvents();
            // The window is hidden, and events pumped, before InstallFile is emitted.
            emit InstallFile();
            return;
        }
        const int answer = DialogHost::instance().messageBox(
            translated(QStringLiteral("The update has been downloaded. Do you want to install it now?")), MsgBox::YesNo, QString());
        if (answer == MsgBox::Yes) {
            hide();
            MessagePump::doEvents();
            emit InstallFile();
            // Closing stores the auto-check choice, emits FormClosed and unloads the window.
            CloseUpdater();
        } else {
            tellSaved(verdict);
        }
    });
}

void fSHAREDUpdater::DownloadAndInstall(const QString &DownloadURL)
{
    ErrorTrap trap(QStringLiteral("DownloadAndInstall"), moduleTag);
    InstallWithoutAsking = true;
    trap([&] { DownloadFile(DownloadFolder(), UpdateFilename, DownloadURL, false); });
}

void fSHAREDUpdater::cInternet_Progress(float Progresspercent, const QString &Message)
{
    if (SuppressProgress)
        return;
    // Exactly 100 shows "Downloaded" with the message instead of a bar.
    if (Progresspercent == 100) {
        gSharedProgress().PrintCentered(picStatus, QStringLiteral("Downloaded ") + Message, true,
                                        palette().color(QPalette::WindowText), palette().color(QPalette::Window));
    } else {
        // For example, 42.5 draws a bar 42.5 out of 100, labelled with Message.
        gSharedProgress().ShowProgressString(picStatus, Progresspercent, 100, Message);
    }
}

void fSHAREDUpdater::cInternet_NoInternet()
{
    InternetMissing = true;
}

void fSHAREDUpdater::CloseUpdater()
{
    ErrorTrap trap(QStringLiteral("CloseUpdater"), moduleTag);
    // Each step runs quietly under the trap on its own, so a failing settings write still lets
    // FormClosed fire and the window unload.
    trap.quietly([&] {
        gSHAREDSettings().sSet(QStringLiteral("DisableAutoUpdateCheck"), Variant(chkDisableAutoUpdate->isChecked()));
    });
    trap.quietly([&] { emit FormClosed(); });
    trap.quietly([&] { unloadWindow(); });
}

void fSHAREDUpdater::cmdExit_Click()
{
    CloseUpdater();
}

void fSHAREDUpdater::closeEvent(QCloseEvent *event)
{
    // A spontaneous close comes from the window system, such as the close box, and counts as the
    // user's own. A close() from code only unregisters. The event is accepted either way.
    QueryUnload(event->spontaneous());
    event->accept();
}

void fSHAREDUpdater::QueryUnload(bool byUser)
{
    if (byUser)
        CloseUpdater();
    else
        FormsRegistry::remove(this);
}

void fSHAREDUpdater::cmdProxy_Click()
{
    // A fresh dialog is made on each press, so its Form_Load reads the current settings. It is
    // deleted when the modal show returns.
    const auto dialog = std::make_unique<fSHAREDProxy>();
    gSharedLang().TranslateForm(dialog.get());
    DialogHost::instance().showModal(dialog.get());
}

bool fSHAREDUpdater::NoAutoCheck()
{
    // A missing or false AskedAboutAutoUpdates asks the question; the flag is written before the
    // box is shown.
    const Variant asked = gSHAREDSettings().sGet(QStringLiteral("AskedAboutAutoUpdates"));
    if (asked.isEmpty() || !asked.toBool()) {
        gSHAREDSettings().sSet(QStringLiteral("AskedAboutAutoUpdates"), Variant(true));
        const int answer = DialogHost::instance().messageBox(
            QStringLiteral("Do you want to enable an automatic weekly check for new versions of this software? (Recommended)"),
            MsgBox::YesNo, QString());
        // Any answer but Yes disables automatic checking.
        gSHAREDSettings().sSet(QStringLiteral("DisableAutoUpdateCheck"), Variant(answer != MsgBox::Yes));
    }
    // A missing DisableAutoUpdateCheck counts as disabled.
    if (settingIsTrue(QStringLiteral("DisableAutoUpdateCheck"), true)) {
        gSharedLogging().LogEvent(QStringLiteral("Automatic update check is disabled"));
        return true;
    }
    return false;
}

bool fSHAREDUpdater::DoCheckNow()
{
    // A missing LastUpdateCheck defaults to the due day itself, so the first check is due at once.
    const int32_t due = todayNumber() - 7;
    QString last = gSHAREDSettings().sGet(QStringLiteral("LastUpdateCheck"), Variant(due)).toString();
    // A text date written by CheckForUpdate is turned into a day number, rounded the same way as
    // todayNumber.
    if (last.contains(u'/')) {
        // A text that names no date cannot say when the last check was: a check is due.
        const std::optional<VbDate> date = VbDate::fromText(last);
        if (!date)
            return true;
        last = QString::number(int32_t(Vb::roundHalfEven(date->serial())));
    }
    // The two are compared as text. For example, last "45000" against due "45003" compares below
    // zero, and a check is due.
    return QString::compare(last.trimmed(), QString::number(due), Qt::CaseSensitive) <= 0;
}

void fSHAREDUpdater::SaveLastCheckDate()
{
    // Stores the whole day number, the form DoCheckNow compares directly.
    gSHAREDSettings().sSet(QStringLiteral("LastUpdateCheck"), Variant(todayNumber()));
}
