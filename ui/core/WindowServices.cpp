#include "WindowServices.h"

namespace {

// The live plugin's attached window, or null.
duWindowContext* WindowOf(duPlugin* plugin) {
    return duWindowContext::OfPlugin(plugin);
}

}  // namespace

BOOL SetPluginTimer(duPlugin* plugin, UINT id, UINT elapse) {
    duWindowContext* context = WindowOf(plugin);
    return context && context->SetPluginTimer(plugin, id, elapse) ? TRUE : FALSE;
}

BOOL KillPluginTimer(duPlugin* plugin, UINT id) {
    duWindowContext* context = WindowOf(plugin);
    return context && context->KillPluginTimer(id) ? TRUE : FALSE;
}

duPlugin* SetPluginCapture(duPlugin* plugin) {
    duWindowContext* context = WindowOf(plugin);
    return context ? context->SetPluginCapture(plugin) : nullptr;
}

BOOL ReleasePluginCapture(duPlugin* plugin) {
    duWindowContext* context = WindowOf(plugin);
    if (!context) return FALSE;
    context->ReleasePluginCapture(plugin);
    return TRUE;
}

BOOL AddHook(duPlugin* plugin) {
    duWindowContext* context = WindowOf(plugin);
    return context && context->AddHook(plugin) ? TRUE : FALSE;
}

int RemoveHook(duPlugin* plugin) {
    duWindowContext* context = WindowOf(plugin);
    return context ? context->RemoveHook(plugin) : 0;
}

BOOL ShowToolTip(duPlugin* plugin, LPCWSTR text) {
    duWindowContext* context = WindowOf(plugin);
    return context && context->ShowToolTip(text) ? TRUE : FALSE;
}

BOOL HideToolTip(duPlugin* plugin) {
    duWindowContext* context = WindowOf(plugin);
    return context && context->HideToolTip() ? TRUE : FALSE;
}

BOOL CreateCaret(duPlugin* plugin, int height) {
    duWindowContext* context = WindowOf(plugin);
    return context && context->CreateCaret(height) ? TRUE : FALSE;
}

BOOL DestroyCaret(duPlugin* plugin) {
    duWindowContext* context = WindowOf(plugin);
    return context && context->DestroyCaret() ? TRUE : FALSE;
}

BOOL ShowCaret(duPlugin* plugin) {
    duWindowContext* context = WindowOf(plugin);
    return context && context->ShowCaret() ? TRUE : FALSE;
}

BOOL HideCaret(duPlugin* plugin) {
    duWindowContext* context = WindowOf(plugin);
    return context && context->HideCaret() ? TRUE : FALSE;
}

BOOL SetCaretPosition(duPlugin* plugin, int x, int y) {
    duWindowContext* context = WindowOf(plugin);
    return context && context->SetCaretPosition(x, y) ? TRUE : FALSE;
}
