/*
 * Event side of cSHAREDcDlg, reached from cSHAREDcDlgG::DialogHook. Each handler raises the
 * matching entry in events, when one is set, through raiseTrapped. A throwing handler is therefore
 * logged under "clscDlg" and not passed back. The hDlg helpers centre or measure the dialog, using
 * its parent window for file dialogs.
 */
#include "dialogs/cSHAREDcDlg.h"

#include "platform/seams/WindowSystem.h"

#include <QWidget>

namespace {
const QString moduleTag = QStringLiteral("clscDlg");

// Raises one event of a relay, logging what its handler raises.
template <class Handler, class... Args>
void raiseTrapped(const QString &routine, const Handler &handler, Args &&...args)
{
    ErrorTrap trap(routine, moduleTag);
    trap([&] {
        if (handler)
            handler(std::forward<Args>(args)...);
    });
}
}

void cSHAREDcDlg::WMCommand(int32_t hDlg, intptr_t &wParam, intptr_t &lParam)
{
    // Not trapped here, so what this handler throws reaches DialogHook's trap.
    if (events.WMCommand)
        events.WMCommand(hDlg, wParam, lParam);
}

void cSHAREDcDlg::DialogClose()
{
    raiseTrapped(QStringLiteral("DialogClose"), events.DialogClose);
}

int32_t cSHAREDcDlg::TypeChange(int32_t hDlg)
{
    raiseTrapped(QStringLiteral("TypeChange"), events.TypeChange, hDlg);
    // Always 0, whatever the handler did.
    return 0;
}

int32_t cSHAREDcDlg::InitDialog(int32_t hDlg)
{
    raiseTrapped(QStringLiteral("InitDialog"), events.InitDialog, hDlg);
    return 0;
}

int32_t cSHAREDcDlg::FileChange(int32_t hDlg)
{
    raiseTrapped(QStringLiteral("FileChange"), events.FileChange, hDlg);
    return 0;
}

int32_t cSHAREDcDlg::FolderChange(int32_t hDlg)
{
    raiseTrapped(QStringLiteral("FolderChange"), events.FolderChange, hDlg);
    return 0;
}

int16_t cSHAREDcDlg::ConfirmOK()
{
    // The handler sets bCancel by reference; non-zero vetoes with 0, otherwise the answer is -1.
    int16_t bCancel = 0;
    raiseTrapped(QStringLiteral("ConfirmOK"), events.DialogOK, bCancel);
    return bCancel ? 0 : -1;
}

int32_t cSHAREDcDlg::dialogWindow(int32_t hDlg)
{
    // For a file dialog the window moved and measured is hDlg's parent.
    return m_fileDialog ? WindowSystem::instance().parent(hDlg) : hDlg;
}

void cSHAREDcDlg::CentreDialog(int32_t hDlg, const QWidget *oCentreTo)
{
    WindowSystem &windows = WindowSystem::instance();
    const int32_t window = dialogWindow(hDlg);
    WindowSystem::Rect dialog;
    windows.windowRect(window, dialog);

    WindowSystem::Rect target;
    ErrorTrap trap(QStringLiteral("CentreDialog"), moduleTag);
    // With a null oCentreTo or a failed lookup the work area is used, and failing that the screen
    // size from 0,0.
    const bool toWindow = trap([&] {
        if (!oCentreTo)
            throw VbError(VbErr::ObjectVariableNotSet);
        windows.windowRect(int32_t(oCentreTo->winId()), target);
    });
    if (!toWindow && !windows.workArea(target)) {
        target = {};
        windows.screenSize(target.right, target.bottom);
    }
    // An empty target leaves the dialog where it is.
    if (target.right <= 0 || target.bottom <= 0)
        return;
    const int32_t width = dialog.right - dialog.left;
    const int32_t height = dialog.bottom - dialog.top;
    // Integer division drops the fraction towards 0.
    const int32_t x = target.left + ((target.right - target.left) - width) / 2;
    const int32_t y = target.top + ((target.bottom - target.top) - height) / 2;
    windows.moveWindow(window, x, y, width, height);
}

void cSHAREDcDlg::GetDialogSize(int32_t hDlg, int32_t &lL, int32_t &lT, int32_t &lW, int32_t &lH)
{
    WindowSystem::Rect rect;
    WindowSystem::instance().windowRect(dialogWindow(hDlg), rect);
    lL = rect.left;
    lT = rect.top;
    lW = rect.right - rect.left;
    lH = rect.bottom - rect.top;
}
