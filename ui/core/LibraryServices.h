// Library-wide services that every part of the UI library may call.
#pragma once

#include <windows.h>

#include <functional>

class duPlugin;

// Writes one line of the library's debug output: the formatted text (cut at 512 characters) through
// the pattern "[%d]%s", the number counting the process's messages from 0. The format follows the
// Windows wide-character rules: %s and %ls both take wide text.
void DuTrace(const wchar_t* format, ...);

// Receives every debug line (as written, counter prefix included) instead of the debugger output while
// set; an empty function restores the debugger output. Lets tests read the library's messages.
void SetTraceSink(std::function<void(const wchar_t* line)> sink);

// True when `plugin` is a live plugin (in the process-wide registry of valid plugins).
bool IsValidPlugin(const duPlugin* plugin);

// Entering and leaving the registry: a plugin enters at the end of reading its element (or when it is
// copied) and leaves in its destructor. Both are no-ops while the library is not started.
void RegisterPlugin(duPlugin* plugin);
void UnregisterPlugin(duPlugin* plugin);

// Takes the next value of the process-wide id counter (3840 upwards) that window contexts and controls
// draw their timer ids from.
UINT TakeTimerId();

// The library's own module (the DLL, or the program that links the library statically): its
// resources, its window classes and its type library. Set by LibraryInit (LibraryInit.h).
HMODULE LibraryModule();

// The start and stop of the services above, for LibraryInit and LibraryShutdown only: the first
// keeps the module handle and creates the registry of valid plugins, the second frees the registry
// (plugins still alive then are no longer valid).
void StartLibraryServices(HMODULE module);
void StopLibraryServices();
