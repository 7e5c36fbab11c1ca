#pragma once

#include "platform/seams/PrinterSettings.h"

#include <QStringList>

#include <optional>

// The installed printers and the program's current printer, which every print of the program
// uses. Production asks the desktop's print system (QPrinterInfo); tests install a registry of
// their own and never reach a print daemon.
class PrinterRegistry
{
public:
    virtual ~PrinterRegistry() = default;

    // The installed printers' device names in the system's order.
    virtual QStringList printerNames() = 0;
    // The system's default printer, "" when there is none.
    virtual QString defaultPrinterName() = 0;
    // The settings a printer starts with when it becomes current.
    virtual PrinterSettings settingsOf(const QString &deviceName) = 0;

    // The current printer: the system's default (else the first installed) until the program
    // makes another one current; nullptr when no printer is installed.
    PrinterSettings *currentPrinter();
    // Makes that printer current with its own settings.
    void setCurrentPrinter(const QString &deviceName);

    static PrinterRegistry &instance();
    static void install(PrinterRegistry *registry);   // not owned; nullptr restores the system's

private:
    std::optional<PrinterSettings> m_current;
};
