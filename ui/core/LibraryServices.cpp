/*
 * Holds the process-wide state behind the library's services: module handle, plugin registry,
 * trace output and timer id counter. Validity is decided by looking up the pointer's address in
 * the registry, so a dead pointer can be tested without being read. Before the start and after the
 * stop no plugin is valid.
 */
#include "LibraryServices.h"

#include <cstdarg>
#include <cwchar>
#include <memory>

#include "PointerSet.h"

namespace {

constexpr size_t kTraceChars = 512;
constexpr UINT kFirstTimerId = 3840;

HMODULE g_module = nullptr;
// The process-wide registry of valid plugins; exists while the library is started.
std::unique_ptr<PointerSet> g_plugins;
int g_traceCount = 0;
UINT g_nextTimerId = kFirstTimerId;

std::function<void(const wchar_t*)>& TraceSink() {
    // Built on first use, so it is ready even for a trace made during static initialisation.
    static std::function<void(const wchar_t*)> sink;
    return sink;
}

}  // namespace

void StartLibraryServices(HMODULE module) {
    g_module = module;
    // A repeated start keeps the existing registry and the plugins in it.
    if (!g_plugins) g_plugins = std::make_unique<PointerSet>();
}

void StopLibraryServices() {
    g_plugins.reset();
}

HMODULE LibraryModule() {
    return g_module;
}

void DuTrace(const wchar_t* format, ...) {
    if (!format) return;
    wchar_t message[kTraceChars];
    va_list args;
    va_start(args, format);
    // The Windows form of the formatter: %s takes wide text, as in every message of the library.
    _vsnwprintf(message, kTraceChars - 1, format, args);
    va_end(args);
    // _vsnwprintf writes no terminator when it cuts the text.
    message[kTraceChars - 1] = L'\0';

    wchar_t line[kTraceChars + 16];
    swprintf(line, sizeof line / sizeof line[0], L"[%d]%ls", g_traceCount++, message);
    if (TraceSink())
        TraceSink()(line);
    else
        OutputDebugStringW(line);
}

void SetTraceSink(std::function<void(const wchar_t* line)> sink) {
    TraceSink() = std::move(sink);
}

bool IsValidPlugin(const duPlugin* plugin) {
    return plugin && g_plugins && g_plugins->Contains(plugin);
}

void RegisterPlugin(duPlugin* plugin) {
    if (plugin && g_plugins) g_plugins->Insert(plugin);
}

void UnregisterPlugin(duPlugin* plugin) {
    if (g_plugins) g_plugins->Erase(plugin);
}

UINT TakeTimerId() {
    return g_nextTimerId++;
}
