#include "editor/MainWindowController.h"

#include "core/cSHAREDSettings.h"
#include "core/cSharedFileSubs.h"
#include "core/cSharedGetSpecialFolder.h"
#include "core/cSharedLogging.h"
#include "core/cSharedText.h"
#include "core/cSharedWWW.h"
#include "dialogs/cSharedFileSelect.h"
#include "dialogs/fSHAREDAbout.h"
#include "editor/DocumentContent.h"
#include "editor/EditorSettings.h"
#include "editor/TimerPause.h"
#include "editor/WordTarget.h"
#include "editor/frmSettings.h"
#include "text/cSharedHTML.h"
#include "internet/UpdateInstaller.h"
#include "internet/fSHAREDUpdater.h"
#include "BuildConfig.h"
#include "platform/seams/AppControl.h"
#include "platform/seams/Clock.h"
#include "platform/seams/DialogHost.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/SystemLocale.h"
#include "platform/forms/FormsRegistry.h"
#include "platform/seams/MessagePump.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/richtext/RtfReader.h"
#include "platform/forms/StatusBar.h"
#include "platform/runtime/VbConv.h"
#include "platform/forms/WindowUpdateLock.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>
#include <limits>

#include <sys/stat.h>

namespace {
const QString moduleTag = QStringLiteral("frmMain");
const QString crlf = QStringLiteral("\r\n");
const QString installerName = QStringLiteral("ZarnoteUpd.exe");
const QString installerNotStartedLine = QStringLiteral("Installer not started at exit: ");

// The kinds of content the box could not keep, named for the user: "pictures", "footnotes and comments".
QString unkeptContentNames(int kinds)
{
    using Result = RtfReader::Result;
    static const std::pair<int, const char *> names[] = {{Result::LostPicture, "pictures"},
                                                         {Result::LostObject, "embedded objects"},
                                                         {Result::LostDrawing, "drawings"},
                                                         {Result::LostFootnote, "footnotes"},
                                                         {Result::LostComment, "comments"},
                                                         {Result::LostHeader, "headers and footers"},
                                                         {Result::LostOther, "other content"}};
    QStringList named;
    for (const auto &[kind, name] : names)
        if (kinds & kind)
            named.append(QString::fromLatin1(name));
    const QString last = named.isEmpty() ? QString() : named.takeLast();
    return named.isEmpty() ? last : named.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// Why a path opens nothing, told before a byte is read; empty for a file, and for a name of no
// file yet, which is the empty document's name that Save writes to. A device, a pipe or a socket
// may never end, or never answer; a path the system refuses to look up (a loop of links, a folder
// that may not be looked into) has no file to read.
QString refusalToOpen(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT ? QString() : QString::fromLocal8Bit(::strerror(errno));
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("it is a folder, not a document file");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("it is a device, a pipe or a socket, not a document file");
    return QString();
}

int32_t clampedTarget(double value)
{
    return int32_t(std::clamp(value, double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

// A setting read into a whole number at start-up; a value that is no number or does not fit
// the field gives the default, so a hand-edited file never stops the start.
template<typename Int, typename Convert>
Int settingOrDefault(const EditorSettings::WholeNumber &setting, Convert convert)
{
    const Int fallback = Int(setting.fallback);
    try {
        return convert(gSHAREDSettings().sGet(QString(setting.name), Variant(fallback)));
    } catch (const VbError &) {
        return fallback;
    }
}
}

MainWindowController::MainWindowController(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
    m_parts.timer->setInterval(TimerInterval);
}

MainWindowController::~MainWindowController() = default;

void MainWindowController::Load(const CommandLine &commandLine)
{
    cSharedFileSubs &files = gSharedFileSubs();
    const QString documents = cSharedGetSpecialFolder().MyDocsFolder();
    m_dataFolder = documents.isEmpty() ? QStringLiteral("Zarnote")
                                       : files.AddSlashIfMissing(documents) + QStringLiteral("Zarnote");
    // It holds the settings, the log and a downloaded installer: a folder made here is the owner's alone.
    if (!QFileInfo(m_dataFolder).isDir() && files.MkMissingDir(m_dataFolder))
        QFile::setPermissions(m_dataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_hasDataFolder = QFileInfo(m_dataFolder).isDir();

    if (m_hasDataFolder) {
        AtomicFile::removeStaleTemporaries(m_dataFolder);
        AtomicFile::removeStaleTemporaries(m_dataFolder + QStringLiteral("/Autobackups"));
        const QStringList carried = linesCarriedFromLastRun();
        // The logger reports its own write failures to its caller; the start goes on without a log.
        ErrorTrap trap(QStringLiteral("Form_Load"), moduleTag);
        trap([&] {
            gSharedLogging().OverrideLogFilename(m_dataFolder + QStringLiteral("/log.txt"));
            gSharedLogging().LogEvent(QStringLiteral("Program startup"), true);
            for (const QString &line : carried)
                gSharedLogging().LogEvent(line);
        });
    } else {
        // Never beside the program: without its folder the program keeps no log and no backups.
        gSharedLogging().setNOLOGGING(true);
        DialogHost::instance().messageBox(
            QStringLiteral("Zarnote cannot create its data folder ") + m_dataFolder
                + QStringLiteral(". It runs without a log and without autobackups, and your settings will not be saved."),
            int(MsgBox::OKOnly) | MsgBox::Exclamation, QString());
    }
    gSHAREDSettings().LoadSettings(m_dataFolder + QStringLiteral("/settings.ini"));

    m_targetWords = settingOrDefault<int32_t>(EditorSettings::Words, Vb::CLng);
    m_autosaveSeconds = settingOrDefault<int16_t>(EditorSettings::Seconds, Vb::CInt);
    m_recentPath = gSHAREDSettings().sGet(QStringLiteral("RecentPath"), Variant(m_dataFolder)).toString();

    // A document that could not be opened leaves the empty one, shown at once.
    const bool opened = !commandLine.isEmpty() && openCommandLineDocument(commandLine);
    if (!opened)
        UpdateStatusBar();

    ApplyDefaultFormat();
    // The empty document in its default format has nothing to save. An opened one keeps its
    // first undo item, as after File > Open: an undo goes back to the file.
    if (!opened) {
        m_saved = m_parts.box->snapshot();
        beginHistoryAt(m_saved);
    }
    m_textChanged = 0;
    StartTimer();
}

// A name the program cannot hold as it is opens nothing, least of all the file its shown text names.
bool MainWindowController::openCommandLineDocument(const CommandLine &commandLine)
{
    const QString path = gSharedText().StripDblQuotes(commandLine.text());
    if (commandLine.isExact())
        return OpenDocument(path);
    tellUnableToOpen(path, QStringLiteral("its name is not valid in the system's file-name encoding"));
    return false;
}

void MainWindowController::tellUnableToOpen(const QString &path, const QString &reason)
{
    DialogHost::instance().messageBox(QStringLiteral("Unable to open ") + path + QStringLiteral(": ") + reason
                                          + QLatin1Char('.'),
                                      int(MsgBox::OKOnly) | MsgBox::Exclamation, QString());
}

void MainWindowController::Open()
{
    const TimerPause pause(*this);
    // The text goes only once a file is chosen: a cancelled open leaves it as it was.
    if (!hasUnsavedText() || offerToSave(false)) {
        const QString path = gSharedFileSelect().GetFile(m_recentPath, QStringLiteral("*.txt;*.rtf"));
        if (!path.isEmpty() && gSharedFileSubs().FileExists(path))
            OpenDocument(path);
    }
}

void MainWindowController::Save()
{
    if (!m_currentFile.isEmpty()) {
        if (!WriteDocument(m_currentFile, contentFor(m_currentFile)))
            return;
    } else if (!SaveFileAs(m_currentFile)) {
        return;
    }
    m_textChanged = 0;
}

void MainWindowController::SaveAs()
{
    if (SaveFileAs(m_currentFile))
        m_textChanged = 0;
}

void MainWindowController::Close()
{
    const TimerPause pause(*this);
    if (PromptSaveAndClear(false))
        ClearDocument();
}

void MainWindowController::SetTarget()
{
    const TimerPause pause(*this);
    const QString reply = DialogHost::instance().inputBox(QStringLiteral("How many words do you want to write?"),
                                                          QString(), QString());
    const QLocale locale = SystemLocale::current();
    const std::optional<int32_t> words = WordTarget::fromText(reply, locale);
    if (words && *words > 0)
        m_targetWords = *words;
    else if (!reply.trimmed().isEmpty())
        DialogHost::instance().messageBox(WordTarget::refusal(reply, locale), int(MsgBox::OKOnly) | MsgBox::Exclamation,
                                          QString());
    UpdateStatusBar();
}

void MainWindowController::Add500()
{
    m_targetWords = clampedTarget(double(m_targetWords) + 500);
    UpdateStatusBar();
}

void MainWindowController::Add1000()
{
    m_targetWords = clampedTarget(double(m_targetWords) + 1000);
    UpdateStatusBar();
}

void MainWindowController::Quit()
{
    if (ConfirmExit())
        ShutDown();
}

void MainWindowController::ViewLog()
{
    // The viewer shows what this run logged so far, not only what the buffer let through.
    ErrorTrap trap(QStringLiteral("ViewLog"), moduleTag);
    trap([] { gSharedLogging().WriteActionsToLog(); });
    const QString log = gSharedLogging().CurrentLogFilename();
    if (gSharedFileSubs().RunFile(log, QString()) <= 32)
        gSharedWWW().TellNotOpened(log);
}

void MainWindowController::ShowAutobackupFolder()
{
    DialogHost::instance().messageBox(
        QStringLiteral("Zarnote automatically saves your work, settings and log files to:") + crlf + m_dataFolder
            + crlf + QStringLiteral("(Autobackups are dated and sequentially numbered)"),
        MsgBox::OKOnly, QString());
}

void MainWindowController::About()
{
    fSHAREDAbout about;
    DialogHost::instance().showModal(&about, m_parts.window);
}

void MainWindowController::mnuCheckVersion_Click()
{
    ErrorTrap trap(QStringLiteral("mnuCheckVersion_Click"), moduleTag);
    trap([&] { CheckForUpdate(false); });
}

void MainWindowController::CheckForUpdate(bool SuppressForm)
{
    ErrorTrap trap(QStringLiteral("CheckForUpdate"), moduleTag);
    trap([&] {
        if (m_updater)
            return;
        m_updater = std::make_unique<fSHAREDUpdater>();
        // The installer is saved where the program may write: the data folder.
        m_updater->setDownloadFolder(m_dataFolder);
        connect(m_updater.get(), &fSHAREDUpdater::Status, this, &MainWindowController::Updater_Status);
        connect(m_updater.get(), &fSHAREDUpdater::Finished, this, &MainWindowController::Updater_Finished);
        connect(m_updater.get(), &fSHAREDUpdater::InstallFile, this, &MainWindowController::Updater_InstallFile);
        connect(m_updater.get(), &fSHAREDUpdater::FormClosed, this, &MainWindowController::Updater_FormClosed);
    });
    const QString server = m_updateServer.isEmpty() ? QString::fromUtf8(BuildConfig::updateHost) : m_updateServer;
    trap([&] {
        m_updater->CheckForUpdate(SuppressForm, server + QStringLiteral("/versions/Zarnote_current.txt"),
                                  server + QStringLiteral("/versions/Zarnote_details.txt"), installerName, QString());
    });
}

void MainWindowController::Updater_Status(const QString &text)
{
    ErrorTrap trap(QStringLiteral("Updater_Status"), moduleTag);
    trap([&] { setPanel(5, text); });
}

void MainWindowController::Updater_InstallFile()
{
    m_installerPath = m_dataFolder + u'/' + installerName;
    m_installerDigest = m_updater ? m_updater->InstallerDigest() : QString();
    DialogHost::instance().messageBox(QStringLiteral("The installer will begin when you exit Zarnote. If it doesn't, run ")
                                          + m_installerPath + QStringLiteral(" manually."),
                                      MsgBox::OKOnly, QString());
}

void MainWindowController::Settings()
{
    frmSettings settings(m_parts.window);
    DialogHost::instance().showModal(&settings, m_parts.window);
}

void MainWindowController::TextEdited()
{
    KeyPressed();
    m_textChanged = -1;
}

void MainWindowController::KeyPressed()
{
    m_lastEditTime = Clock::instance().monotonicSeconds();
}

void MainWindowController::BoxChanged()
{
    TextEdited();
    // An edit turns an item on once it would bring something back; the pause sets both exactly.
    // An item already on, or with nothing in its list, needs no look at the text.
    const bool undoOff = !m_parts.undo->isEnabled() && !m_history.UndoList().isEmpty();
    const bool redoOff = !m_parts.redo->isEnabled() && !m_history.RedoList().isEmpty();
    if (!undoOff && !redoOff)
        return;
    const RichTextSnapshot current = m_parts.box->snapshot();
    if (undoOff)
        m_parts.undo->setEnabled(m_history.canUndo(current));
    if (redoOff)
        m_parts.redo->setEnabled(m_history.canRedo(current));
}

void MainWindowController::PictureUnreadable()
{
    DialogHost::instance().messageBox(
        QStringLiteral("The picture cannot be pasted: it is damaged, or too large to read in its format."),
        int(MsgBox::OKOnly) | MsgBox::Exclamation, QString());
}

void MainWindowController::PasteTooLarge()
{
    DialogHost::instance().messageBox(
        QStringLiteral("The text cannot be pasted: it holds more rich text than can be read at once (64 MB)."),
        int(MsgBox::OKOnly) | MsgBox::Exclamation, QString());
}

void MainWindowController::KeyDown(int keyCode, int shift)
{
    constexpr int ctrlMask = 2;
    const bool takesText = keyCode == 45 || keyCode == 46 || keyCode == 8 || keyCode == 13
                           || (keyCode == 88 && (shift & ctrlMask));
    if (takesText)
        AddUndoSnapshot(true);
}

void MainWindowController::Tick()
{
    if (m_lastEditTime && Clock::instance().monotonicSeconds() - *m_lastEditTime < IdleSeconds)
        return;
    const TimerPause pause(*this);
    m_secondsSinceBackup += TimerInterval / 1000;
    if (m_textChanged)
        UpdateStatusBar();
    AddUndoSnapshot(false);
    UpdateUndoMenus();
    if (m_secondsSinceBackup > m_autosaveSeconds) {
        m_secondsSinceBackup = 0;
        AutoBackup();
    }
}

bool MainWindowController::QueryUnload(bool byUser)
{
    if (!byUser || m_shuttingDown)
        return true;
    if (!ConfirmExit())
        return false;
    ShutDown();
    return true;
}

void MainWindowController::Undo()
{
    undoOrRedo(false);
}

void MainWindowController::Redo()
{
    undoOrRedo(true);
}

void MainWindowController::undoOrRedo(bool redo)
{
    RichTextBox *box = m_parts.box;
    const RichTextSnapshot current = box->snapshot();
    // With nothing different to bring back the lists stay as they are: once the user types on,
    // they lead back to the text shown now.
    if (!(redo ? m_history.canRedo(current) : m_history.canUndo(current))) {
        UpdateUndoMenus();
        return;
    }
    ErrorTrap trap(redo ? QStringLiteral("Redo") : QStringLiteral("Undo"), moduleTag);
    const TimerPause pause(*this);
    int caret = 0;
    trap([&] { caret = box->SelStart(); });
    trap([&] { WindowUpdateLock::LockWindowUpdate(box); });
    std::optional<RichTextSnapshot> restored;
    trap([&] {
        restored = redo ? m_history.redo(current) : m_history.undo(current);
        if (!redo)
            m_parts.redo->setEnabled(true);
    });
    trap([&] {
        if (restored)
            box->setSnapshot(*restored);
    });
    trap([&] { ApplyDefaultFormat(); });
    // What the window shows now, formats applied: typing on takes no snapshot before it, and
    // an undo after that must come back here.
    trap([&] {
        if (restored)
            m_history.keepShown(box->snapshot());
    });
    trap([&] {
        box->setSelStart(caret);
        box->setSelLength(0);
    });
    trap([&] { UpdateUndoMenus(); });
    // The text is marked unchanged, so no tick counts it: the panels follow it here.
    trap([&] { UpdateStatusBar(); });
    m_textChanged = 0;
    trap([&] { WindowUpdateLock::LockWindowUpdate(nullptr); });
    trap([&] { MessagePump::doEvents(); });
}

void MainWindowController::beginHistoryAt(const RichTextSnapshot &first)
{
    m_history.clear();
    m_history.addSnapshot(first);
    // The menus say so at once: the edits that filled the box offered them while the lists
    // still held items.
    UpdateUndoMenus();
}

bool MainWindowController::PromptSaveAndClear(bool Force)
{
    if (!hasUnsavedText())
        return true;
    if (!offerToSave(Force))
        return false;
    ClearDocument();
    return true;
}

// False when the user closed the question without an answer, or chose to save and then
// cancelled the save: the action that asked does not go on.
bool MainWindowController::offerToSave(bool Force)
{
    const int answer = Force ? int(MsgBox::Yes)
                             : DialogHost::instance().messageBox(QStringLiteral("Do you want to save your changes?"),
                                                                 MsgBox::YesNo, QString());
    if (answer == MsgBox::Yes)
        return SaveFileAs(m_currentFile);
    return answer == MsgBox::No;
}

bool MainWindowController::SaveFileAs(const QString &ProposedPath)
{
    const TimerPause pause(*this);
    cSharedFileSubs &files = gSharedFileSubs();
    const QString proposed = ProposedPath.isEmpty() ? m_dataFolder + QStringLiteral("/New File.rtf") : ProposedPath;
    const QString path = gSharedFileSelect().GetOutputFilename(QStringLiteral("Please specify your output file"),
                                                         files.PathOnly(proposed), files.FileOnly(proposed),
                                                         QStringLiteral("*.rtf"));
    bool written = false;
    // The picker has given the name its ".rtf" where it had none, and asked before it named a
    // file that exists.
    if (!path.isEmpty()) {
        if (WriteDocument(path, contentFor(path))) {
            m_currentFile = path;
            UpdateStatusBar();
            written = true;
        }
    }
    return written;
}

void MainWindowController::ClearDocument()
{
    m_lastEditTime.reset();
    m_secondsSinceBackup = 0;
    m_parts.box->setText(QString());
    // The empty document of the start, which an undo back to it shows too.
    ApplyDefaultFormat();
    m_textChanged = 0;
    m_currentFile.clear();
    m_saved = m_parts.box->snapshot();
    m_unkeptObjectsFile.clear();
    UpdateStatusBar();
    for (int i = 1; i <= m_parts.statusBar->panelCount(); ++i)
        setPanel(i, QString());
    // A failed backup stays in view until one succeeds.
    if (!m_backupFailure.isEmpty())
        setPanel(4, m_backupFailure);
    beginHistoryAt(m_saved);
}

bool MainWindowController::OpenDocument(const QString &DocPath)
{
    const TimerPause pause(*this);
    cSharedFileSubs &files = gSharedFileSubs();
    const QString refusal = refusalToOpen(DocPath);
    if (!refusal.isEmpty()) {
        tellUnableToOpen(DocPath, refusal);
        return false;
    }
    // The bytes go to the box undecoded: rich text names its own code pages.
    QByteArray content;
    // A file that is there but cannot be read opens nothing: the current document stays.
    if (!files.LoadBinaryFile(DocPath, content) && files.FileExists(DocPath)) {
        DialogHost::instance().messageBox(QStringLiteral("Unable to read ") + DocPath,
                                          int(MsgBox::OKOnly) | MsgBox::Exclamation, QString());
        return false;
    }
    // Another program's file opens nothing, as a cancelled open: no save can write over it.
    const QString notText = DocumentContent::refusal(content);
    if (!notText.isEmpty()) {
        tellUnableToOpen(DocPath, notText);
        return false;
    }
    WindowUpdateLock::LockWindowUpdate(m_parts.box);
    ClearDocument();
    // The box holds the document now; a large file is not kept twice.
    m_parts.box->setTextRTF(std::move(content));
    if (m_parts.box->lostObjectCount() > 0) {
        m_unkeptObjectsFile = DocPath;
        m_unkeptKinds = m_parts.box->lostKinds();
    }
    ApplyDefaultFormat();
    // Taken before the pump: keys typed while the file loaded reach the box there, and they are
    // changes that leaving must still ask about.
    const QString opened = m_parts.box->Text();
    m_saved = m_parts.box->snapshot();
    m_textChanged = 0;
    WindowUpdateLock::LockWindowUpdate(nullptr);
    MessagePump::doEvents();
    // Unless a key reached the box in the pump, its text is the one just taken: the count uses
    // it, so a large file is not copied once more.
    const bool typedMeanwhile = m_textChanged != 0;
    m_currentFile = DocPath;
    m_recentPath = files.PathOnly(DocPath);
    m_textChanged = 0;
    if (typedMeanwhile)
        UpdateStatusBar();
    else
        showCountOf(opened);
    // An undo goes back to the file as it opened, also past keys typed while it loaded.
    beginHistoryAt(m_saved);
    return true;
}

bool MainWindowController::WriteDocument(const QString &DocPath, const QString &Content)
{
    const TimerPause pause(*this);
    cSharedFileSubs &files = gSharedFileSubs();
    QString path = DocPath;
    if (files.ExtOnly(path).isEmpty()) {
        path += QStringLiteral(".rtf");
        // Nobody chose that name: a file that has it is replaced only once the user agreed.
        if (path != m_agreedAppendedPath && QFileInfo(path).isFile()) {
            if (DialogHost::instance().messageBox(
                    files.FileOnly(path) + QStringLiteral(" already exists.\nDo you want to replace it?"),
                    int(MsgBox::YesNo) | MsgBox::Exclamation | MsgBox::DefaultButton2, QString())
                != MsgBox::Yes)
                return false;
        }
        m_agreedAppendedPath = path;
    }
    if (!confirmReplacingUnkeptObjects(path))
        return false;
    const bool written = files.WriteTextFile(path, Content);
    if (written) {
        if (!m_unkeptObjectsFile.isEmpty() && QFileInfo(path) == QFileInfo(m_unkeptObjectsFile))
            m_unkeptObjectsFile.clear();
        m_textChanged = 0;
        m_saved = m_parts.box->snapshot();
        m_recentPath = files.PathOnly(path);
        gSHAREDSettings().sSet(QStringLiteral("RecentPath"), Variant(m_recentPath));
    } else {
        // The old file is still whole; the text stays marked for saving.
        DialogHost::instance().messageBox(QStringLiteral("Unable to save ") + path
                                              + QStringLiteral(". The file on disk has not been changed."),
                                          int(MsgBox::OKOnly) | MsgBox::Exclamation, QString());
    }
    return written;
}

void MainWindowController::UpdateStatusBar()
{
    showCountOf(m_parts.box->Text());
}

void MainWindowController::showCountOf(const QString &text)
{
    std::optional<int32_t> count;
    try {
        count = gSharedHTML().CalcWordCount(text);
    } catch (const VbError &error) {
        reportWordCountFailure(error);
    }
    setPanel(1, QStringLiteral("Target: ") + QString::number(m_targetWords));
    if (count) {
        setPanel(2, QStringLiteral("Count: ") + QString::number(*count));
        setPanel(3, QStringLiteral("To do: ") + QString::number(int64_t(m_targetWords) - *count));
    } else {
        setPanel(2, QStringLiteral("Count: ?"));
        setPanel(3, QStringLiteral("To do: ?"));
    }
    const QString name = m_currentFile.isEmpty() ? QStringLiteral("Unnamed") : gSharedFileSubs().FileOnly(m_currentFile);
    m_parts.window->setWindowTitle(QStringLiteral("Zarnote - ") + name);
}

// The program goes on without a count; the log and the user hear of it once a run.
void MainWindowController::reportWordCountFailure(const VbError &error)
{
    if (m_wordCountFailureReported)
        return;
    m_wordCountFailureReported = true;
    ErrorTrap::logAction(ErrorTrap::standardText(error), QStringLiteral("UpdateStatusBar"), moduleTag);
    if (error.number() == VbErr::FileDllNotFound)
        gSharedHTML().Initialise();
}

namespace {
// The runs of paragraphs outside tables, from the first one's start to the last one's end, as
// positions of the document (a picture takes one, and so does a block beside a table).
std::vector<std::pair<int, int>> pageParagraphs(const QTextDocument &document)
{
    std::vector<std::pair<int, int>> runs;
    bool open = false;
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        if (!block.isValid()) {
            open = false;
            continue;
        }
        const int end = block.position() + block.length() - 1;
        if (open)
            runs.back().second = end;
        else
            runs.emplace_back(block.position(), end);
        open = true;
    }
    return runs;
}
}

void MainWindowController::ApplyDefaultFormat()
{
    // Qt paints only from the event loop, so the half-formatted text is never shown and the box
    // need not be hidden meanwhile (hiding it would also take the keyboard focus away).
    RichTextBox *box = m_parts.box;
    const RichTextBox::FormatGroup oneEdit(box);
    box->setSelStart(0);
    // The length without a copy of the whole text: one character less than the document counts.
    box->setSelLength(box->document()->characterCount() - 1);
    box->setSelFontName(QStringLiteral("Palatino"));
    box->setSelFontSize(10);
    // The indents are the page's: a cell is no page, and its text keeps the room it has.
    for (const auto &[from, to] : pageParagraphs(*box->document())) {
        QTextCursor paragraphs(box->document());
        paragraphs.setPosition(from);
        paragraphs.setPosition(to, QTextCursor::KeepAnchor);
        box->setSelection(paragraphs);
        box->setSelIndent(200);
        box->setSelRightIndent(150);
        box->setSelHangingIndent(-150);
    }
    box->setSelStart(0);
    box->setSelLength(0);
}

void MainWindowController::AddUndoSnapshot(bool Force)
{
    if (!m_textChanged && !Force)
        return;
    m_history.addSnapshot(m_parts.box->snapshot());
}

// An item that holds what the window shows would change nothing: neither is offered for it.
void MainWindowController::UpdateUndoMenus()
{
    const RichTextSnapshot current = m_parts.box->snapshot();
    m_parts.undo->setEnabled(m_history.canUndo(current));
    m_parts.redo->setEnabled(m_history.canRedo(current));
}

void MainWindowController::AutoBackup()
{
    if (!m_textChanged || !m_hasDataFolder)
        return;
    const QString text = m_parts.box->Text();
    if (text == m_lastBackupText)
        return;
    const QString folder = m_dataFolder + QStringLiteral("/Autobackups");
    gSharedFileSubs().MkMissingDir(folder);
    const QString time = Clock::instance().now().toString(QStringLiteral("HH:mm:ss"));
    // A failed write is logged; the panel says so until a backup succeeds, and the next
    // interval tries again.
    if (!writeNewBackup(folder, autoBackupName(Clock::instance().now()), text)) {
        m_backupFailure = QStringLiteral("Backup failed ") + time;
        setPanel(4, m_backupFailure);
        return;
    }
    m_backupFailure.clear();
    m_lastBackupText = text;
    setPanel(4, QStringLiteral("Backed up ") + time);
}

// A backup never replaces another, also one that a second window on the same data folder made
// in the same second: the name takes a number, " (2)" and on, until it is free.
bool MainWindowController::writeNewBackup(const QString &folder, const QString &name, const QString &text)
{
    const QByteArray bytes = CodePage::encode(text);
    const QString stem = name.chopped(4);
    for (int number = 1; number <= 1000; ++number) {
        const QString path = folder + u'/' + (number == 1 ? name : stem + QStringLiteral(" (%1).txt").arg(number));
        try {
            AtomicFile::writeNew(path, bytes);
            return true;
        } catch (const VbError &error) {
            if (error.number() == VbErr::FileAlreadyExists)
                continue;
            ErrorTrap::logAction(ErrorTrap::standardText(error) + QStringLiteral(" writing ") + path,
                                 QStringLiteral("AutoBackup"), moduleTag);
            return false;
        }
    }
    return false;
}

bool MainWindowController::ConfirmExit()
{
    TimerPause pause(*this);
    // Enter keeps the text: No is the default answer.
    const bool leaving = !hasUnsavedText()
                         || DialogHost::instance().messageBox(QStringLiteral("Are you sure you want to exit without saving?"),
                                                              int(MsgBox::YesNo) | MsgBox::DefaultButton2, QString())
                                == MsgBox::Yes;
    // The way out goes on without the timer.
    if (leaving)
        pause.keepStopped();
    return leaving;
}

void MainWindowController::ShutDown()
{
    m_shuttingDown = true;
    ErrorTrap trap(QStringLiteral("ShutDown"), moduleTag);
    trap([&] {
        m_parts.window->hide();
        MessagePump::doEvents();
    });
    // A check or download waiting inside a handler would otherwise go on after the exit and show
    // its outcome then; the checker's own unload by code stores and raises nothing.
    if (m_updater)
        trap([&] { m_updater->StopAll(); });
    // Unloading by code asks nothing and stores nothing: the forms leave the list and hide.
    const QList<QWidget *> forms = FormsRegistry::loaded();
    for (auto it = forms.crbegin(); it != forms.crend(); ++it) {
        trap([&] {
            FormsRegistry::remove(*it);
            (*it)->hide();
        });
    }
    // Without a data folder the user heard at the start that settings are not saved.
    if (m_hasDataFolder) {
        const QString settingsFile = m_dataFolder + QStringLiteral("/settings.ini");
        // The store tells the user of the failures it handles; one it passes on is told here.
        if (!trap([&] { gSHAREDSettings().SaveSettings(settingsFile); }))
            DialogHost::instance().messageBox(cSHAREDSettings::NotSavedMessage(settingsFile),
                                              int(MsgBox::OKOnly) | MsgBox::Exclamation, QString());
    }
    trap([&] { gSharedLogging().WriteActionsToLog(); });
    // Checked against its digest once more: the file may have changed since it was handed over.
    if (!m_installerPath.isEmpty()) {
        bool started = false;
        trap([&] { started = UpdateInstaller::startVerified(m_installerPath, m_installerDigest); });
        if (!started)
            reportInstallerNotStarted();
    }
    AppControl::instance().endProgram(0);
}

// The user was told the installer would begin at exit. The line is in the log at once, and the
// next start carries it into its fresh log.
void MainWindowController::reportInstallerNotStarted()
{
    ErrorTrap trap(QStringLiteral("ShutDown"), moduleTag);
    trap([&] {
        gSharedLogging().LogEvent(installerNotStartedLine + m_installerPath);
        gSharedLogging().WriteActionsToLog();
    });
    DialogHost::instance().messageBox(QStringLiteral("The installer ") + m_installerPath
                                          + QStringLiteral(" was not started (the log says why). Check for the update "
                                                           "again to download it anew."),
                                      int(MsgBox::OKOnly) | MsgBox::Exclamation, QString());
}

// What the last run logged for the next one: installers that were not started at its exit.
QStringList MainWindowController::linesCarriedFromLastRun() const
{
    QString text;
    gSharedFileSubs().LoadTextFile(m_dataFolder + QStringLiteral("/log.txt"), text, cSharedLogging::maxReadBytes);
    QStringList carried;
    for (const QString &line : text.split(crlf, Qt::SkipEmptyParts)) {
        const QString entry = line.section(QStringLiteral(", "), 1);
        if (entry.startsWith(installerNotStartedLine))
            carried << QStringLiteral("At the last exit: ") + entry;
    }
    return carried;
}

void MainWindowController::StopTimer()
{
    m_parts.timer->stop();
}

void MainWindowController::StartTimer()
{
    m_parts.timer->start();
}

QString MainWindowController::autoBackupName(const QDateTime &moment)
{
    return QStringLiteral("AutoBackup-") + moment.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) + QStringLiteral(".txt");
}

// The file the document came from holds content the box could not take in; writing over it
// removes that, so the user decides, told what would go.
bool MainWindowController::confirmReplacingUnkeptObjects(const QString &path) const
{
    if (m_unkeptObjectsFile.isEmpty() || QFileInfo(path) != QFileInfo(m_unkeptObjectsFile))
        return true;
    return DialogHost::instance().messageBox(
               path + QStringLiteral(" holds ") + unkeptContentNames(m_unkeptKinds)
                   + QStringLiteral(" that Zarnote cannot keep. Saving replaces the file without them. Do you want "
                                    "to save it anyway?"),
               int(MsgBox::YesNo) | MsgBox::Exclamation | MsgBox::DefaultButton2, QString())
           == MsgBox::Yes;
}

bool MainWindowController::hasUnsavedText() const
{
    return m_textChanged || !m_parts.box->snapshot().sameContent(m_saved);
}

void MainWindowController::setPanel(int index, const QString &text)
{
    m_parts.statusBar->setPanelText(index, text);
}

// Rich text for the extension "rtf" in any case, or none (written with ".rtf" appended).
QString MainWindowController::contentFor(const QString &path) const
{
    const QString extension = gSharedFileSubs().ExtOnly(path);
    const bool rich = extension.isEmpty() || extension.toLower() == QLatin1String("rtf");
    return rich ? m_parts.box->TextRTF() : m_parts.box->Text();
}
