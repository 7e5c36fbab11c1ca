#pragma once

#include <QString>

#include <cstdint>

class QPageLayout;
class QPrinter;

// A printer's settings as the print and page-setup dialogs hand them out: the fields of the old
// settings record that the program reads. A plain value; nothing to release.
struct PrinterSettings {
    QString deviceName;
    int16_t orientation = 0;    // 1 portrait, 2 landscape
    int16_t paperSize = 0;      // the platform's paper code: 1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5 …
    int16_t copies = 0;
    int16_t printQuality = 0;   // dots per inch
    int16_t duplex = 0;         // 1 one-sided, 2 long side, 3 short side
    int16_t collate = 0;        // 1 collated, 0 not; set together with the copies
    static constexpr int deviceNameLength = 31;

    // The printer's settings, the device name cut to 31 characters.
    static PrinterSettings of(const QPrinter &printer);
    // Gives the printer these settings; a field that is 0 (or a paper code the platform does not
    // know) leaves that setting as it is. The device name is not changed.
    void applyTo(QPrinter &printer) const;

    friend bool operator==(const PrinterSettings &, const PrinterSettings &) = default;
};

// Page margins in whole units: thousandths of an inch or hundredths of a millimetre.
struct PageMargins {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    enum Unit { ThousandthsOfAnInch, HundredthsOfAMillimetre };

    // The layout's margins, or its smallest possible margins, rounded to whole units (halves to even).
    static PageMargins of(const QPageLayout &layout, Unit unit);
    static PageMargins minimumOf(const QPageLayout &layout, Unit unit);

    friend bool operator==(const PageMargins &, const PageMargins &) = default;
};
