#include "GdiplusSession.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <mutex>

namespace {

// The library is used from one thread, but the session is process-wide: the lock keeps a start on
// one thread from racing a stop on another.
std::mutex g_lock;
ULONG_PTR g_token = 0;
bool g_started = false;

}  // namespace

bool EnsureGdiplus() {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_started) return true;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
    g_token = token;
    g_started = true;
    return true;
}

void StartGdiplus() {
    (void)EnsureGdiplus();
}

void StopGdiplus() {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_started) return;
    Gdiplus::GdiplusShutdown(g_token);
    g_token = 0;
    g_started = false;
}
