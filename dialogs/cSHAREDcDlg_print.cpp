/*
 * ShowPrinter maps m_flags onto VBPrintDlg's boolean options and runs the print dialog. If the
 * dialog is not confirmed it throws error 24000, "Cancelled", with the program name as source.
 * m_copies is updated only after a confirm.
 */
#include "dialogs/cSHAREDcDlg.h"

namespace {
constexpr int printDialogCancelled = 24000;
}

void cSHAREDcDlg::ShowPrinter()
{
    m_fileDialog = false;
    // Checked before the dialog; for example, 70000 copies throw Overflow.
    if (m_copies < INT16_MIN || m_copies > INT16_MAX)
        throw VbError(VbErr::Overflow);
    int16_t copies = int16_t(m_copies);
    int32_t printRange = 0;
    int16_t printToFile = FlagSet(m_flags, PrintDialogFlag::PrintToFile) ? -1 : 0;
    int16_t collate = FlagSet(m_flags, PrintDialogFlag::Collate) ? -1 : 0;
    // PageNums set enables page numbers, so DisablePageNumbers is its inverse; a new current
    // printer is chosen only when m_object is set.
    const int16_t confirmed = callLayer().VBPrintDlg(
        m_printerDC, printRange, FlagSet(m_flags, PrintDialogFlag::PageNums) ? 0 : -1, m_fromPage, m_toPage,
        FlagSet(m_flags, PrintDialogFlag::NoSelection) ? -1 : 0, copies,
        FlagSet(m_flags, PrintDialogFlag::HidePrintToFile) ? 0 : -1,
        FlagSet(m_flags, PrintDialogFlag::DisablePrintToFile) ? -1 : 0, printToFile, collate,
        FlagSet(m_flags, PrintDialogFlag::NoWarning) ? -1 : 0, m_hWnd, m_object != nullptr, m_flags);
    if (confirmed != -1)
        throw VbError(printDialogCancelled, cSHAREDcDlgG::exeBaseName(), QStringLiteral("Cancelled"));
    m_copies = copies;
}
