// Start and stop of the library in a process: the one place that knows every table the library
// keeps for the process, from the registry at the bottom to the type information above it.
#pragma once

#include <windows.h>

// Keeps the module handle and creates the process-wide registry of valid plugins. Light enough for
// DllMain: GDI+ is started on first use by the drawing code, common controls and COM by the loaders.
void LibraryInit(HMODULE module);

// Frees the registry and the type information of the library's classes. Called when the library
// leaves the process; plugins still alive then are no longer valid.
void LibraryShutdown();

// The module handle kept here is read through LibraryModule() (LibraryServices.h).
