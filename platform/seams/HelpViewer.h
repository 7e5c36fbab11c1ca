#pragma once

#include <QString>

#include <cstdint>

// WinHelp on a desktop without it: the display commands open the help file with the desktop's
// viewer through the shell; quitting the viewer and placing its window succeed and do nothing.
// Tests may install a viewer of their own to see what it is handed.
class HelpViewer
{
public:
    struct Command {
        static constexpr uint32_t Context = 0x1;
        static constexpr uint32_t Quit = 0x2;
        static constexpr uint32_t Contents = 0x3;
        static constexpr uint32_t MultiKey = 0x201;
        static constexpr uint32_t SetWindowPosition = 0x203;
    };

    virtual ~HelpViewer() = default;

    // Carries out `command` for `helpFile`; 0 when done, else the system's error number (errno):
    // ENOENT for a help file that does not exist, EISDIR for a folder, ENOTSUP when no program
    // could open it. `data` is the command's own: the address of the window record for
    // SetWindowPosition.
    virtual int call(const QString &helpFile, uint32_t command, uintptr_t data);

    static HelpViewer &instance();
    static void install(HelpViewer *viewer);   // not owned; nullptr restores the desktop's
};
