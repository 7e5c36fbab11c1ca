/*
 * Keeps one table, shared by the whole process, from int ids to painters. attach takes the next id
 * from a counter, and activePainter returns a painter only while it is active.
 */
#include "platform/forms/DeviceContexts.h"

#include <QHash>
#include <QPainter>

namespace {
struct Registry {
    QHash<int32_t, QPainter *> painters;
    int32_t lastId = 0;
};

Registry &registry()
{
    // Allocated on first use and never freed, so the table is never destroyed at exit.
    static Registry *instance = new Registry;
    return *instance;
}
}

namespace DeviceContexts {
int32_t attach(QPainter *painter)
{
    Registry &r = registry();
    const int32_t id = ++r.lastId;
    r.painters.insert(id, painter);
    return id;
}

void detach(int32_t hDC)
{
    registry().painters.remove(hDC);
}

QPainter *activePainter(int32_t hDC)
{
    QPainter *painter = registry().painters.value(hDC);
    return painter && painter->isActive() ? painter : nullptr;
}
}
