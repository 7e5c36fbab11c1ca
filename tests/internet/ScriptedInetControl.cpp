#include "tests/internet/ScriptedInetControl.h"

ScriptedInetControl *ScriptedInetControl::latest = nullptr;

void ScriptedInetControl::install()
{
    InetControl::setFactory([](QObject *parent) -> InetControl * {
        latest = new ScriptedInetControl(parent);
        return latest;
    });
}
