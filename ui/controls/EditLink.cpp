#include "controls/EditLink.h"

#include "controls/ControlSupport.h"
#include "core/PluginHost.h"
#include "core/LibraryServices.h"

namespace controls {

void EditLink::Repaint() {
    Redraw(&plugin_, FALSE);
}

bool EditLink::TextChanged() {
    duPlugin* plugin = &plugin_;
    if (changeCode_) Notify(plugin, changeCode_, 0, 0);
    return IsValidPlugin(plugin);
}

void EditLink::CreateCaret(int height) {
    if (PluginHost* host = AttachedHostOf(&plugin_)) host->CreateCaret(height);
}

void EditLink::DestroyCaret() {
    if (PluginHost* host = AttachedHostOf(&plugin_)) host->DestroyCaret();
}

void EditLink::ShowCaret() {
    if (PluginHost* host = AttachedHostOf(&plugin_)) host->ShowCaret();
}

void EditLink::HideCaret() {
    if (PluginHost* host = AttachedHostOf(&plugin_)) host->HideCaret();
}

void EditLink::PlaceCaret(int x, int y) {
    if (PluginHost* host = AttachedHostOf(&plugin_)) {
        RECT r{};
        plugin_.GetRect(&r);
        host->SetCaretPosition(r.left + x, r.top + y);
    }
}

HWND EditLink::ClipboardOwner() {
    return HostWindowOf(&plugin_);
}

}  // namespace controls
