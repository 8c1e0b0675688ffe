// Entry point of LumoraCore.dll. The library's code comes whole from lumoracore_static; the exported
// classes are marked with __declspec(dllexport) there, so nothing else is needed here. Thread attach
// and detach notifications are not used by the library.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}
