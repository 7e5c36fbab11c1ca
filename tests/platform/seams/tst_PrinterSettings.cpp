/*
 * Exercises the printer settings record against Qt's QPrinter, and the page margin conversions. A
 * record applied to a PDF printer and read back with of() must round-trip orientation, paper code,
 * copies and collation. The printed PDF is then read by external PDF tools for its text and page
 * size. Unknown paper codes and zero fields leave the printer as it was, and margins convert into
 * whole units, rounding halves to even. With no printer installed, the production print and
 * page-setup dialogs fail after a message.
 */
#include "platform/seams/PrinterSettings.h"

#include "platform/seams/DialogHost.h"
#include "tests/support/FakePrinterRegistry.h"
#include "tests/support/ScriptedDialogHost.h"
#include "tests/support/TestWait.h"

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// Returns a program's standard output, or an empty string when it does not finish within the test
// bound or exits non-zero, so a missing tool makes the checks on its output fail rather than hang.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(TestWait::boundMs) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}
}

// A PDF printer through the settings record both ways, and a printed page read back.
TEST(PrinterSettings, ARecordSetsUpAPrinterThatPrintsThePageItDescribes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);

    // Landscape A5, three copies collated; quality and duplex left as they are.
    const PrinterSettings wanted{QStringLiteral("ignored"), 2, 11, 3, 0, 0, 1};
    wanted.applyTo(printer);
    const PrinterSettings read = PrinterSettings::of(printer);
    EXPECT_EQ(read.orientation, 2);
    EXPECT_EQ(read.paperSize, 11);
    EXPECT_EQ(read.copies, 3);
    EXPECT_EQ(read.collate, 1);
    // A quality field of zero leaves the resolution alone, so the record reads back the printer's
    // own resolution as its quality.
    EXPECT_EQ(read.printQuality, printer.resolution());

    // Letter portrait again from a record read back.
    PrinterSettings letter = read;
    letter.orientation = 1;
    letter.paperSize = 1;
    letter.copies = 1;
    letter.applyTo(printer);
    EXPECT_EQ(PrinterSettings::of(printer).paperSize, 1);
    // Applying the wanted record after the Letter one shows applyTo overwrites an earlier setup,
    // so the page printed next is A5 landscape again.
    wanted.applyTo(printer);

    QPainter painter;
    ASSERT_TRUE(painter.begin(&printer));
    painter.drawText(QPointF(200, 400), QStringLiteral("Zarnote prints this page"));
    // end() finishes writing the PDF file; the tools below read it only after this.
    painter.end();

    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("Zarnote prints this page")));
    // A5 landscape: 210 by 148 mm is 595.3 by 419.5 points.
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    // The one-point tolerance absorbs the tool's rounding of the page size.
    EXPECT_NEAR(size.captured(1).toDouble(), 595.3, 1.0);
    EXPECT_NEAR(size.captured(2).toDouble(), 419.5, 1.0);
}

TEST(PrinterSettings, UnknownPaperCodesAndZeroFieldsChangeNothing)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const PrinterSettings before = PrinterSettings::of(printer);
    // An all-zero record with paper code 999: zero fields and an unknown code each keep the
    // current value, so the record read back equals the one before.
    PrinterSettings{QString(), 0, 999, 0, 0, 0, 0}.applyTo(printer);
    EXPECT_EQ(PrinterSettings::of(printer), before);
    // Paper code 9 is what of() reports for the A4 page set above.
    EXPECT_EQ(before.paperSize, 9);
}

TEST(PageMargins, MarginsAreWholeUnitsRoundedHalvesToEven)
{
    // QMarginsF order is left, top, right, bottom. Here 0.0625 inches is 62.5 thousandths and
    // rounds to the even 62, while 0.1875 is 187.5 and rounds to 188.
    const QPageLayout inches(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0.75, 0.0625, 0.1875, 1),
                             QPageLayout::Inch);
    EXPECT_EQ(PageMargins::of(inches, PageMargins::ThousandthsOfAnInch), (PageMargins{750, 62, 188, 1000}));
    const QPageLayout millimetres(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(19.05, 10, 25.4, 0),
                                  QPageLayout::Millimeter);
    EXPECT_EQ(PageMargins::of(millimetres, PageMargins::HundredthsOfAMillimetre), (PageMargins{1905, 1000, 2540, 0}));
    // The layout was given no minimum margins, so minimumOf returns the zero record.
    EXPECT_EQ(PageMargins::minimumOf(millimetres, PageMargins::HundredthsOfAMillimetre), PageMargins{});

    // Across units nothing is rounded before the whole units: 20 mm is 787.4 thousandths of an
    // inch, 0.0625 inches 158.75 hundredths of a millimetre.
    const QPageLayout metric(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 10, 30, 5),
                             QPageLayout::Millimeter, QMarginsF(5, 5, 2.5, 1));
    // Each millimetre margin times 1000 / 25.4 is rounded only at the end: 20 gives 787.40 (787),
    // 10 gives 393.7 (394), 30 gives 1181.1 (1181) and 5 gives 196.85 (197).
    EXPECT_EQ(PageMargins::of(metric, PageMargins::ThousandthsOfAnInch), (PageMargins{787, 394, 1181, 197}));
    // The layout's minimum margins 5, 5, 2.5 and 1 mm convert to 196.85, 196.85, 98.4 and 39.37,
    // so they round to 197, 197, 98 and 39.
    EXPECT_EQ(PageMargins::minimumOf(metric, PageMargins::ThousandthsOfAnInch), (PageMargins{197, 197, 98, 39}));
    // Inches times 2540 give hundredths of a millimetre: 0.0625 becomes 158.75 (159) and 0.1875
    // becomes 476.25 (476).
    EXPECT_EQ(PageMargins::of(inches, PageMargins::HundredthsOfAMillimetre), (PageMargins{1905, 159, 476, 2540}));
}

// The production dialogs without an installed printer: a message and a failure, no printer object.
TEST(QtDialogHostPrint, WithoutPrintersTheDialogsSaySoAndFail)
{
    // The fake registry must start empty. The scripted host is given one message-box answer per
    // dialog.
    ASSERT_TRUE(FakePrinterRegistry::installed().names.isEmpty());
    ScriptedDialogHost &host = ScriptedDialogHost::installed();
    host.answerMessageBox(MsgBox::OK, QStringLiteral("No printers are installed."));
    const PrintDialogResult printed = QtDialogHost().printDialog(PrintDialogRequest{});
    EXPECT_EQ(printed.outcome, DialogOutcome::Failed);
    EXPECT_EQ(printed.extendedError, PrintDialogError::NoDefaultPrinter);
    host.answerMessageBox(MsgBox::OK, QStringLiteral("No printers are installed."));
    const PageSetupResult setUp = QtDialogHost().pageSetupDialog(PageSetupRequest{});
    EXPECT_EQ(setUp.outcome, DialogOutcome::Failed);
    // No answers left pending shows each dialog put up exactly one message box.
    EXPECT_EQ(host.pending(), 0);

    // The caller asked for no warning: the print dialog fails without a word.
    PrintDialogRequest quiet;
    quiet.flags = PrintDialogFlag::NoWarning;
    const qsizetype shown = host.requests().size();
    const PrintDialogResult unwarned = QtDialogHost().printDialog(quiet);
    EXPECT_EQ(unwarned.outcome, DialogOutcome::Failed);
    EXPECT_EQ(unwarned.extendedError, PrintDialogError::NoDefaultPrinter);
    // An unchanged request count shows no message box was put up.
    EXPECT_EQ(host.requests().size(), shown);
}
