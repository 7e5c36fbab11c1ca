/*
 * One registry for the whole process, built on first call and never deleted.
 */
#include "FakePrinterRegistry.h"

FakePrinterRegistry &FakePrinterRegistry::installed()
{
    static FakePrinterRegistry *registry = new FakePrinterRegistry;
    return *registry;
}
