#pragma once

#include <cstdint>

class QPainter;

// Device-context ids for painters, so that code written for device contexts can reach the
// painter that draws on a device while it paints. Ids are never 0 and never reused in a run.
namespace DeviceContexts {
// A new id for the painter; detach it before the painter goes.
int32_t attach(QPainter *painter);
void detach(int32_t hDC);
// The painter behind the id while it is painting; nullptr otherwise.
QPainter *activePainter(int32_t hDC);
}
