// Export macro of LumoraCore's classes.
//   LUMORACORE_BUILDING: compiling the library itself, the classes are exported from the DLL.
//   LUMORACORE_STATIC:   linking the library's static form (the unit tests), the macro is empty.
//   neither:             a host linking LumoraCore.dll, the classes are imported.
#pragma once

#if defined(LUMORACORE_BUILDING)
#define LUMORACORE_API __declspec(dllexport)
#elif defined(LUMORACORE_STATIC)
#define LUMORACORE_API
#else
#define LUMORACORE_API __declspec(dllimport)
#endif

// Lock object that guards the creation of the library's singletons (internal; hosts never use it).
class Locker;
