/*
 * Converts between QPrinter state and the small integer settings record the program reads. It also
 * turns Qt page-layout margins into whole thousandths of an inch or hundredths of a millimetre.
 * `of` reads the printer, while applyTo writes back only the fields that hold a usable code.
 * Margins convert through points at full precision and are rounded once at the end.
 */
#include "platform/seams/PrinterSettings.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <cmath>

namespace {
int16_t duplexCode(QPrinter::DuplexMode mode)
{
    switch (mode) {
    case QPrinter::DuplexNone: return 1;
    case QPrinter::DuplexLongSide:
    // DuplexAuto has no code of its own and reads as long side.
    case QPrinter::DuplexAuto: return 2;
    case QPrinter::DuplexShortSide: return 3;
    }
    // Reached only for a mode outside the listed ones, which is treated as one-sided.
    return 1;
}

QPageLayout::Unit layoutUnit(PageMargins::Unit unit)
{
    return unit == PageMargins::ThousandthsOfAnInch ? QPageLayout::Inch : QPageLayout::Millimeter;
}

double factor(PageMargins::Unit unit)
{
    return unit == PageMargins::ThousandthsOfAnInch ? 1000.0 : 100.0;
}

// Points to one unit of the layout, as Qt counts them.
double pointsPer(QPageLayout::Unit unit)
{
    switch (unit) {
    case QPageLayout::Millimeter: return 2.83464566929;
    case QPageLayout::Inch: return 72.0;
    case QPageLayout::Pica: return 12.0;
    case QPageLayout::Didot: return 1.065826771;
    case QPageLayout::Cicero: return 12.789921252;
    case QPageLayout::Point: break;
    }
    return 1.0;
}

// Margins in the layout's own unit, converted here: Qt's own conversion rounds to two decimals
// of the new unit (ten thousandths of an inch) or to whole points.
PageMargins wholeUnits(const QMarginsF &margins, QPageLayout::Unit from, PageMargins::Unit unit)
{
    // Worked through points: millimetres to thousandths of an inch give a scale of 2.8346 / 72 *
    // 1000 ≈ 39.37. A 10 mm margin becomes 393.7, which rounds to 394.
    const double scale = pointsPer(from) / pointsPer(layoutUnit(unit)) * factor(unit);
    const auto whole = [&](double value) { return int32_t(std::nearbyint(value * scale)); };
    return {whole(margins.left()), whole(margins.top()), whole(margins.right()), whole(margins.bottom())};
}
}

PrinterSettings PrinterSettings::of(const QPrinter &printer)
{
    PrinterSettings settings;
    settings.deviceName = printer.printerName().left(deviceNameLength);
    settings.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    settings.paperSize = int16_t(printer.pageLayout().pageSize().windowsId());
    // Clamped so the value fits int16_t: copies to at least 1, and resolution likewise to 0
    // through 32767.
    settings.copies = int16_t(qBound(1, printer.copyCount(), 32767));
    settings.printQuality = int16_t(qBound(0, printer.resolution(), 32767));
    settings.duplex = duplexCode(printer.duplex());
    settings.collate = printer.collateCopies() ? 1 : 0;
    return settings;
}

void PrinterSettings::applyTo(QPrinter &printer) const
{
    if (orientation == 1 || orientation == 2)
        printer.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // QPageSize::id maps the paper code back to a size; an unknown code yields Custom, and the
    // page size is left alone.
    if (paperSize > 0) {
        const QPageSize::PageSizeId id = QPageSize::id(paperSize);
        if (id != QPageSize::Custom)
            printer.setPageSize(QPageSize(id));
    }
    // Collation is written only together with a positive copy count; any collate value other than
    // 1 means uncollated.
    if (copies > 0) {
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate == 1);
    }
    if (printQuality > 0)
        printer.setResolution(printQuality);
    switch (duplex) {
    case 1: printer.setDuplex(QPrinter::DuplexNone); break;
    case 2: printer.setDuplex(QPrinter::DuplexLongSide); break;
    case 3: printer.setDuplex(QPrinter::DuplexShortSide); break;
    default: break;
    }
}

PageMargins PageMargins::of(const QPageLayout &layout, Unit unit)
{
    return wholeUnits(layout.margins(), layout.units(), unit);
}

PageMargins PageMargins::minimumOf(const QPageLayout &layout, Unit unit)
{
    return wholeUnits(layout.minimumMargins(), layout.units(), unit);
}
