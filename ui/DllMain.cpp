// Entry point of TesselUI.dll. Runs under the loader lock, so it only does the light part of the
// library's start and stop (LibraryInit.h) and fills the plugin factory with the core's and the
// controls' rows; GDI+, COM and the common controls start on first use.
#include <windows.h>

#include "controls/ControlClasses.h"
#include "core/LibraryInit.h"
#include "core/duWindow.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            DisableThreadLibraryCalls(instance);
            LibraryInit(instance);
            RegisterCorePluginClasses();
            RegisterControlClasses();
            break;
        case DLL_PROCESS_DETACH:
            // At process exit (reserved not null) the other threads are already gone and the system
            // reclaims everything; only an unload by FreeLibrary frees the library's tables.
            if (!reserved) LibraryShutdown();
            break;
        default:
            break;
    }
    return TRUE;
}
