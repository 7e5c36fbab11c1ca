/*
 * Routes the messages of a dialog's hook to the cSHAREDcDlg held in m_eventSink. Init, destroy and
 * command messages go straight to their handlers. A notify message reads the header at lParam and
 * picks the file-dialog handler by its code. Every handler runs inside the ErrorTrap, so what it
 * throws is logged and not passed on. The returned Variant stays empty unless a handler fills it,
 * and with no sink nothing is dispatched.
 */
#include "dialogs/cSHAREDcDlgG.h"

#include "dialogs/cSHAREDcDlg.h"
#include "platform/seams/WindowSystem.h"

#include <cstring>

namespace {
namespace Message {
constexpr int32_t Destroy = 2;
constexpr int32_t Notify = 0x4E;
constexpr int32_t InitDialog = 0x110;
constexpr int32_t Command = 0x111;
}

namespace Notification {
constexpr int32_t SelectionChange = -602;
constexpr int32_t FolderChange = -603;
constexpr int32_t FileOk = -606;
constexpr int32_t TypeChange = -607;
}
}

Variant cSHAREDcDlgG::DialogHook(int32_t hDlg, int32_t msg, intptr_t wParam, intptr_t lParam)
{
    ErrorTrap trap(QStringLiteral("DialogHook"), QStringLiteral("clscDlgGC"));
    Variant result;
    if (!m_eventSink)
        return result;
    cSHAREDcDlg &sink = *m_eventSink;
    switch (msg) {
    case Message::InitDialog:
        trap([&] { result = sink.InitDialog(hDlg); });
        break;
    case Message::Destroy:
        trap([&] { sink.DialogClose(); });
        break;
    case Message::Command:
        trap([&] { sink.WMCommand(hDlg, wParam, lParam); });
        break;
    case Message::Notify: {
        // Zeroed first so that a null or unreadable lParam leaves code 0, which matches no case.
        NotifyHeader header{0, 0, 0};
        trap([&] {
            if (lParam == 0)
                throw VbError(VbErr::InvalidProcedureCall);
            std::memcpy(&header, reinterpret_cast<const void *>(lParam), sizeof header);
        });
        switch (header.code) {
        case Notification::TypeChange:
            trap([&] { result = sink.TypeChange(hDlg); });
            break;
        case Notification::FileOk: {
            // A confirm that cannot be asked keeps the dialog open, as a veto does.
            int16_t confirmed = 0;
            trap([&] { confirmed = sink.ConfirmOK(); });
            // A message result of 0 lets the dialog close and 1 keeps it open; the Variant of 1
            // reports the same veto to the caller.
            WindowSystem::instance().setMessageResult(hDlg, confirmed ? 0 : 1);
            if (!confirmed)
                result = Variant(int16_t(1));
            break;
        }
        case Notification::FolderChange:
            trap([&] { result = sink.FolderChange(hDlg); });
            break;
        case Notification::SelectionChange:
            trap([&] { result = sink.FileChange(hDlg); });
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return result;
}
