#pragma once

// Ending the program ("End"). Tests install a control that records the request instead.
class AppControl
{
public:
    virtual ~AppControl() = default;
    virtual void endProgram(int exitCode = 0) = 0;

    static AppControl &instance();
    static void install(AppControl *control);   // not owned; nullptr restores the real one
};
