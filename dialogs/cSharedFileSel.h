#pragma once

#include "dialogs/cSHAREDcDlg.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// One run of the open or save dialog: the selector sets up its common-dialog wrapper, shows the
// dialog once and leaves the outcome in its public variables. A cancelled or failed dialog is
// logged and reported as Cancelled; no member raises it. The dialog never has an owner window.
// Folders come back without a trailing "/".
class cSharedFileSel
{
public:
    int16_t Cancelled = 0;
    QString SelectedFilename;
    QString SelectedPath;
    QString OutputFile;         // save dialog: the chosen name without folder
    QString WindowTitle;        // empty: the dialog's own title
    QString DefaultFilename;    // offered in the name box; only its file-name part is used

    void SetCaption(const QString &Title) { WindowTitle = Title; }
    QString PathPlusFilename() const;
    // Open dialog for several files; Directory, Files (1-based) and Counter are filled as
    // cSHAREDcDlg::ParseMultiFileName does, and left alone after a cancel.
    void GetMultiFiles(QString &Directory, QStringList &Files, int32_t &Counter, int32_t flags = 0);
    // The starting folder; the program folder when it is still empty at the dialog.
    void setDefaultPath(const QString &vDefault);
    // The pattern serves as its own description: "*.rtf | *.rtf".
    void setFilepattern(const QString &Pattern);
    void setFilter(const QString &FilterString);
    void setDefaultExt(const QString &ExtensionMask);
    // Folder picker on the open dialog: the folder opened when the user pressed Open.
    void GetPath(int32_t flags = 0);
    // Save dialog that asks before an existing file is replaced.
    void GetOutputFile(const QString &Title, const QString &DefaultFile, int32_t flags = 0);
    // Single-file open dialog that takes a typed name whether or not the file exists.
    void GetFilename();

private:
    void DisplayDialog(bool save);
    cSHAREDcDlg &dialog();

    QString m_defaultPath;
    std::unique_ptr<cSHAREDcDlg> m_dialog;
};
