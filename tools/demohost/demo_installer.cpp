// The demo's stand-in installer: what the demo host's installUpdate() starts. It writes one line with
// its command line to demo_installer.txt in the temp folder (the demo prints it) and ends.
#include <windows.h>

#include <cstdio>

int wmain() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    wchar_t path[MAX_PATH + 32] = {};
    swprintf(path, MAX_PATH + 32, L"%lsdemo_installer.txt", folder);
    FILE* out = _wfopen(path, L"w");
    if (!out) return 1;
    fwprintf(out, L"demo installer started: %ls\n", GetCommandLineW());
    fclose(out);
    return 0;
}
