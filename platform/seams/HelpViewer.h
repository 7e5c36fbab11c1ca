#pragma once

#include <QString>

#include <cstdint>

// WinHelp on a desktop without it: the display commands open the help file with the desktop's
// viewer through the shell; quitting the viewer and placing its window succeed and do nothing.
namespace HelpViewer {
namespace Command {
inline constexpr uint32_t Context = 0x1;
inline constexpr uint32_t Quit = 0x2;
inline constexpr uint32_t Contents = 0x3;
inline constexpr uint32_t MultiKey = 0x201;
inline constexpr uint32_t SetWindowPosition = 0x203;
}

// Carries out `command` for `helpFile`; 0 when done, else the system's error number (errno):
// ENOENT for a help file that does not exist, EISDIR for a folder, ENOTSUP when no program
// could open it.
int call(const QString &helpFile, uint32_t command, uintptr_t data);
}
