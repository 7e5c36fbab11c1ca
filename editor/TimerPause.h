#pragma once

class MainWindowController;

// The idle timer off while a command runs, and on again however the command ends. A plain switch,
// not a count: a command that another one calls switches it on at its own end.
class TimerPause
{
public:
    explicit TimerPause(MainWindowController &controller);
    ~TimerPause();
    TimerPause(const TimerPause &) = delete;
    TimerPause &operator=(const TimerPause &) = delete;

    // The command ends with the timer off: the program is on its way out.
    void keepStopped() { m_restart = false; }

private:
    MainWindowController &m_controller;
    bool m_restart = true;
};
