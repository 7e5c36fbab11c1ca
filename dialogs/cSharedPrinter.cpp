/*
 * Keeps the program's printer choice in one heap instance reached through gSharedPrinter(), which
 * is never deleted. StoreDefaultPrinter records the current printer's name once,
 * RestoreDefaultPrinter makes the printer of that name current again through the printer registry,
 * and SelectPrinter records first, then seeds the print dialog with a candidate printer. The first
 * two catch their errors through ErrorTrap under the module tag, while SelectPrinter rethrows
 * every error with its own source. SetBkMode only sets a painter's background mode for a
 * device-context id.
 */
#include "dialogs/cSharedPrinter.h"

#include "dialogs/cSHAREDcDlg.h"
#include "platform/forms/DeviceContexts.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/VbError.h"
#include "platform/seams/PrinterRegistry.h"

#include <QPainter>

namespace {
const QString moduleTag = QStringLiteral("cPrinter");
constexpr int32_t transparentBackground = 1;
constexpr int32_t opaqueBackground = 2;
}

cSharedPrinter &gSharedPrinter()
{
    static cSharedPrinter *instance = new cSharedPrinter;
    return *instance;
}

void cSharedPrinter::SetBkMode(int32_t hDC, int32_t nBkMode)
{
    QPainter *painter = DeviceContexts::activePainter(hDC);
    if (!painter)
        return;
    // Modes other than 1 and 2 leave the painter as it was.
    if (nBkMode == transparentBackground)
        painter->setBackgroundMode(Qt::TransparentMode);
    else if (nBkMode == opaqueBackground)
        painter->setBackgroundMode(Qt::OpaqueMode);
}

void cSharedPrinter::StoreDefaultPrinter()
{
    if (m_defaultStored)
        return;
    ErrorTrap trap(QStringLiteral("StoreDefaultPrinter"), moduleTag);
    trap([&] { m_defaultPrinter = cSHAREDcDlgG::currentPrinter().deviceName; });
    // Set even when the trap caught a failure, so a failed read is not tried again for this
    // instance.
    m_defaultStored = true;
}

void cSharedPrinter::RestoreDefaultPrinter()
{
    ErrorTrap trap(QStringLiteral("RestoreDefaultPrinter"), moduleTag);
    trap([&] {
        PrinterRegistry &registry = PrinterRegistry::instance();
        for (const QString &name : registry.printerNames()) {
            // Every match is made current in turn, so with duplicate names the last one stays
            // current.
            if (name == m_defaultPrinter)
                registry.setCurrentPrinter(name);
        }
    });
}

void cSharedPrinter::SelectPrinter(int32_t hWnd, const QString &DialogTitle, const QString &DefaultPrinterContains)
{
    try {
        // Always records on the shared instance, not on this one.
        gSharedPrinter().StoreDefaultPrinter();
        std::shared_ptr<PrinterSettings> candidate;
        if (DefaultPrinterContains.isEmpty()) {
            // With no printer installed there is no candidate: the dialog still opens and fails.
            if (const PrinterSettings *current = PrinterRegistry::instance().currentPrinter())
                candidate = std::make_shared<PrinterSettings>(*current);
        } else {
            for (const QString &name : PrinterRegistry::instance().printerNames()) {
                if (name.contains(DefaultPrinterContains, Qt::CaseInsensitive)) {
                    // A new PrinterSettings built from the matching name alone.
                    candidate = std::make_shared<PrinterSettings>(PrinterSettings{name});
                    break;
                }
            }
        }
        cSHAREDcDlg dlg;
        dlg.setDialogTitle(DialogTitle);
        dlg.setPrinterDefault(0);
        // A null candidate (no name matched, or no current printer) is passed on as it is.
        dlg.setObject(candidate);
        dlg.sethWnd(hWnd);
        dlg.setCancelError(-1);
        dlg.ShowPrinter();
        // An empty object after the dialog returns becomes error 91.
        if (!dlg.Object())
            throw VbError(VbErr::ObjectVariableNotSet);
    } catch (...) {
        const VbError error = ErrorTrap::toVbError(std::current_exception());
        // An error that names no source of its own comes from the program's default source.
        const QString source = error.source().isEmpty() ? cSHAREDcDlgG::exeBaseName() : error.source();
        // Description and source are joined with one space, and "SelectPrinter" becomes the new
        // source.
        throw VbError(error.number(), QStringLiteral("SelectPrinter"), error.description() + u' ' + source);
    }
}
