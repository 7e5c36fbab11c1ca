/*
 * Picker methods for open and save dialogs. Each picker sets flags, and sometimes the name or
 * title, on a cSHAREDcDlg created on first use, then calls DisplayDialog. DisplayDialog turns
 * cancel errors on and fills in the starting folder, title and default name. It shows Open or Save
 * and splits the chosen name into SelectedPath and SelectedFilename. It runs in one ErrorTrap, so
 * a cancel or any failure ends as Cancelled = -1 instead of an exception.
 */
#include "dialogs/cSharedFileSel.h"

#include "core/cSharedFileSubs.h"
#include "dialogs/cSharedLang.h"
#include "platform/seams/AppFacts.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/seams/MessagePump.h"

namespace {
const QString moduleTag = QStringLiteral("cSHAREDFileSel");
// What the pickers add to the wrapper's flags: &H800 and the bits of &H7F8802 other than &H2
// reach no dialog option.
constexpr int32_t pathFlags = 0x800;
constexpr int32_t multiFlags = 0x200;
constexpr int32_t outputFlags = 0x7F8802;
}

cSHAREDcDlg &cSharedFileSel::dialog()
{
    if (!m_dialog)
        m_dialog = std::make_unique<cSHAREDcDlg>();
    return *m_dialog;
}

QString cSharedFileSel::PathPlusFilename() const
{
    return gSharedFileSubs().AddSlashIfMissing(SelectedPath) + SelectedFilename;
}

void cSharedFileSel::setDefaultPath(const QString &vDefault)
{
    m_defaultPath = vDefault;
    // Only a doubled final slash loses one: "/data//" becomes "/data/", while "//" alone stays.
    if (m_defaultPath.size() > 2 && m_defaultPath.endsWith(QStringLiteral("//")))
        m_defaultPath.chop(1);
}

void cSharedFileSel::setFilepattern(const QString &Pattern)
{
    dialog().setFilter(Pattern + QStringLiteral(" | ") + Pattern);
    dialog().setFilterIndex(1);
}

void cSharedFileSel::setFilter(const QString &FilterString)
{
    dialog().setFilter(FilterString);
    dialog().setFilterIndex(1);
}

void cSharedFileSel::setDefaultExt(const QString &ExtensionMask)
{
    dialog().setDefaultExt(ExtensionMask);
}

void cSharedFileSel::DisplayDialog(bool save)
{
    ErrorTrap trap(QStringLiteral("DisplayDialog"), moduleTag);
    const bool completed = trap([&] {
        cSHAREDcDlg &dlg = dialog();
        const cSharedFileSubs &files = gSharedFileSubs();
        // Cancel now throws, and the trap below turns that throw into Cancelled.
        dlg.setCancelError(-1);
        if (m_defaultPath.isEmpty())
            m_defaultPath = AppFacts::programFolder();
        if (!DefaultFilename.isEmpty())
            dlg.setFilename(files.FileOnly(DefaultFilename));
        dlg.setInitDir(m_defaultPath);
        dlg.setDialogTitle(WindowTitle);
        if (save)
            dlg.ShowSave();
        else
            dlg.ShowOpen();
        MessagePump::doEvents();
        SelectedFilename = files.FileExPath(dlg.Filename());
        SelectedPath = files.PathOnly(dlg.Filename());
        // The trailing "/" is dropped, except for a path that is "/" alone.
        if (SelectedPath.size() > 1 && SelectedPath.endsWith(QLatin1Char('/')))
            SelectedPath.chop(1);
        if (save) {
            OutputFile = SelectedFilename;
            // An empty name from the save dialog counts as a cancel.
            if (OutputFile.isEmpty()) {
                Cancelled = -1;
                return;
            }
        }
        Cancelled = 0;
    });
    if (!completed)
        Cancelled = -1;
}

void cSharedFileSel::GetFilename()
{
    // Flags reset to 0, so bits left by an earlier picker do not carry over.
    dialog().setFlags(0);
    DisplayDialog(false);
}

void cSharedFileSel::GetPath(int32_t flags)
{
    // Added, not OR-ed, onto the caller's flags.
    dialog().setFlags(flags + pathFlags);
    dialog().setFilename(gSharedLang().GetTranslation(QStringLiteral("Select path then click OPEN")));
    DisplayDialog(false);
}

void cSharedFileSel::GetOutputFile(const QString &Title, const QString &DefaultFile, int32_t flags)
{
    dialog().setFilename(DefaultFile.isEmpty() ? DefaultFilename : DefaultFile);
    WindowTitle = Title;
    dialog().setFlags(flags + outputFlags);
    dialog().setCancelError(-1);
    DisplayDialog(true);
}

void cSharedFileSel::GetMultiFiles(QString &Directory, QStringList &Files, int32_t &Counter, int32_t flags)
{
    // Adds to the flags already on the dialog. For example, after GetFilename the result is 0x200
    // plus flags.
    dialog().setFlags(dialog().flags() + multiFlags + flags);
    dialog().setInitDir(m_defaultPath);
    DisplayDialog(false);
    // After a cancel Directory, Files and Counter keep their values.
    if (!Cancelled)
        dialog().ParseMultiFileName(Directory, Files, Counter);
}
