/*
 * Starts the process-wide services; shutdown also frees the type information.
 */
#include "LibraryInit.h"

#include "LibraryServices.h"
#include "TypeInfo.h"

void LibraryInit(HMODULE module) {
    StartLibraryServices(module);
}

void LibraryShutdown() {
    StopLibraryServices();
    FreeTypeInfo();
}
