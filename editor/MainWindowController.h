#pragma once

#include "editor/CommandLine.h"
#include "editor/UndoHistory.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

class QAction;
class QTimer;
class QWidget;
class RichTextBox;
class StatusBar;
class VbError;
class fSHAREDUpdater;

// The main window's document state and commands, apart from the widgets that show them: start-up,
// open, save, save as, close, the word target, the idle tick with its undo snapshots and
// autobackups, undo and redo, and the way out of the program. The window wires its menus, keys
// and timer to the members here; a test drives them with the same widgets offscreen.
class MainWindowController : public QObject
{
    Q_OBJECT
public:
    // The widgets the document lives in, owned by the window.
    struct Parts {
        QWidget *window = nullptr;   // takes the caption
        RichTextBox *box = nullptr;
        StatusBar *statusBar = nullptr;
        QTimer *timer = nullptr;     // the idle timer, 5000 ms
        QAction *undo = nullptr;
        QAction *redo = nullptr;
    };

    static constexpr int TimerInterval = 5000;
    static constexpr double IdleSeconds = 3.0;

    explicit MainWindowController(const Parts &parts, QObject *parent = nullptr);
    ~MainWindowController() override;

    // Start-up: data folder, fresh log, settings, the command-line document with its first undo
    // item, the default format and the running timer.
    void Load(const CommandLine &commandLine);

    // The commands of the menus.
    void Open();
    void Save();
    void SaveAs();
    void Close();
    void SetTarget();
    void Add500();
    void Add1000();
    void Quit();
    void ViewLog();
    void ShowAutobackupFolder();
    void About();
    // Tools > Check for Update.
    void mnuCheckVersion_Click();
    // Tools > Settings: the options dialog, shown modally with the timer running.
    void Settings();

    // Events: an edit of the document, a key press of the box, a key before the box sees it, the
    // timer's tick. A key press is activity that puts the idle work off; only what changes the
    // document marks it changed (moving, selecting and copying do not).
    void TextEdited();
    void KeyPressed();
    // A change of the box's text: an edit, after which the snapshots that held the text before it
    // would bring something back again.
    void BoxChanged();
    void KeyDown(int keyCode, int shift);
    // A pasted or dropped picture that the box cannot read.
    void PictureUnreadable();
    // A paste or a drop of more rich text than the box reads: nothing went in.
    void PasteTooLarge();
    void Tick();
    // The close box: false keeps the window. Every other close passes without a question and
    // without the shutdown steps.
    bool QueryUnload(bool byUser);

    void Undo();
    void Redo();

    // The document operations the commands are made of.
    bool PromptSaveAndClear(bool Force);
    bool SaveFileAs(const QString &ProposedPath);
    void ClearDocument();
    // False when nothing was opened (a file that cannot be read, a folder, a device, a pipe, a
    // socket, a path the system refuses to look up, or a file of another program).
    bool OpenDocument(const QString &DocPath);
    bool WriteDocument(const QString &DocPath, const QString &Content);
    void UpdateStatusBar();
    void ApplyDefaultFormat();
    void AddUndoSnapshot(bool Force);
    void UpdateUndoMenus();
    void AutoBackup();
    bool ConfirmExit();
    void ShutDown();
    void StopTimer();
    void StartTimer();

    // Markup: tags wrapped around the selection, then the tagged spans of the whole text coloured
    // (tags found in any case). Colouring is no change of the document: TextChanged keeps its value.
    static constexpr int32_t EmphasisColour = 0x008000;   // dark green
    static constexpr int32_t CommentColour = 0x808080;    // grey
    // A formatting button by its key ("Bold", "Italics", "Underline", "Newline"); others do nothing.
    void FormatButtonClick(const QString &Key);
    void WrapSelection(const QString &StartTag, const QString &EndTag);
    void HighlightMarkup();
    void MarkBold();
    void MarkEmphasis();
    void MarkCommented();
    // Colours the text between each StartTag and the next EndTag after it, in one edit of the box.
    void MarkFormatting(RichTextBox &TB, const QString &StartTag, const QString &EndTag, int32_t Colour, bool AsBold,
                        bool AsItalic);

    // State.
    int16_t TextChanged() const { return m_textChanged; }
    int32_t TargetWords() const { return m_targetWords; }
    const QString &CurrentFile() const { return m_currentFile; }
    const QString &RecentPath() const { return m_recentPath; }
    // The plain texts of the snapshots.
    QStringList UndoList() const { return UndoHistory::plainTexts(m_history.UndoList()); }
    QStringList RedoList() const { return UndoHistory::plainTexts(m_history.RedoList()); }
    int32_t SecondsSinceBackup() const { return m_secondsSinceBackup; }
    int16_t AutosaveSeconds() const { return m_autosaveSeconds; }
    const QString &LastBackupText() const { return m_lastBackupText; }
    const QString &InstallerPath() const { return m_installerPath; }
    // The update checker hands over the downloaded installer with the digest it was verified
    // against; it starts at shutdown when it still matches that digest.
    void setInstallerPath(const QString &path, const QString &sha256)
    {
        m_installerPath = path;
        m_installerDigest = sha256;
    }

    // The update checker, made on the first check and kept; its events come to the handlers.
    void CheckForUpdate(bool SuppressForm);
    fSHAREDUpdater *Updater() const { return m_updater.get(); }
    void Updater_Status(const QString &text);
    void Updater_Finished() {}
    void Updater_FormClosed() {}
    void Updater_InstallFile();
    // Scheme and host of the update server; the build's own unless set.
    void setUpdateServer(const QString &schemeAndHost) { m_updateServer = schemeAndHost; }
    // The data folder, without a trailing "/".
    const QString &DataFolder() const { return m_dataFolder; }
    bool shuttingDown() const { return m_shuttingDown; }

    // The autobackup file's name for a moment: "AutoBackup-YYYY-MM-DD HH-MM-SS.txt".
    static QString autoBackupName(const QDateTime &moment);

private:
    // Open, save, close and exit ask while the document differs in anything a save writes (text,
    // formats, links, tables, pictures, lists) from what was last opened or saved, even after
    // undo or redo marked it unchanged.
    bool hasUnsavedText() const;
    bool offerToSave(bool Force);
    bool writeNewBackup(const QString &folder, const QString &name, const QString &text);
    void reportInstallerNotStarted();
    QStringList linesCarriedFromLastRun() const;
    bool openCommandLineDocument(const CommandLine &commandLine);
    static void tellUnableToOpen(const QString &path, const QString &reason);
    bool confirmReplacingUnkeptObjects(const QString &path) const;
    void undoOrRedo(bool redo);
    // The lists emptied, the document's first state the one an undo returns to at last; Undo and
    // Redo offered as the document now stands.
    void beginHistoryAt(const RichTextSnapshot &first);
    void setPanel(int index, const QString &text);
    // The panels and the caption, the count taken of the given text (the box's plain text).
    void showCountOf(const QString &text);
    void reportWordCountFailure(const VbError &error);
    QString contentFor(const QString &path) const;

    Parts m_parts;

    int16_t m_textChanged = 0;
    int32_t m_targetWords = 500;
    QString m_currentFile;
    QString m_recentPath;
    UndoHistory m_history;
    int32_t m_secondsSinceBackup = 0;
    int16_t m_autosaveSeconds = 300;
    QString m_lastBackupText;
    std::optional<double> m_lastEditTime;   // monotonic seconds; none counts as long ago
    QString m_installerPath;
    QString m_installerDigest;
    QString m_dataFolder;
    std::unique_ptr<fSHAREDUpdater> m_updater;
    QString m_updateServer;

    // The document as last opened, saved or cleared. It shares its paragraphs with the box's
    // snapshots and the undo list's, so it holds apart only what changed since.
    RichTextSnapshot m_saved;
    QString m_unkeptObjectsFile;   // the opened file, while it holds objects the box dropped
    int m_unkeptKinds = 0;   // what the box dropped of it, as RtfReader::Result::Lost flags
    QString m_agreedAppendedPath;   // ".rtf" appended by Save to a name without extension, agreed to
    QString m_backupFailure;   // panel 4 while the last autobackup failed
    bool m_hasDataFolder = true;
    bool m_wordCountFailureReported = false;
    bool m_shuttingDown = false;
};
