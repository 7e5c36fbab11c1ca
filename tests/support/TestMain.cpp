#include "FakePrinterRegistry.h"
#include "RecordingAppControl.h"
#include "RecordingShell.h"
#include "ScriptedDialogHost.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

namespace {
// Every test starts with an empty dialog script, a fresh shell record and no end request, and
// nothing a test does can open a real dialog, browser or program or end the test program.
class SeamReset : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override
    {
        ScriptedDialogHost::installed().reset();
        RecordingShell::installed().reset();
        RecordingAppControl::installed() = RecordingAppControl();
        FakePrinterRegistry::installed().reset();
    }
};
}

int main(int argc, char **argv)
{
    // Test discovery and the tests themselves run without a display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A printer object asks the print system for its default printer: point it at no server.
    setenv("CUPS_SERVER", "/nonexistent/zarnote-tests-have-no-print-server", 1);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    DialogHost::install(&ScriptedDialogHost::installed());
    Shell::install(&RecordingShell::installed());
    AppControl::install(&RecordingAppControl::installed());
    PrinterRegistry::install(&FakePrinterRegistry::installed());
    testing::UnitTest::GetInstance()->listeners().Append(new SeamReset);
    return RUN_ALL_TESTS();
}
