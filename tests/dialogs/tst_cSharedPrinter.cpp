/*
 * Checks how cSharedPrinter remembers, restores and selects the current printer. It uses a fake
 * printer registry, a scripted dialog host that answers print dialogs, and a list of captured
 * logged actions. The PrinterSelection fixture resets the printer names and the default printer
 * before each test, and its helpers read the current printer's name and queue a confirmed
 * print-dialog choice. Errors raised by SelectPrinter are caught with raisedBy and checked by
 * number, source and description. A last test draws through a device-context id to check that
 * SetBkMode reaches the attached painter.
 */
#include "dialogs/cSharedPrinter.h"

#include "dialogs/cSHAREDcDlgG.h"

#include "platform/forms/DeviceContexts.h"
#include "tests/support/FakePrinterRegistry.h"
#include "tests/support/ScriptedDialogHost.h"
#include "tests/support/TrapCapture.h"
#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {
// The installed host answers dialogs in the order their answers were queued, so each test queues
// an answer before the call that opens a dialog.
ScriptedDialogHost &host()
{
    return ScriptedDialogHost::installed();
}

// Every test starts with the same printers and the same current printer, so the printer that
// the program-wide instance remembers on the first selection of the run is always "Office Laser".
class PrinterSelection : public CapturedActions
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the captured action list is empty before the registry is
        // filled.
        CapturedActions::SetUp();
        // The lower-case "photo inkjet 2" sits beside "Photo Inkjet" so that case-sensitive and
        // case-blind name matching give different results.
        printers().names = {QStringLiteral("Office Laser"), QStringLiteral("Photo Inkjet"),
                            QStringLiteral("Label Printer"), QStringLiteral("photo inkjet 2")};
        printers().defaultName = QStringLiteral("Office Laser");
    }

    static FakePrinterRegistry &printers() { return FakePrinterRegistry::installed(); }
    static QString currentName() { return printers().currentPrinter()->deviceName; }
    // Queues one confirmed print dialog that reports this device name;
    // OutputToAFileKeepsTheCurrentPrinter passes an empty name. The other numbers fill the rest of
    // the dialog result and are not checked by these tests.
    static void confirm(const QString &deviceName) { host().confirmPrintDialog({deviceName, 1, 9, 1, 600, 1, 1}); }
};
}

TEST_F(PrinterSelection, AnInstanceRemembersTheFirstPrinterItStores)
{
    cSharedPrinter printer;
    // Nothing is stored on this instance yet, so the restore keeps the fixture's current printer.
    printer.RestoreDefaultPrinter();
    EXPECT_EQ(currentName(), QStringLiteral("Office Laser"));

    // Only the first store counts: the second store, made while Photo Inkjet is current, is
    // ignored, so the restore returns to Office Laser.
    printer.StoreDefaultPrinter();
    printers().setCurrentPrinter(QStringLiteral("Photo Inkjet"));
    printer.StoreDefaultPrinter();
    printers().setCurrentPrinter(QStringLiteral("Label Printer"));
    printer.RestoreDefaultPrinter();
    EXPECT_EQ(currentName(), QStringLiteral("Office Laser"));

    // The exact name only; a printer that has gone leaves the current one.
    printers().names = {QStringLiteral("OFFICE LASER"), QStringLiteral("Label Printer")};
    printers().setCurrentPrinter(QStringLiteral("Label Printer"));
    printer.RestoreDefaultPrinter();
    EXPECT_EQ(currentName(), QStringLiteral("Label Printer"));
    // None of these stores or restores logs anything.
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(PrinterSelection, WithoutPrintersStoringLogsAndRemembersNothing)
{
    printers().names.clear();
    printers().defaultName.clear();
    cSharedPrinter printer;
    // Two stores with no printers installed produce a single logged action, which names the
    // routine, the module tag and a trailing number.
    printer.StoreDefaultPrinter();
    printer.StoreDefaultPrinter();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0].routine, QStringLiteral("StoreDefaultPrinter"));
    EXPECT_EQ(actions[0].moduleTag, QStringLiteral("cPrinter"));
    EXPECT_TRUE(actions[0].text.endsWith(QStringLiteral("(484)")));

    // Printers installed later: the empty name matches none of them.
    printers().names = {QStringLiteral("Office Laser")};
    printer.RestoreDefaultPrinter();
    EXPECT_EQ(currentName(), QStringLiteral("Office Laser"));

    // The print dialog opens and, without a printer, fails.
    cSharedPrinter other;
    printers().names.clear();
    // A cancelled dialog with no printers raises the same error number and source as a cancel in
    // CancelsAndMissingCandidatesAreRaisedFromSelectPrinter.
    host().cancelPrintDialog();
    const auto error = raisedBy([&] { other.SelectPrinter(0, QStringLiteral("Print"), QStringLiteral("Laser")); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), 24000);
    EXPECT_EQ(error->source(), QStringLiteral("SelectPrinter"));
}

TEST_F(PrinterSelection, WithoutAnyPrinterTheDialogOpensAndFails)
{
    // The program-wide instance stores while the fixture's printers are still present; the
    // registry is reset only afterwards.
    gSharedPrinter().StoreDefaultPrinter();
    printers().reset();
    for (const QString &contains : {QStringLiteral("Laser"), QString()}) {
        // Both passes, with a name filter and without one, queue a dialog that fails for lack of a
        // default printer, and both end in the "Cancelled" error. pending() of zero shows that
        // each pass used up its queued answer.
        host().answerPrintDialog([](const PrintDialogRequest &) {
            PrintDialogResult result;
            result.outcome = DialogOutcome::Failed;
            result.extendedError = PrintDialogError::NoDefaultPrinter;
            return result;
        });
        const auto error = raisedBy([&] { cSharedPrinter().SelectPrinter(0, QStringLiteral("Print"), contains); });
        ASSERT_TRUE(error) << contains.toStdString();
        EXPECT_EQ(error->number(), 24000);
        EXPECT_EQ(error->source(), QStringLiteral("SelectPrinter"));
        EXPECT_EQ(error->description(), QStringLiteral("Cancelled ") + cSHAREDcDlgG::exeBaseName());
        EXPECT_EQ(host().pending(), 0);
    }
}

TEST_F(PrinterSelection, AConfirmedChoiceBecomesCurrentAndTheProgramWideInstanceRestoresTheOldOne)
{
    cSharedPrinter printer;
    confirm(QStringLiteral("Photo Inkjet"));
    // An empty filter lets the confirmed choice through, and the call raises nothing.
    EXPECT_FALSE(raisedBy([&] { printer.SelectPrinter(0, QStringLiteral("Print"), {}); }));
    EXPECT_EQ(currentName(), QStringLiteral("Photo Inkjet"));
    // Exactly one print dialog was requested for the one selection.
    ASSERT_EQ(host().requests().size(), 1);
    EXPECT_EQ(host().requests()[0].kind, ScriptedDialogHost::Kind::PrintDialog);

    // Another instance never stored a printer; the program-wide one did.
    cSharedPrinter other;
    // This instance never stored anything, so its restore leaves Photo Inkjet current.
    other.RestoreDefaultPrinter();
    EXPECT_EQ(currentName(), QStringLiteral("Photo Inkjet"));
    gSharedPrinter().RestoreDefaultPrinter();
    EXPECT_EQ(currentName(), QStringLiteral("Office Laser"));
}

TEST_F(PrinterSelection, APartOfANameInOtherLettersChoosesTheCandidate)
{
    cSharedPrinter printer;
    confirm(QStringLiteral("Label Printer"));
    // The filter "INKJET" differs in case from the names that contain it, yet the confirmed Label
    // Printer still becomes current without an error.
    EXPECT_FALSE(raisedBy([&] { printer.SelectPrinter(0, {}, QStringLiteral("INKJET")); }));
    EXPECT_EQ(currentName(), QStringLiteral("Label Printer"));
}

TEST_F(PrinterSelection, CancelsAndMissingCandidatesAreRaisedFromSelectPrinter)
{
    cSharedPrinter printer;
    const QString exe = cSHAREDcDlgG::exeBaseName();
    // Whether the filter is empty or matches no name at all, a cancelled dialog raises the same
    // "Cancelled" error followed by the program's base name.
    for (const QString &contains : {QString(), QStringLiteral("Plotter")}) {
        host().cancelPrintDialog();
        const auto cancelled = raisedBy([&] { printer.SelectPrinter(0, {}, contains); });
        ASSERT_TRUE(cancelled);
        EXPECT_EQ(cancelled->number(), 24000);
        EXPECT_EQ(cancelled->source(), QStringLiteral("SelectPrinter"));
        EXPECT_EQ(cancelled->description(), QStringLiteral("Cancelled ") + exe);
    }

    // No printer's name contains it: the dialog still opens, but the choice changes nothing.
    confirm(QStringLiteral("Photo Inkjet"));
    // The confirmed choice is ignored when no name contains the filter, and the call raises
    // ObjectVariableNotSet instead.
    const auto missing = raisedBy([&] { printer.SelectPrinter(0, {}, QStringLiteral("Plotter")); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->number(), VbErr::ObjectVariableNotSet);
    EXPECT_EQ(missing->source(), QStringLiteral("SelectPrinter"));
    // The runtime's error names no source: the program's own stands in.
    EXPECT_EQ(missing->description(), VbError::describe(VbErr::ObjectVariableNotSet) + u' ' + exe);
    EXPECT_EQ(currentName(), QStringLiteral("Office Laser"));
}

TEST_F(PrinterSelection, OutputToAFileKeepsTheCurrentPrinter)
{
    printers().setCurrentPrinter(QStringLiteral("Label Printer"));
    for (const QString &contains : {QString(), QStringLiteral("label")}) {
        // An empty device name from the dialog keeps the current printer, whether the filter is
        // empty or matches Label Printer.
        confirm({});
        EXPECT_FALSE(raisedBy([&] { cSharedPrinter().SelectPrinter(0, {}, contains); }));
        EXPECT_EQ(currentName(), QStringLiteral("Label Printer")) << contains.toStdString();
    }
}

TEST(cSharedPrinter, SetBkModeSetsThePaintersTextBackground)
{
    // The painter's background mode is set opposite to the mode requested: a request of 1 starts
    // opaque and a request of 2 starts transparent. The red pixels therefore show whether
    // SetBkMode changed it.
    const auto drawn = [](int32_t mode) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setBackground(QColor(Qt::red));
        painter.setBackgroundMode(mode == 1 ? Qt::OpaqueMode : Qt::TransparentMode);
        // The returned id lets cSharedPrinter reach this painter. It is detached before the
        // painter ends, so the id no longer names a painter afterwards.
        const int32_t hDC = DeviceContexts::attach(&painter);
        cSharedPrinter().SetBkMode(hDC, mode);
        painter.drawText(QRect(0, 0, 40, 20), Qt::AlignCenter, QStringLiteral("ii"));
        DeviceContexts::detach(hDC);
        painter.end();
        return image;
    };
    // Counts only pixels exactly equal to the red background colour, so anti-aliased text edges do
    // not count.
    const auto redPixels = [](const QImage &image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(Qt::red);
        return count;
    };
    // Worked case: the painter starts opaque, SetBkMode(hDC, 1) makes it transparent, and no red
    // appears behind "ii". A request of 2 makes the painter opaque and red shows.
    EXPECT_EQ(redPixels(drawn(1)), 0) << "the background behind the text stays untouched";
    EXPECT_GT(redPixels(drawn(2)), 0);

    // An id without a painting painter: nothing.
    cSharedPrinter().SetBkMode(0, 2);
    cSharedPrinter().SetBkMode(999999, 2);
}
