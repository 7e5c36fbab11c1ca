/*
 * Keeps the program's current printer as a cached settings value over an overridable printer list.
 * Production reads Qt's printer info; tests install their own registry through the seam.
 */
#include "platform/seams/PrinterRegistry.h"

#include "platform/seams/Seam.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {
class SystemPrinters final : public PrinterRegistry
{
public:
    QStringList printerNames() override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinterName() override { return QPrinterInfo::defaultPrinterName(); }
    PrinterSettings settingsOf(const QString &deviceName) override
    {
        const QPrinter printer(QPrinterInfo::printerInfo(deviceName));
        PrinterSettings settings = PrinterSettings::of(printer);
        // Replaces the name that PrinterSettings::of cut to 31 characters, so the registry keeps
        // the full device name.
        settings.deviceName = deviceName;
        return settings;
    }
};

using PrinterRegistrySeam = Seam<PrinterRegistry, SystemPrinters>;
}

PrinterSettings *PrinterRegistry::currentPrinter()
{
    // Chosen lazily on the first ask. After that it stays until setCurrentPrinter replaces it,
    // even if the installed printers change.
    if (!m_current) {
        QString name = defaultPrinterName();
        if (name.isEmpty()) {
            const QStringList names = printerNames();
            if (names.isEmpty())
                return nullptr;
            name = names.front();
        }
        setCurrentPrinter(name);
    }
    return &*m_current;
}

void PrinterRegistry::setCurrentPrinter(const QString &deviceName)
{
    m_current = settingsOf(deviceName);
}

PrinterRegistry &PrinterRegistry::instance()
{
    return PrinterRegistrySeam::instance();
}

void PrinterRegistry::install(PrinterRegistry *registry)
{
    PrinterRegistrySeam::install(registry);
}
