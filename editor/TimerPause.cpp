/*
 * Stops the controller's timer when built and restarts it when destroyed, unless keepStopped was
 * called.
 */
#include "editor/TimerPause.h"

#include "editor/MainWindowController.h"

TimerPause::TimerPause(MainWindowController &controller)
    : m_controller(controller)
{
    m_controller.StopTimer();
}

TimerPause::~TimerPause()
{
    if (m_restart)
        m_controller.StartTimer();
}
