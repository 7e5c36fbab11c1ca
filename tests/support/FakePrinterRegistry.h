#pragma once

#include "platform/seams/PrinterRegistry.h"

// Printers of the test's own, in the order given; none at first. Every printer starts portrait
// on A4, one copy collated, 600 dots per inch, one-sided.
class FakePrinterRegistry : public PrinterRegistry
{
public:
    QStringList names;
    QString defaultName;

    QStringList printerNames() override { return names; }
    QString defaultPrinterName() override { return defaultName; }
    PrinterSettings settingsOf(const QString &deviceName) override { return {deviceName, 1, 9, 1, 600, 1, 1}; }

    // No printers and no current printer.
    void reset() { *this = FakePrinterRegistry(); }

    static FakePrinterRegistry &installed();
};
