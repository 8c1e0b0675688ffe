// One GDI+ session for the whole process.
#pragma once

// Starts GDI+ unless it already runs. GdiplusStartup must not run under the loader lock, so this is
// never called from DllMain: library start-up may call it, and every drawing path calls
// EnsureGdiplus first, so the session also starts lazily on first use.
void StartGdiplus();

// Shuts GDI+ down if it was started; every GDI+ object must be gone by then. Not from DllMain
// either: at process exit the session is simply left to the system.
void StopGdiplus();

// Starts the session when needed; false when GDI+ cannot be started (then nothing is drawn with it).
[[nodiscard]] bool EnsureGdiplus();
