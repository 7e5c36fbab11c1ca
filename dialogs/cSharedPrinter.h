#pragma once

#include <QString>

#include <cstdint>

// Choosing the printer the program prints on: remembers the printer that was current before the
// first choice, makes it current again on request, and lets the user choose one in the print
// dialog. The program-wide instance is gSharedPrinter(); SelectPrinter remembers the earlier
// printer there, whichever instance runs it.
class cSharedPrinter
{
public:
    // The text background mode of the painter behind a device context: 1 transparent, 2 opaque.
    // Nothing for an id that names no painting painter.
    void SetBkMode(int32_t hDC, int32_t nBkMode);
    // Remembers the current printer's name, once for the instance's life. With no printer
    // installed the failure is logged and an empty name is remembered.
    void StoreDefaultPrinter();
    // Makes the remembered printer current again (the last installed one of that exact name);
    // the current printer stays when none has it.
    void RestoreDefaultPrinter();
    // Shows the print dialog. A confirmed choice becomes the current printer when the current
    // printer, or with DefaultPrinterContains the first printer whose name contains it (without
    // regard to case), is there to take its place. Every error is raised again with the source
    // "SelectPrinter" and the description "<description> <source>", the program's name as the
    // source where the error names none: 24000 "Cancelled" for a cancel or a dialog that failed
    // (no printer installed), 91 after a confirmed choice when no printer matched.
    void SelectPrinter(int32_t hWnd, const QString &DialogTitle, const QString &DefaultPrinterContains);

private:
    QString m_defaultPrinter;
    bool m_defaultStored = false;
};

cSharedPrinter &gSharedPrinter();
