/*
 * Tests the print and page-setup members of cSHAREDcDlg and cSHAREDcDlgG against a scripted dialog
 * host and a fake printer registry. Each test scripts the host's answer to the next dialog and
 * checks the request the wrapper built. It then checks what comes back in the by-reference
 * arguments, the stored device record, the registry's current printer and the action log.
 * ShowPrinter raises error 24000 when the dialog is not confirmed. VBPrintDlg and the page-setup
 * calls return -1 when confirmed and 0 otherwise. Every test starts with four printers, two of
 * which differ only in case, and "Photo Inkjet" as the default.
 */
#include "dialogs/cSHAREDcDlg.h"

#include "tests/support/FakePrinterRegistry.h"
#include "tests/support/ScriptedDialogHost.h"
#include "tests/support/TrapCapture.h"
#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

namespace {
ScriptedDialogHost &host()
{
    return ScriptedDialogHost::installed();
}

// This name has 41 characters, so a record keeping 31 holds only "Second Floor Laser Printer
// PCL6".
const QString longName = QStringLiteral("Second Floor Laser Printer PCL6 Colour 40");

class PrintDialogs : public CapturedActions
{
protected:
    void SetUp() override
    {
        CapturedActions::SetUp();
        // Both spellings of the office printer are listed, so a match made without regard to case
        // has two candidates and must take the first.
        printers().names = {QStringLiteral("Office Laser"), longName, QStringLiteral("office laser"),
                            QStringLiteral("Photo Inkjet")};
        printers().defaultName = QStringLiteral("Photo Inkjet");
    }

    static FakePrinterRegistry &printers() { return FakePrinterRegistry::installed(); }
    static PrinterSettings &current() { return *printers().currentPrinter(); }

    // What the user chose in the dialog: that printer, landscape on A5, 3 copies.
    static PrinterSettings chosen(const QString &deviceName)
    {
        return {deviceName, 2, 11, 3, 300, 2, 0};
    }
};
}

TEST_F(PrintDialogs, ShowPrinterOpensWithTheFlagsItDerives)
{
    const struct {
        int32_t flags;
        int expected;
    } cases[] = {
        {0, 0x40108},
        {0x2, 0x40102},
        {0x1000, 0x40108},
        {0xF000, 0x40108},
        {0x4, 0x4010C},
        {0x10, 0x40118},
        {0x100000, 0x140108},
        {0x80000, 0xC0108},
        {0x20 | 0x80, 0x401A8},
    };
    // Each input is combined with a base of 0x40108. 0x4, 0x10 and 0x20 | 0x80 are added to it,
    // 0x2 takes the place of the 0x8 bit, 0x100000 and 0x80000 pass through, and 0x1000 and 0xF000
    // are dropped.
    for (const auto &c : cases) {
        cSHAREDcDlg dlg;
        dlg.setFlags(c.flags);
        host().answerPrintDialog([&](const PrintDialogRequest &r) {
            EXPECT_EQ(r.flags, c.expected) << "flags " << c.flags;
            EXPECT_EQ(r.minPage, 1);
            EXPECT_EQ(r.maxPage, 4095);
            // A default result is a cancel, so each call ends in error 24000.
            return PrintDialogResult{};
        });
        EXPECT_EQ(vbErrorOf([&] { dlg.ShowPrinter(); }), 24000);
    }
}

TEST_F(PrintDialogs, ACancelledOrFailedPrintDialogAlwaysRaisesCancelled)
{
    // A failed dialog, here one with no default printer, is reported as the same Cancelled error
    // as a plain cancel. The copies and page range set beforehand stay as they were.
    for (const bool fail : {false, true}) {
        cSHAREDcDlg dlg;
        dlg.setCopies(2);
        dlg.setFromPage(3);
        dlg.setToPage(4);
        host().answerPrintDialog([fail](const PrintDialogRequest &) {
            PrintDialogResult result;
            if (fail) {
                result.outcome = DialogOutcome::Failed;
                result.extendedError = PrintDialogError::NoDefaultPrinter;
            }
            return result;
        });
        const auto error = raisedBy([&] { dlg.ShowPrinter(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), 24000);
        EXPECT_EQ(error->description(), QStringLiteral("Cancelled"));
        EXPECT_EQ((std::array{dlg.Copies(), dlg.FromPage(), dlg.ToPage()}), (std::array{2, 3, 4}));
    }
}

TEST_F(PrintDialogs, CopiesBeyondSixteenBitsFailBeforeAnyDialog)
{
    cSHAREDcDlg dlg;
    // 40000 does not fit a signed 16-bit count, whose top is 32767, so ShowPrinter raises Overflow
    // before any request reaches the host.
    dlg.setCopies(40000);
    EXPECT_EQ(vbErrorOf([&] { dlg.ShowPrinter(); }), VbErr::Overflow);
    EXPECT_TRUE(host().requests().isEmpty());
}

TEST_F(PrintDialogs, AConfirmedDialogGivesBackRangeCopiesAndCollate)
{
    const struct {
        int32_t printRange;
        int sentRange;
        int returnedFlags;
        int16_t nCopies, dmCopies, dmCollate;
        int32_t range;
        int16_t copies, collate, toFile;
    } cases[] = {
        {1, PrintDialogFlag::PageNums, PrintDialogFlag::PageNums, 1, 4, 1, 1, 4, -1, 0},
        {2, PrintDialogFlag::Selection, PrintDialogFlag::Selection | PrintDialogFlag::PrintToFile, 1, 2, 0, 2, 2, 0, -1},
        {0, 0, PrintDialogFlag::Collate, 5, 2, 0, 0, 5, -1, 0},
    };
    // A page range with 1 copy in the dialog and 4 in the settings comes back as range 1, 4
    // copies, collated. A selection marked for file output comes back as range 2, 2 copies, not
    // collated, to file. No range with the collate flag and 5 copies comes back as range 0, 5
    // copies, collated.
    for (const auto &c : cases) {
        cSHAREDcDlgG layer;
        // hDC starts at -1 to show that the call writes 0 into it.
        int32_t hDC = -1, range = c.printRange, from = 2, to = 9;
        int16_t copies = 0, toFile = 0, collate = 0;
        host().answerPrintDialog([&](const PrintDialogRequest &r) {
            EXPECT_EQ(r.flags & (PrintDialogFlag::PageNums | PrintDialogFlag::Selection), c.sentRange);
            // The caller's from and to pages, 2 and 9, are sent unchanged.
            EXPECT_EQ((std::array{r.fromPage, r.toPage}), (std::array<int16_t, 2>{2, 9}));
            PrintDialogResult result;
            result.outcome = DialogOutcome::Chosen;
            result.flags = c.returnedFlags;
            result.fromPage = 5;
            result.toPage = 7;
            result.copies = c.nCopies;
            result.settings = {QStringLiteral("Photo Inkjet"), 1, 9, c.dmCopies, 600, 1, c.dmCollate};
            return result;
        });
        EXPECT_EQ(layer.VBPrintDlg(hDC, range, 0, from, to, 0, copies, -1, 0, toFile, collate, 0, 0, false, 0), -1);
        EXPECT_EQ(hDC, 0);
        EXPECT_EQ(range, c.range);
        EXPECT_EQ((std::array{from, to}), (std::array{5, 7}));
        // The 16-bit switches come back as -1 for true and 0 for false.
        EXPECT_EQ(copies, c.copies);
        EXPECT_EQ(collate, c.collate);
        EXPECT_EQ(toFile, c.toFile);
        // The stored device record is the one the dialog returned.
        EXPECT_EQ(layer.GetDevMode().deviceName, QStringLiteral("Photo Inkjet"));
    }
}

TEST_F(PrintDialogs, PageNumbersThatDoNotFitSixteenBitsAreLoggedAndSentAsZero)
{
    cSHAREDcDlgG layer;
    // 40000 is beyond 16 bits, so the request carries 0 for it while the caller's variable keeps
    // 40000.
    int32_t hDC = 0, range = 1, from = 40000, to = 3;
    int16_t copies = 0, toFile = 0, collate = 0;
    host().answerPrintDialog([](const PrintDialogRequest &r) {
        EXPECT_EQ(r.fromPage, 0);
        EXPECT_EQ(r.toPage, 3);
        return PrintDialogResult{};
    });
    EXPECT_EQ(layer.VBPrintDlg(hDC, range, 0, from, to, 0, copies, -1, 0, toFile, collate, 0, 0, false, 0), 0);
    EXPECT_EQ(from, 40000);
    ASSERT_EQ(actions.size(), 1);
    // The overflow is logged under VBPrintDlg in clscDlgGC and the dialog still opens. Cancelling
    // it makes the call return 0.
    EXPECT_EQ(actions[0], (CapturedAction{QStringLiteral("Overflow (6)"), QStringLiteral("VBPrintDlg"),
                                          QStringLiteral("clscDlgGC")}));
}

TEST_F(PrintDialogs, TheChosenDeviceBecomesCurrentByNameOrByItsStart)
{
    // This name has 300 characters, far beyond the 31 the record keeps, so only its start can find
    // it.
    const QString veryLong = QString(300, u'P');
    printers().names.append(veryLong);
    const struct {
        QString device;
        bool newPrinter;
        QString current;
    } cases[] = {
        // Equal without regard to case: the first in list order.
        {QStringLiteral("OFFICE LASER"), true, QStringLiteral("Office Laser")},
        {QStringLiteral("  office laser  "), true, QStringLiteral("Office Laser")},
        // The record carries 31 characters of a longer name.
        {longName, true, longName},
        {veryLong, true, veryLong},
        // A printer that went away since, or output to a file (no name): the settings go to
        // the printer that was current.
        {QStringLiteral("Gone Printer"), true, QStringLiteral("Photo Inkjet")},
        {QString(), true, QStringLiteral("Photo Inkjet")},
        {QStringLiteral("   "), true, QStringLiteral("Photo Inkjet")},
        {QStringLiteral("Office Laser"), false, QStringLiteral("Photo Inkjet")},
    };
    // Each case starts with Photo Inkjet as the current printer. A new PrinterSettings object is
    // attached only where newPrinter is set. Without one, the current printer keeps the registry's
    // own settings.
    for (const auto &c : cases) {
        printers().setCurrentPrinter(QStringLiteral("Photo Inkjet"));
        cSHAREDcDlg dlg;
        if (c.newPrinter)
            dlg.setObject(std::make_shared<PrinterSettings>());
        host().confirmPrintDialog(chosen(c.device));
        // Whitespace around the name is ignored. longName is found by its 31-character start, and
        // 31 P's can match only the 300-character name.
        ASSERT_FALSE(raisedBy([&] { dlg.ShowPrinter(); })) << c.device.toStdString();
        EXPECT_EQ(current().deviceName, c.current) << c.device.toStdString();
        if (c.newPrinter) {
            // Where settings are applied they are the chosen ones, except that the last field
            // comes back as 1 where the dialog gave 0.
            EXPECT_EQ(current(), (PrinterSettings{c.current, 2, 11, 3, 300, 2, 1})) << c.device.toStdString();
        } else {
            EXPECT_EQ(current(), printers().settingsOf(c.current));
        }
        // The chosen 3 copies reach the dialog in every case.
        EXPECT_EQ(dlg.Copies(), 3);
    }
    // No case logs anything: a name that is gone, empty or blank falls back silently.
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(PrintDialogs, TheSettingsRecordStartsEmptyAndKeepsThirtyOneCharacters)
{
    cSHAREDcDlg dlg;
    cSHAREDcDlgG layer;
    // Before any dialog, the record equals a default PrinterSettings.
    EXPECT_EQ(layer.GetDevMode(), PrinterSettings{});
    int32_t hDC = 0, range = 0, from = 1, to = 1;
    int16_t copies = 0, toFile = 0, collate = 0;
    host().confirmPrintDialog(chosen(longName));
    layer.VBPrintDlg(hDC, range, 0, from, to, 0, copies, -1, 0, toFile, collate, 0, 0, false, 0);
    // The 41-character name is cut to its first 31 characters.
    EXPECT_EQ(layer.GetDevMode().deviceName, longName.left(31));
}

TEST_F(PrintDialogs, WithoutAPrinterTheSettingsCannotBeApplied)
{
    // With no printers and no default, the confirmed dialog raises nothing but leaves five log
    // lines, the first of them from VBPrintDlg.
    printers().names.clear();
    printers().defaultName.clear();
    cSHAREDcDlg dlg;
    dlg.setObject(std::make_shared<PrinterSettings>());
    host().confirmPrintDialog(chosen(QStringLiteral("Office Laser")));
    EXPECT_FALSE(raisedBy([&] { dlg.ShowPrinter(); }));
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0].routine, QStringLiteral("VBPrintDlg"));
    EXPECT_TRUE(actions[0].text.endsWith(QStringLiteral("(484)")));
}

TEST_F(PrintDialogs, PageSetupMarginsGoInWholeUnits)
{
    const struct {
        int32_t units;
        float margin;
        int sentUnit;
        int32_t sent;
        int32_t returned;
        float back;
    } cases[] = {
        {0, 0.75f, PageSetupFlag::InThousandthsOfInches, 750, 1000, 1.0f},
        {1, 19.05f, PageSetupFlag::InHundredthsOfMillimetres, 1905, 2540, 25.4f},
        {0, 0.0625f, PageSetupFlag::InThousandthsOfInches, 62, 63, 0.063f},
    };
    // The caller's unit decides what is sent. Units 0 multiplies by 1000 into thousandths of an
    // inch, and units 1 multiplies by 100 into hundredths of a millimetre. So 0.75 goes as 750 and
    // 1000 comes back as 1.0, 19.05 goes as 1905 and 2540 comes back as 25.4, and 0.0625 (62.5)
    // goes as 62 while 63 comes back as 0.063.
    for (const auto &c : cases) {
        cSHAREDcDlgG layer;
        float margins[8] = {c.margin, 0, 0, 0, 0, 0, 0, 0};
        int32_t paper = 0, orientation = 0, quality = 0;
        PrinterSettings mine{QStringLiteral("Photo Inkjet"), 1, 9, 1, 600, 1, 1};
        host().answerPageSetupDialog([&](const PageSetupRequest &r) {
            EXPECT_EQ(r.flags, c.sentUnit);
            EXPECT_EQ(r.margins.left, c.sent);
            PageSetupResult result;
            result.outcome = DialogOutcome::Chosen;
            result.margins = {c.returned, 10, 20, 30};
            result.minMargins = {1, 2, 3, 4};
            result.settings = {QStringLiteral("Photo Inkjet"), 2, 11, 4, 1200, 1, 0};
            return result;
        });
        EXPECT_EQ(layer.VBPageSetupDlg2(0, 0, 0, 0, 0, margins[0], margins[1], margins[2], margins[3], margins[4],
                                        margins[5], margins[6], margins[7], paper, orientation, quality, c.units,
                                        &mine),
                  -1);
        EXPECT_FLOAT_EQ(margins[0], c.back);
        // The second slot receives the left minimum of 1 unit converted back, 0.001 or 0.01.
        EXPECT_FLOAT_EQ(margins[1], 1 / (c.units == 0 ? 1000.0f : 100.0f));
        // Paper, orientation and quality are taken from the returned settings: paper 11,
        // orientation 2 and quality 1200.
        EXPECT_EQ((std::array{paper, orientation, quality}), (std::array{11, 2, 1200}));
        // The caller's settings take the returned ones, except the last field, which keeps its 1.
        EXPECT_EQ(mine, (PrinterSettings{QStringLiteral("Photo Inkjet"), 2, 11, 4, 1200, 1, 1}));
    }
}

TEST_F(PrintDialogs, PageSetupTakesOnlyItsDisableSwitches)
{
    cSHAREDcDlgG layer;
    int32_t m[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    int32_t paper = 5, orientation = 1, quality = -1;
    // With -1 in the four switch arguments and units 0, the request flags are exactly 0x334.
    host().answerPageSetupDialog([](const PageSetupRequest &r) {
        EXPECT_EQ(r.flags, 0x334);
        return PageSetupResult{};
    });
    EXPECT_EQ(layer.VBPageSetupDlg(0, -1, -1, -1, -1, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], paper,
                                   orientation, quality, 0, nullptr),
              0);
    // A cancelled page setup returns 0 and leaves the margins and paper as they were passed in.
    EXPECT_EQ((std::array{m[0], m[4], paper}), (std::array{1, 1, 5}));

    // Whole-number margins come back rounded, halves to even.
    host().answerPageSetupDialog([](const PageSetupRequest &r) {
        EXPECT_EQ(r.margins.left, 1000);
        PageSetupResult result;
        result.outcome = DialogOutcome::Chosen;
        // The result's margins are left, top, right and bottom. They land in slots 0, 4, 2 and 6:
        // 1.5 becomes 2, 2.5 becomes 2, 1.4 becomes 1 and 0 stays 0.
        result.margins = {1500, 2500, 1400, 0};
        return result;
    });
    EXPECT_EQ(layer.VBPageSetupDlg(0, 0, 0, 0, 0, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], paper,
                                   orientation, quality, 0, nullptr),
              -1);
    EXPECT_EQ((std::array{m[0], m[4], m[2], m[6]}), (std::array{2, 2, 1, 0}));
}
