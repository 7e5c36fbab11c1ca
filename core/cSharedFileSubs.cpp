/*
 * Hands out one program-wide cSharedFileSubs, built the first time it is asked for; the static
 * local's initialisation is thread-safe under C++11.
 */
#include "core/cSharedFileSubs.h"

cSharedFileSubs &gSharedFileSubs()
{
    static auto *instance = new cSharedFileSubs;
    return *instance;
}
