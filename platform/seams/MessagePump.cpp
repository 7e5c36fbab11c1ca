/*
 * Counts every pump, even one made before any application object exists, and only then processes
 * events.
 */
#include "platform/seams/MessagePump.h"

#include <QCoreApplication>

namespace {
long long pumps = 0;
}

void MessagePump::doEvents()
{
    ++pumps;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

long long MessagePump::pumpCount()
{
    return pumps;
}
