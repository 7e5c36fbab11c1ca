#pragma once

#include "core/cSHAREDDelay.h"

#include <QString>

// The running program's version text, the busy and normal mouse pointers, and whether the program
// runs inside its development environment. The pointer routines pump through a private message
// pump of their own.
class cSHAREDSubs
{
public:
    // Major, minor and revision joined by ".", no padding: 1.0.3.
    QString AppVersion() const;

    void BusyMouse();         // hourglass
    void BusyBGmouse();       // arrow with hourglass
    void BackgroundMouse();   // the same as BusyBGmouse
    void NormalMouse();       // the default pointer

    // The delivered program never runs inside a development environment.
    bool InIDE() const { return false; }

private:
    cSHAREDDelay m_delay;
};

// The program-wide instance, created on first use and never destroyed.
cSHAREDSubs &gSHAREDSubs();
