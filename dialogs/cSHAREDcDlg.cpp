/*
 * Runs file open and save dialogs through a cSHAREDcDlgG made on first use, passing the object's
 * stored name, filter, folder, title, flags and owner. A result other than -1 becomes an error. A
 * cancel (API return 0) throws only when cancel errors are requested; anything else throws the
 * extended error OR-ed with a fixed base. ParseMultiFileName splits the returned name into a
 * folder and files.
 */
#include "dialogs/cSHAREDcDlg.h"

#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/VbError.h"

#include <QApplication>

#include <cmath>

namespace {
constexpr int extendedErrorBase = 0x348A;
}

cSHAREDcDlgG &cSHAREDcDlg::callLayer()
{
    if (!m_callLayer)
        m_callLayer = std::make_unique<cSHAREDcDlgG>();
    return *m_callLayer;
}

std::shared_ptr<QFont> cSHAREDcDlg::Font()
{
    if (!m_font)
        m_font = std::make_shared<QFont>(QApplication::font());
    return m_font;
}

int32_t cSHAREDcDlg::FontSize()
{
    // Rounded to the nearest whole point: 7.8 gives 8.
    return int32_t(std::nearbyint(Font()->pointSizeF()));
}

void cSHAREDcDlg::dropTemplateFlagWithoutModule()
{
    // A template flag without a module handle (m_hInstance below 1) is dropped before the call.
    if ((m_flags & FileDialogFlag::EnableTemplate) && m_hInstance < 1)
        m_flags &= ~FileDialogFlag::EnableTemplate;
}

void cSHAREDcDlg::ShowOpen()
{
    m_fileDialog = true;
    const int16_t fileMustExist = FlagSet(m_flags, FileDialogFlag::FileMustExist) ? -1 : 0;
    const int16_t multiselect = FlagSet(m_flags, FileDialogFlag::AllowMultiSelect) ? -1 : 0;
    int16_t readOnly = FlagSet(m_flags, FileDialogFlag::ReadOnly) ? -1 : 0;
    const int16_t hideReadOnly = FlagSet(m_flags, FileDialogFlag::HideReadOnly) ? -1 : 0;
    dropTemplateFlagWithoutModule();
    // A filter index of 0 becomes 1 for the open dialog; ShowSave passes the index as it is.
    if (m_filterIndex == 0)
        m_filterIndex = 1;
    const int16_t confirmed = callLayer().VBGetOpenFileName2(m_filename, m_fileTitle, fileMustExist, multiselect,
                                                             readOnly, hideReadOnly, m_filter, m_filterIndex,
                                                             m_initDir, m_dialogTitle, m_defaultExt, m_hWnd,
                                                             m_flags, m_hInstance);
    if (confirmed != -1)
        pCommonDialogError();
}

void cSHAREDcDlg::ShowSave()
{
    m_fileDialog = true;
    try {
        const int16_t overwritePrompt = FlagSet(m_flags, FileDialogFlag::OverwritePrompt) ? -1 : 0;
        dropTemplateFlagWithoutModule();
        const int16_t confirmed = callLayer().VBGetSaveFileName2(m_filename, m_fileTitle, overwritePrompt, m_filter,
                                                                 m_filterIndex, m_initDir, m_dialogTitle,
                                                                 m_defaultExt, m_hWnd, m_flags, m_hInstance);
        if (confirmed != -1)
            pCommonDialogError();
    } catch (...) {
        // Any failure is rethrown with ShowSave as its source, keeping the number and description.
        const VbError error = ErrorTrap::toVbError(std::current_exception());
        throw VbError(error.number(), QStringLiteral("ShowSave"), error.description());
    }
}

void cSHAREDcDlg::pCommonDialogError()
{
    const QString source = cSHAREDcDlgG::exeBaseName() + QStringLiteral(".cSHAREDcDlg");
    if (callLayer().APIReturn() == 0) {
        if (!m_cancelError)
            return;
        throw VbError(VbErr::UserCancel, source, QStringLiteral("User selected cancel."));
    }
    throw VbError(callLayer().ExtendedError() | extendedErrorBase, source);
}

void cSHAREDcDlg::ParseMultiFileName(QString &sDir, QStringList &sFiles, int32_t &iFileCount)
{
    ErrorTrap trap(QStringLiteral("ParseMultiFileName"), QStringLiteral("clscDlg"));
    trap([&] {
        const QChar nul(0);
        const auto addFile = [&](const QString &name) {
            ++iFileCount;
            sFiles.resize(iFileCount + 1);
            sFiles[iFileCount] = name;
        };
        // A double NUL marks a multi-selection. "dir\0a\0b\0\0" splits into dir, a and b: dir
        // fills sDir if it is empty, and a and b are added as files. Files go from index 1, with
        // index 0 left empty, and the last part always becomes a file.
        const qsizetype end = m_filename.indexOf(QString(2, nul));
        if (end >= 0) {
            const QStringList parts = m_filename.left(end).split(nul);
            for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
                if (sDir.isEmpty())
                    sDir = parts[i];
                else
                    addFile(parts[i]);
            }
            addFile(parts.back());
            return;
        }
        // A single name is split at its last "/": "/home/x.txt" gives folder "/home" and file
        // "x.txt". A name with no slash, or a slash only at position 0, leaves the folder empty
        // and the whole name as the file.
        iFileCount = 1;
        sFiles = QStringList{QString(), QString()};
        const qsizetype slash = m_filename.lastIndexOf(QLatin1Char('/'));
        if (slash > 0) {
            sDir = m_filename.left(slash);
            sFiles[1] = m_filename.mid(slash + 1);
        } else {
            sDir.clear();
            sFiles[1] = m_filename;
        }
    });
}
