#pragma once

#include "platform/seams/AppControl.h"

// Records the request to end the program instead of ending it.
class RecordingAppControl : public AppControl
{
public:
    void endProgram(int exitCode = 0) override
    {
        ++endRequests;
        lastExitCode = exitCode;
    }
    int endRequests = 0;
    int lastExitCode = 0;

    static RecordingAppControl &installed()
    {
        static RecordingAppControl *control = new RecordingAppControl;
        return *control;
    }
};
