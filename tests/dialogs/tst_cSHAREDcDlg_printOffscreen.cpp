/*
 * Runs ShowPrinter, VBPrintDlg and VBPageSetupDlg2 through real Qt print and page-setup dialogs,
 * with a test hook that acts on each dialog as it is shown and then accepts it. The scripted host
 * is told to forward its next request to QtDialogHost, and widgets inside each dialog are found by
 * object name. Each test then checks the values handed back to the caller, the registry's current
 * printer and the action log.
 */
#include "dialogs/cSHAREDcDlg.h"

#include "tests/support/FakePrinterRegistry.h"
#include "tests/support/ScriptedDialogHost.h"
#include "tests/support/TrapCapture.h"
#include "tests/support/VbTestHelpers.h"
#include "tests/support/WhenShown.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSpinBox>

// The print and page-setup members over Qt's own dialogs, played offscreen. No print server
// answers the tests, so the dialogs offer Qt's PDF output, which has no printer name.
namespace {
class RealPrintDialogs : public CapturedActions
{
protected:
    void SetUp() override
    {
        CapturedActions::SetUp();
        printers().names = {QStringLiteral("Office Laser"), QStringLiteral("Photo Inkjet")};
        printers().defaultName = QStringLiteral("Photo Inkjet");
    }

    static FakePrinterRegistry &printers() { return FakePrinterRegistry::installed(); }
    static ScriptedDialogHost &host() { return ScriptedDialogHost::installed(); }

    // The next print dialog is Qt's; `user` acts in it and confirms.
    static void inPrintDialog(std::function<void(QPrintDialog *)> user)
    {
        // Only the next print request is forwarded to the real Qt dialog. The hook set by
        // whenShown changes the widgets before accepting.
        host().answerPrintDialog([](const PrintDialogRequest &request) { return QtDialogHost().printDialog(request); });
        whenShown<QPrintDialog>([user](QPrintDialog *dialog) {
            user(dialog);
            dialog->accept();
        });
    }
    template <class Widget>
    static Widget *child(QWidget *dialog, const char *name)
    {
        // A missing widget is reported as a test failure that names it.
        auto *widget = dialog->findChild<Widget *>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
};
}

TEST_F(RealPrintDialogs, OutputToAFileLeavesTheCurrentPrinterAndGivesItTheCopies)
{
    cSHAREDcDlg dlg;
    dlg.setObject(std::make_shared<PrinterSettings>());
    // The copies are set in the dialog's own spin box. With no printer name, Photo Inkjet stays
    // current and still receives the copy count.
    inPrintDialog([&](QPrintDialog *dialog) { child<QSpinBox>(dialog, "copies")->setValue(3); });
    ASSERT_FALSE(raisedBy([&] { dlg.ShowPrinter(); }));
    EXPECT_EQ(dlg.Copies(), 3);
    const PrinterSettings &current = *printers().currentPrinter();
    EXPECT_EQ(current.deviceName, QStringLiteral("Photo Inkjet"));
    EXPECT_EQ(current.copies, 3);
    // Falling back to the current printer logs nothing.
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(RealPrintDialogs, ThePageRangeComesBackAsTheUserSetIt)
{
    // Unless pages are chosen, the range comes back as it went in.
    const struct {
        const char *button;
        int32_t range, from, to;
    } cases[] = {{"printRange", 1, 3, 7}, {"printSelection", 2, 2, 5}, {"printAll", 0, 2, 5}};
    for (const auto &c : cases) {
        cSHAREDcDlgG layer;
        // The starting values 2 and 5 must appear in the dialog's page boxes before the user
        // changes them.
        int32_t hDC = 0, range = 1, from = 2, to = 5;
        int16_t copies = 0, toFile = 0, collate = 0;
        int shownFrom = 0, shownTo = 0;
        inPrintDialog([&](QPrintDialog *dialog) {
            shownFrom = child<QSpinBox>(dialog, "from")->value();
            shownTo = child<QSpinBox>(dialog, "to")->value();
            // Only the page-range button makes the typed 3 and 7 count. With selection or all,
            // from and to stay 2 and 5, and the range comes back as 2 or 0.
            child<QRadioButton>(dialog, c.button)->setChecked(true);
            child<QSpinBox>(dialog, "from")->setValue(3);
            child<QSpinBox>(dialog, "to")->setValue(7);
        });
        EXPECT_EQ(layer.VBPrintDlg(hDC, range, 0, from, to, 0, copies, 0, 0, toFile, collate, 0, 0, false, 0), -1);
        EXPECT_EQ((std::array{shownFrom, shownTo}), (std::array{2, 5})) << c.button;
        EXPECT_EQ(range, c.range) << c.button;
        EXPECT_EQ((std::array{from, to}), (std::array{c.from, c.to})) << c.button;
        // toFile comes back as 0 in each case.
        EXPECT_EQ(toFile, 0) << c.button;
    }
}

TEST_F(RealPrintDialogs, PageSetupMarginsComeBackSideBySideInTheCallersUnit)
{
    const struct {
        int32_t units;
        float top, left, right, bottom;
    } cases[] = {
        {1, 10.0f, 20.0f, 30.0f, 40.0f},
        // 10, 20, 30 and 40 mm in whole thousandths of an inch.
        {0, 0.394f, 0.787f, 1.181f, 1.575f},
    };
    for (const auto &c : cases) {
        cSHAREDcDlgG layer;
        float m[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        int32_t paper = 0, orientation = 0, quality = 0;
        host().answerPageSetupDialog([](const PageSetupRequest &request) {
            return QtDialogHost().pageSetupDialog(request);
        });
        whenShown<QPageSetupDialog>([&](QPageSetupDialog *dialog) {
            auto *unit = child<QComboBox>(dialog, "unitCombo");
            // The margins are typed in millimetres, whatever unit the caller asks for.
            unit->setCurrentIndex(unit->findData(QVariant::fromValue(QPageLayout::Millimeter)));
            child<QDoubleSpinBox>(dialog, "topMargin")->setValue(10);
            child<QDoubleSpinBox>(dialog, "leftMargin")->setValue(20);
            child<QDoubleSpinBox>(dialog, "rightMargin")->setValue(30);
            child<QDoubleSpinBox>(dialog, "bottomMargin")->setValue(40);
            dialog->accept();
        });
        // With units 0, 10 mm is 0.3937 in, kept as 394 thousandths and so 0.394. Likewise 20, 30
        // and 40 mm give 0.787, 1.181 and 1.575.
        ASSERT_EQ(layer.VBPageSetupDlg2(0, 0, 0, 0, 0, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], paper,
                                        orientation, quality, c.units, nullptr),
                  -1);
        // Left, its minimum, right, its minimum, top, its minimum, bottom, its minimum.
        EXPECT_FLOAT_EQ(m[0], c.left) << c.units;
        EXPECT_FLOAT_EQ(m[2], c.right) << c.units;
        EXPECT_FLOAT_EQ(m[4], c.top) << c.units;
        EXPECT_FLOAT_EQ(m[6], c.bottom) << c.units;
        // Every minimum slot comes back as 0, replacing the 9 passed in.
        EXPECT_EQ((std::array{m[1], m[3], m[5], m[7]}), (std::array{0.0f, 0.0f, 0.0f, 0.0f})) << c.units;
        // Paper and orientation are overwritten with 9 and 1 in both unit cases.
        EXPECT_EQ((std::array{paper, orientation}), (std::array{9, 1})) << c.units;
    }
}
