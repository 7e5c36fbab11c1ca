#include "dialogs/cSHAREDcDlg.h"

namespace {
namespace PrintFlag {
constexpr int32_t PageNums = 0x2;
constexpr int32_t NoSelection = 0x4;
constexpr int32_t Collate = 0x10;
constexpr int32_t PrintToFile = 0x20;
constexpr int32_t NoWarning = 0x80;
constexpr int32_t DisablePrintToFile = 0x80000;
constexpr int32_t HidePrintToFile = 0x100000;
}
constexpr int printDialogCancelled = 24000;
}

void cSHAREDcDlg::ShowPrinter()
{
    m_fileDialog = false;
    if (m_copies < INT16_MIN || m_copies > INT16_MAX)
        throw VbError(VbErr::Overflow);
    int16_t copies = int16_t(m_copies);
    int32_t printRange = 0;
    int16_t printToFile = FlagSet(m_flags, PrintFlag::PrintToFile) ? -1 : 0;
    int16_t collate = FlagSet(m_flags, PrintFlag::Collate) ? -1 : 0;
    const int16_t confirmed = callLayer().VBPrintDlg(
        m_printerDC, printRange, FlagSet(m_flags, PrintFlag::PageNums) ? 0 : -1, m_fromPage, m_toPage,
        FlagSet(m_flags, PrintFlag::NoSelection) ? -1 : 0, copies, FlagSet(m_flags, PrintFlag::HidePrintToFile) ? 0 : -1,
        FlagSet(m_flags, PrintFlag::DisablePrintToFile) ? -1 : 0, printToFile, collate,
        FlagSet(m_flags, PrintFlag::NoWarning) ? -1 : 0, m_hWnd, m_object != nullptr, m_flags);
    if (confirmed != -1)
        throw VbError(printDialogCancelled, cSHAREDcDlgG::exeBaseName(), QStringLiteral("Cancelled"));
    m_copies = copies;
}
