// Start and stop of the library in a process.
#pragma once

#include <windows.h>

// Keeps the module handle and creates the process-wide registry of valid plugins. Light enough for
// DllMain: GDI+ is started on first use by the drawing code, common controls and COM by the loaders.
void LibraryInit(HMODULE module);

// Frees the registry. Called when the library leaves the process; plugins still alive then are no
// longer valid.
void LibraryShutdown();

// The library's own module (the DLL, or the program that links the library statically).
HMODULE LibraryModule();
