#include "WindowContext.h"

#include <algorithm>
#include <cwchar>

#include "LibraryServices.h"
#include "PluginFactory.h"
#include "PluginTree.h"
#include "SkinDocument.h"
#include "TypeInfo.h"
#include "duWindowManager.h"

namespace {

const wchar_t kContextProperty[] = L"SYSPLUGIN";

// Contexts that exist: a "SYSPLUGIN" property is only trusted when it names one of them.
std::set<const duWindowContext*>& LiveContexts() {
    static std::set<const duWindowContext*> contexts;
    return contexts;
}

// Windows that outlived their skin while another procedure had been put above ours: ours stays in
// their chain and passes every message to the procedure the window had before attaching.
std::map<HWND, WNDPROC>& OrphanedWindows() {
    static std::map<HWND, WNDPROC> windows;
    return windows;
}

}  // namespace

// --- duZorderList ---

void duZorderList::Insert(duPlugin* plugin) {
    if (!plugin) return;
    const UINT zorder = static_cast<UINT>(plugin->GetZorder());
    auto layer = layers_.begin();
    while (layer != layers_.end() && layer->zorder > zorder)
        ++layer;
    if (layer == layers_.end() || layer->zorder != zorder) layer = layers_.insert(layer, Layer{zorder, {}});
    layer->plugins.push_back(plugin);
}

bool duZorderList::Remove(duPlugin* plugin) {
    for (auto layer = layers_.begin(); layer != layers_.end(); ++layer) {
        auto found = std::find(layer->plugins.begin(), layer->plugins.end(), plugin);
        if (found == layer->plugins.end()) continue;
        layer->plugins.erase(found);
        if (layer->plugins.empty()) layers_.erase(layer);
        return true;
    }
    return false;
}

bool duZorderList::Contains(const duPlugin* plugin) const {
    for (const Layer& layer : layers_) {
        if (std::find(layer.plugins.begin(), layer.plugins.end(), plugin) != layer.plugins.end()) return true;
    }
    return false;
}

std::vector<duPlugin*> duZorderList::TopDown() const {
    std::vector<duPlugin*> out;
    for (const Layer& layer : layers_)
        out.insert(out.end(), layer.plugins.rbegin(), layer.plugins.rend());
    return out;
}

std::vector<duPlugin*> duZorderList::BottomUp() const {
    std::vector<duPlugin*> out;
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer)
        out.insert(out.end(), layer->plugins.begin(), layer->plugins.end());
    return out;
}

// --- duWindowContext ---

duWindowContext::duWindowContext(duWindowManagerImpl* manager, HWND hwnd)
    : manager_(manager), hwnd_(hwnd), caretTimerId_(TakeTimerId()) {
    LiveContexts().insert(this);
}

duWindowContext::~duWindowContext() {
    Detach();
    LiveContexts().erase(this);
    DestroyAllPlugins();
}

duWindowContext* duWindowContext::FromWindow(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto* context = static_cast<duWindowContext*>(GetPropW(hwnd, kContextProperty));
    if (!context || !LiveContexts().count(context) || context->hwnd_ != hwnd) return nullptr;
    return context;
}

duWindowContext* duWindowContext::OfPlugin(duPlugin* plugin) {
    return IsValidPlugin(plugin) ? FromWindow(plugin->GetHwnd()) : nullptr;
}

bool duWindowContext::Attach(TiXmlElement* windowElement) {
    if (!windowElement || !IsWindow(hwnd_)) return false;
    du_ptr<duPluginBase> root = CreatePlugin(ElementTag(windowElement).c_str());
    if (!root) return false;
    RegisterTypeInfo(root.get());
    if (!SetPropW(hwnd_, kContextProperty, this)) return false;
    root_ = root.release();
    root_->SetZorder(0);

    auto abandon = [this] {
        RemovePropW(hwnd_, kContextProperty);
        DestroySubtree(root_);
        root_ = nullptr;
        return false;
    };
    if (!root_->LoadFromXml(windowElement, this)) return abandon();
    // Only a duwindow root makes a window: its layers, names and OnInit follow.
    if (wcscmp(root_->GetType(), L"duwindow") != 0) return abandon();

    for (duPlugin* plugin : CollectSubtree(root_))
        zorder_.Insert(plugin);
    const std::vector<duPlugin*> order = zorder_.TopDown();
    for (duPlugin* plugin : order)
        RegisterName(plugin);
    for (duPlugin* plugin : order) {
        if (IsValidPlugin(plugin)) plugin->OnInit();
    }

    SetLastError(0);
    const LONG_PTR previous =
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&duWindowContext::WindowProc));
    if (previous == 0 && GetLastError() != 0) {
        RemovePropW(hwnd_, kContextProperty);
        DestroyAllPlugins();
        return false;
    }
    hostProc_ = reinterpret_cast<WNDPROC>(previous);
    subclassed_ = true;
    return true;
}

void duWindowContext::Detach() {
    // The window handle may meanwhile name another window (this one was destroyed without telling
    // the library): only a window that still carries this context is touched.
    const bool ours = GetPropW(hwnd_, kContextProperty) == this;
    if (ours) RemovePropW(hwnd_, kContextProperty);
    if (!subclassed_) return;
    subclassed_ = false;
    if (!ours || !IsWindow(hwnd_)) return;
    if (GetWindowLongPtrW(hwnd_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&duWindowContext::WindowProc))
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostProc_));
    else
        OrphanedWindows()[hwnd_] = hostProc_;
}

duPlugin* duWindowContext::FindByName(LPCWSTR name) const {
    if (!name || !*name) return nullptr;
    auto found = names_.find(name);
    return found == names_.end() ? nullptr : found->second;
}

void duWindowContext::RegisterName(duPlugin* plugin) {
    LPCWSTR name = plugin ? plugin->GetName() : nullptr;
    if (!name || !*name) return;  // unnamed plugins are not looked up by name
    if (!names_.emplace(name, plugin).second) DuTrace(L"error: [%s] is repeated\n", name);
}

void duWindowContext::ReleasePluginCapture() {
    duPlugin* previous = capture_;
    capture_ = nullptr;
    if (GetCapture() == hwnd_) ReleaseCapture();
    if (IsValidPlugin(previous)) previous->OnCaptureChanged(nullptr);
}

void duWindowContext::ForgetPlugin(duPlugin* plugin) {
    if (focus_ == plugin) focus_ = nullptr;
    if (hot_ == plugin) hot_ = nullptr;
    if (capture_ == plugin) capture_ = nullptr;
    zorder_.Remove(plugin);
    for (auto entry = names_.begin(); entry != names_.end();) {
        entry = entry->second == plugin ? names_.erase(entry) : std::next(entry);
    }
    hooks_.erase(plugin);
    // Timers go at once: a later plugin at the same address must not receive them.
    for (auto timer = timers_.begin(); timer != timers_.end();) {
        if (timer->second == plugin) {
            KillTimer(hwnd_, timer->first);
            timer = timers_.erase(timer);
        } else {
            ++timer;
        }
    }
}

bool duWindowContext::DeletePlugin(duPlugin* plugin) {
    if (!IsValidPlugin(plugin) || plugin == root_ || OfPlugin(plugin) != this) return false;
    const std::vector<duPlugin*> doomed = CollectSubtree(plugin);
    for (duPlugin* p : doomed) {
        if (!IsValidPlugin(p)) continue;
        if (duPlugin* parent = p->GetParent(); IsValidPlugin(parent)) parent->OnChildDelete(p);
    }
    if (IsValidPlugin(plugin)) UnlinkFromSiblings(plugin);
    for (duPlugin* p : doomed) {
        if (!IsValidPlugin(p)) continue;  // a handler above deleted it already
        if (capture_ == p) {
            if (GetCapture() == hwnd_) ReleaseCapture();
            p->OnCaptureChanged(nullptr);
        }
        ForgetPlugin(p);
        UnregisterPlugin(p);
        DuDestroy(p);
    }
    return true;
}

duPlugin* duWindowContext::ClonePlugin(duPlugin* plugin, duPlugin* parent, duPlugin* after, int index) {
    if (!IsValidPlugin(plugin) || !IsValidPlugin(parent)) return nullptr;
    if (after && (!IsValidPlugin(after) || after->GetParent() != parent)) return nullptr;
    if (OfPlugin(parent) != this || plugin->GetHwnd() != hwnd_) return nullptr;
    TiXmlElement* element = AsPluginBase(plugin)->Element();
    if (!element) return nullptr;

    wchar_t suffix[16];
    swprintf(suffix, 16, L"%d", index);
    auto suffixed = [&suffix](LPCWSTR name) {
        std::wstring out = std::wstring(name) + suffix;
        if (out.size() >= kTextFieldChars) out.resize(kTextFieldChars - 1);  // as SetName stores it
        return out;
    };
    if (*plugin->GetName() && FindByName(suffixed(plugin->GetName()).c_str())) return nullptr;

    du_ptr<duPluginBase> copy = CreatePlugin(ElementTag(element).c_str());
    if (!copy) return nullptr;
    RegisterTypeInfo(copy.get());
    copy->SetParent(parent);
    if (!copy->LoadFromXml(element, this)) {
        DestroySubtree(copy.release());
        return nullptr;
    }
    duPluginBase* root = copy.release();  // the window owns the copy from here

    const std::vector<duPlugin*> fresh = CollectSubtree(root);
    for (duPlugin* p : fresh) {
        if (*p->GetName()) p->SetName(suffixed(p->GetName()).c_str());
        zorder_.Insert(p);
        RegisterName(p);
        RegisterPlugin(p);
    }
    for (duPlugin* p : fresh) {
        if (IsValidPlugin(p)) p->OnInit();
    }
    if (!IsValidPlugin(root) || !IsValidPlugin(parent)) return nullptr;
    if (after && (!IsValidPlugin(after) || after->GetParent() != parent)) after = nullptr;
    InsertChildAfter(parent, root, after);
    return root;
}

void duWindowContext::DestroyAllPlugins() {
    const std::vector<duPlugin*> plugins = zorder_.TopDown();
    zorder_ = duZorderList();
    names_.clear();
    hooks_.clear();
    timers_.clear();
    focus_ = hot_ = capture_ = nullptr;
    root_ = nullptr;
    for (duPlugin* plugin : plugins) {
        if (!IsValidPlugin(plugin)) continue;
        UnregisterPlugin(plugin);
        DuDestroy(plugin);
    }
}

LRESULT duWindowContext::CallHostProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return hostProc_ ? CallWindowProcW(hostProc_, hwnd_, message, wParam, lParam)
                     : DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT duWindowContext::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_WINDOWPOSCHANGED: {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            // The root follows the client area; the tree is laid out again inside it.
            if (pos && !(pos->flags & SWP_NOSIZE) && IsValidPlugin(root_)) root_->Resize(nullptr);
            break;
        }
        case WM_NCDESTROY: {
            const LRESULT result = CallHostProc(message, wParam, lParam);
            RemovePropW(hwnd_, kContextProperty);
            subclassed_ = false;
            // The manager holds the context: this destroys it, and with it the window's plugins.
            manager_->ReleaseWindow(hwnd_);
            return result;
        }
        default:
            break;
    }
    return CallHostProc(message, wParam, lParam);
}

LRESULT CALLBACK duWindowContext::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (duWindowContext* context = FromWindow(hwnd)) return context->HandleMessage(message, wParam, lParam);
    auto orphan = OrphanedWindows().find(hwnd);
    if (orphan != OrphanedWindows().end()) {
        const WNDPROC proc = orphan->second;
        if (message == WM_NCDESTROY) OrphanedWindows().erase(orphan);
        return CallWindowProcW(proc, hwnd, message, wParam, lParam);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Notify(duPlugin* plugin, UINT code, INT32 param1, INT32 param2) {
    duWindowContext* context = duWindowContext::OfPlugin(plugin);
    if (!context) return 0;
    // The skin's script hears of the event first once the script host is part of the library; the
    // host window is told in any case.
    DUNOTIFY notify{code, param1, param2};
    return SendMessageW(context->hwnd(), WM_DIRECTUI_NOTIFY, reinterpret_cast<WPARAM>(plugin),
                        reinterpret_cast<LPARAM>(&notify));
}
