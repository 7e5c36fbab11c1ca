/*
 * Runs the print and page-setup dialogs through DialogHost and maps their results back onto
 * VB-style reference arguments. VBPrintDlg builds dialog flags from its options and processes
 * pending events around the dialog. It then copies back the device context, range, pages, copies
 * and collation, and keeps the settings in m_devMode. When NewPrinter is set it makes the chosen
 * device the registry's current printer and copies settings onto it. VBPageSetupDlg2 takes float
 * margins in inches or millimetres, and VBPageSetupDlg wraps it for whole numbers. Both dialogs
 * return -1 on confirm and 0 otherwise.
 */
#include "dialogs/cSHAREDcDlgG.h"

#include "core/cSharedText.h"
#include "platform/seams/MessagePump.h"
#include "platform/seams/PrinterRegistry.h"

#include <climits>
#include <cmath>
#include <functional>

namespace {
const QString moduleTag = QStringLiteral("clscDlgGC");

// Throws Overflow outside -32768 to 32767; for example, 40000 throws.
int16_t toInteger16(int32_t value)
{
    if (value < INT16_MIN || value > INT16_MAX)
        throw VbError(VbErr::Overflow);
    return int16_t(value);
}

// The first installed printer the test accepts, made current; false when none does.
bool makeCurrent(PrinterRegistry &registry, const std::function<bool(const QString &)> &matches)
{
    // Names are tried in the registry's order, so the first match wins.
    for (const QString &name : registry.printerNames()) {
        if (matches(name)) {
            registry.setCurrentPrinter(name);
            return true;
        }
    }
    return false;
}
}

// Throws error 484 when the registry has no current printer; the callers below trap each use
// separately, so one failure does not stop the next setting.
PrinterSettings &cSHAREDcDlgG::currentPrinter()
{
    PrinterSettings *current = PrinterRegistry::instance().currentPrinter();
    if (!current) {
        throw VbError(484, {}, QStringLiteral("Problem getting printer information from the system. Make sure the "
                                              "printer is set up correctly."));
    }
    return *current;
}

int16_t cSHAREDcDlgG::VBPrintDlg(int32_t &hDC, int32_t &PrintRange, int16_t DisablePageNumbers, int32_t &FromPage,
                                 int32_t &ToPage, int16_t DisableSelection, int16_t &Copies, int16_t ShowPrintToFile,
                                 int16_t DisablePrintToFile, int16_t &PrintToFile, int16_t &Collate,
                                 int16_t PreventWarning, int32_t Owner, bool NewPrinter, int32_t flags)
{
    ErrorTrap trap(QStringLiteral("VBPrintDlg"), moduleTag);
    m_apiReturn = 0;
    m_extendedError = 0;
    // The caller's flags are kept and the options are OR-ed on. ShowPrintToFile works inverted, as
    // HidePrintToFile, and ReturnDC and UseDevModeCopiesAndCollate are always added.
    int32_t dialogFlags = flags | (DisablePageNumbers ? PrintDialogFlag::NoPageNums : 0)
                          | (DisablePrintToFile ? PrintDialogFlag::DisablePrintToFile : 0)
                          | (DisableSelection ? PrintDialogFlag::NoSelection : 0)
                          | (PrintToFile ? PrintDialogFlag::PrintToFile : 0)
                          | (ShowPrintToFile ? 0 : PrintDialogFlag::HidePrintToFile)
                          | (PreventWarning ? PrintDialogFlag::NoWarning : 0) | (Collate ? PrintDialogFlag::Collate : 0)
                          | PrintDialogFlag::UseDevModeCopiesAndCollate | PrintDialogFlag::ReturnDC;
    // PrintRange 1 selects pages, 2 the selection, and any other value everything.
    if (PrintRange == 1)
        dialogFlags |= PrintDialogFlag::PageNums;
    else if (PrintRange == 2)
        dialogFlags |= PrintDialogFlag::Selection;
    // Hook and template bits are cleared whatever the caller passed.
    dialogFlags &= ~(PrintDialogFlag::EnablePrintHook | PrintDialogFlag::EnablePrintTemplate
                     | PrintDialogFlag::EnableSetupHook | PrintDialogFlag::EnableSetupTemplate);

    PrintDialogRequest request;
    request.flags = dialogFlags;
    request.owner = ownerWindow(Owner);
    // A page number that does not fit 16 bits is logged, and the request keeps the value it
    // already held.
    trap([&] { request.fromPage = toInteger16(FromPage); });
    trap([&] { request.toPage = toInteger16(ToPage); });

    // Pending events are processed both before the dialog opens and after it closes.
    MessagePump::doEvents();
    const PrintDialogResult result = DialogHost::instance().printDialog(request);
    m_apiReturn = returnValueFor(result.outcome);
    MessagePump::doEvents();
    m_eventSink = nullptr;

    // On failure only the extended error is kept; none of the reference arguments change.
    if (result.outcome == DialogOutcome::Failed) {
        m_extendedError = result.extendedError;
        return 0;
    }
    if (m_apiReturn != 1)
        return 0;
    hDC = result.hDC;
    // PageNums wins when both bits come back.
    PrintRange = (result.flags & PrintDialogFlag::PageNums) ? 1 : (result.flags & PrintDialogFlag::Selection) ? 2 : 0;
    FromPage = result.fromPage;
    ToPage = result.toPage;
    PrintToFile = (result.flags & PrintDialogFlag::PrintToFile) ? -1 : 0;
    m_devMode = result.settings;
    // Cut to deviceNameLength characters, which is why a printer is also looked up by prefix
    // below.
    m_devMode.deviceName.truncate(PrinterSettings::deviceNameLength);
    // When the dialog reports collation, copies come from the result; otherwise both come from the
    // settings record, where collate 1 means collated.
    if (result.flags & PrintDialogFlag::Collate) {
        Collate = -1;
        Copies = result.copies;
    } else {
        Collate = m_devMode.collate == 1 ? -1 : 0;
        Copies = m_devMode.copies;
    }
    if (NewPrinter) {
        PrinterRegistry &registry = PrinterRegistry::instance();
        const QString chosen = gSharedText().cTrim(m_devMode.deviceName);
        // A full pass for an equal name runs before any prefix match. For example, a chosen "ABC"
        // matches "ABC Printer" only in the second pass.
        trap([&] {
            // Output to a file (Qt's PDF printer) has no name: no installed printer is chosen.
            if (chosen.isEmpty())
                return;
            // The settings record carries 31 characters of a name: a longer name is found by its start.
            if (!makeCurrent(registry, [&](const QString &name) { return gSharedText().StringsEqual(name, chosen) != 0; }))
                makeCurrent(registry, [&](const QString &name) { return name.left(chosen.size()) == chosen; });
        });
        // Each setting has its own trap, so a missing current printer is logged once per field and
        // the method still returns -1.
        trap([&] { currentPrinter().copies = Copies; });
        trap([&] { currentPrinter().orientation = m_devMode.orientation; });
        trap([&] { currentPrinter().paperSize = m_devMode.paperSize; });
        trap([&] { currentPrinter().printQuality = m_devMode.printQuality; });
        trap([&] { currentPrinter().duplex = m_devMode.duplex; });
    }
    return -1;
}

int16_t cSHAREDcDlgG::VBPageSetupDlg2(int32_t Owner, int16_t DisableMargins, int16_t DisableOrientation,
                                      int16_t DisablePaper, int16_t DisablePrinter, float &LeftMargin,
                                      float &MinLeftMargin, float &RightMargin, float &MinRightMargin,
                                      float &TopMargin, float &MinTopMargin, float &BottomMargin,
                                      float &MinBottomMargin, int32_t &PaperSize, int32_t &Orientation,
                                      int32_t &PrintQuality, int32_t Units, PrinterSettings *ThisPrinter)
{
    m_apiReturn = 0;
    m_extendedError = 0;
    PageSetupRequest request;
    request.flags = (DisableMargins ? PageSetupFlag::DisableMargins : 0)
                    | (DisableOrientation ? PageSetupFlag::DisableOrientation : 0)
                    | (DisablePaper ? PageSetupFlag::DisablePaper : 0)
                    | (DisablePrinter ? PageSetupFlag::DisablePrinter : 0);
    // Units 0 means inches, sent in thousandths; any other value means millimetres, sent in
    // hundredths.
    const bool inches = Units == 0;
    request.flags |= inches ? PageSetupFlag::InThousandthsOfInches : PageSetupFlag::InHundredthsOfMillimetres;
    const double factor = inches ? 1000.0 : 100.0;
    // For example, 0.75 inch becomes 750, and 12.5 mm becomes 1250.
    const auto whole = [&](float value) { return int32_t(std::nearbyint(double(value) * factor)); };
    request.margins = {whole(LeftMargin), whole(TopMargin), whole(RightMargin), whole(BottomMargin)};
    request.minMargins = {whole(MinLeftMargin), whole(MinTopMargin), whole(MinRightMargin), whole(MinBottomMargin)};
    request.owner = ownerWindow(Owner);

    const PageSetupResult result = DialogHost::instance().pageSetupDialog(request);
    // This method leaves m_apiReturn and m_extendedError at 0 whatever the outcome.
    m_eventSink = nullptr;
    // Anything but a confirm returns 0 with every reference argument unchanged.
    if (result.outcome != DialogOutcome::Chosen)
        return 0;
    // Back to the caller's units: 750 / 1000 gives 0.75.
    const auto back = [&](int32_t value) { return float(value / factor); };
    TopMargin = back(result.margins.top);
    LeftMargin = back(result.margins.left);
    BottomMargin = back(result.margins.bottom);
    RightMargin = back(result.margins.right);
    MinTopMargin = back(result.minMargins.top);
    MinLeftMargin = back(result.minMargins.left);
    MinBottomMargin = back(result.minMargins.bottom);
    MinRightMargin = back(result.minMargins.right);
    const PrinterSettings &chosen = result.settings;
    PaperSize = chosen.paperSize;
    Orientation = chosen.orientation;
    PrintQuality = chosen.printQuality;
    // ThisPrinter is optional; with null only the reference arguments are filled.
    if (ThisPrinter) {
        ThisPrinter->copies = chosen.copies;
        ThisPrinter->orientation = chosen.orientation;
        ThisPrinter->paperSize = chosen.paperSize;
        ThisPrinter->printQuality = chosen.printQuality;
    }
    return -1;
}

int16_t cSHAREDcDlgG::VBPageSetupDlg(int32_t Owner, int16_t DisableMargins, int16_t DisableOrientation,
                                     int16_t DisablePaper, int16_t DisablePrinter, int32_t &LeftMargin,
                                     int32_t &MinLeftMargin, int32_t &RightMargin, int32_t &MinRightMargin,
                                     int32_t &TopMargin, int32_t &MinTopMargin, int32_t &BottomMargin,
                                     int32_t &MinBottomMargin, int32_t &PaperSize, int32_t &Orientation,
                                     int32_t &PrintQuality, int32_t Units, PrinterSettings *ThisPrinter)
{
    // Listed in the order VBPageSetupDlg2 takes its margins, so decimal[i] lines up with each
    // parameter.
    int32_t *const whole[] = {&LeftMargin, &MinLeftMargin, &RightMargin, &MinRightMargin,
                              &TopMargin, &MinTopMargin, &BottomMargin, &MinBottomMargin};
    float decimal[8];
    for (int i = 0; i < 8; ++i)
        decimal[i] = float(*whole[i]);
    const int16_t confirmed = VBPageSetupDlg2(Owner, DisableMargins, DisableOrientation, DisablePaper, DisablePrinter,
                                              decimal[0], decimal[1], decimal[2], decimal[3], decimal[4], decimal[5],
                                              decimal[6], decimal[7], PaperSize, Orientation, PrintQuality, Units,
                                              ThisPrinter);
    // Rounded back to whole numbers, so fractions the dialog returns are lost; for example, 0.75
    // inch becomes 1. After a cancel the values come back as they went in.
    for (int i = 0; i < 8; ++i)
        *whole[i] = int32_t(std::nearbyint(decimal[i]));
    return confirmed;
}
