#include "WindowContext.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <unordered_map>

#include "LibraryInit.h"
#include "LibraryServices.h"
#include "PluginFactory.h"
#include "PluginLoader.h"
#include "PluginTree.h"
#include "SkinDocument.h"
#include "TypeInfo.h"
#include "WindowSkin.h"
#include "duWindow.h"

namespace {

const wchar_t kContextProperty[] = L"SYSPLUGIN";

// The windows that carry a context, mirroring their "SYSPLUGIN" property: the property is set and
// removed only together with this table, and looking a window up here spares a round trip to the
// window server on every paint, event and service call.
std::unordered_map<HWND, duWindowContext*>& AttachedWindows() {
    static std::unordered_map<HWND, duWindowContext*> windows;
    return windows;
}

// Windows that outlived their skin while another procedure had been put above ours: ours stays in
// their chain and passes every message to the procedure the window had before attaching.
std::map<HWND, WNDPROC>& OrphanedWindows() {
    static std::map<HWND, WNDPROC> windows;
    return windows;
}

// Tool ids of the tool tip: a tracking tool for child windows of the desktop, a client-area tool
// otherwise.
constexpr INT_PTR kTrackingToolId = 0;
constexpr INT_PTR kClientToolId = 1;
// Where a tracking tool tip appears, from the cursor.
constexpr int kToolTipOffset = 15;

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

duRedrawLayer::duRedrawLayer(const duZorderList& all, duPlugin* target, const RECT& area) {
    // The window's list holds live plugins only (they leave it before they are destroyed), so a
    // plugin's own rectangle, which holds its visible rectangle, rules most of them out cheaply.
    auto meets = [&area](duPlugin* plugin) {
        RECT rect{}, common{};
        plugin->GetRect(&rect);
        if (!IntersectRect(&common, &rect, &area)) return false;
        if (!IsValidPlugin(plugin) || !IsShownWithAncestors(plugin)) return false;
        const RECT visible = VisibleRectOf(plugin);
        return IntersectRect(&common, &visible, &area) != FALSE;
    };
    // Inserted in painting order, so each layer keeps the order of the window's list.
    for (duPlugin* plugin : all.BottomUp()) {
        if (plugin == target) {
            if (IsValidPlugin(plugin) && IsShownWithAncestors(plugin)) Insert(plugin);
        } else if (meets(plugin)) {
            Insert(plugin);
        }
    }
}

// --- duWindowContext: lifetime and attaching ---

duWindowContext::duWindowContext(WindowSkin* skin, HWND hwnd)
    : skin_(skin), hwnd_(hwnd), caretTimerId_(TakeTimerId()) {}

duWindowContext::~duWindowContext() {
    Detach();
    DestroyAllPlugins();
}

duWindowContext* duWindowContext::FromWindow(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto found = AttachedWindows().find(hwnd);
    return found == AttachedWindows().end() ? nullptr : found->second;
}

duWindowContext* duWindowContext::OfPlugin(duPlugin* plugin) {
    return IsValidPlugin(plugin) ? FromWindow(plugin->GetHwnd()) : nullptr;
}

duWindow* duWindowContext::rootWindow() const {
    return IsValidPlugin(root_) ? dynamic_cast<duWindow*>(root_) : nullptr;
}

bool duWindowContext::IsLayered() const {
    return (GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

void duWindowContext::SetContextProperty() {
    if (!SetPropW(hwnd_, kContextProperty, this)) return;
    AttachedWindows()[hwnd_] = this;
    propertySet_ = true;
}

void duWindowContext::RemoveContextProperty() {
    if (!propertySet_) return;
    propertySet_ = false;
    auto found = AttachedWindows().find(hwnd_);
    if (found != AttachedWindows().end() && found->second == this) AttachedWindows().erase(found);
    // The window handle may meanwhile name another window (this one was destroyed without telling
    // the library): only a window that still carries this context loses the property.
    if (GetPropW(hwnd_, kContextProperty) == this) RemovePropW(hwnd_, kContextProperty);
}

bool duWindowContext::Attach(TiXmlElement* windowElement) {
    if (!windowElement || !IsWindow(hwnd_)) return false;
    du_ptr<duPluginBase> root = CreatePlugin(ElementTag(windowElement).c_str());
    if (!root) return false;
    RegisterTypeInfo(root.get());
    SetContextProperty();
    if (!propertySet_) return false;
    root_ = root.release();
    root_->SetZorder(0);

    auto abandon = [this] {
        RemoveContextProperty();
        DestroyAllPlugins();
        return false;
    };
    if (!LoadPluginTree(root_, windowElement, this)) return abandon();
    // Only a duwindow root makes a window: its layers, names and OnInit follow. Anything else leaves
    // the window as it was.
    if (wcscmp(root_->GetType(), L"duwindow") != 0) return abandon();

    for (duPlugin* plugin : CollectSubtree(root_))
        zorder_.Insert(plugin);
    const std::vector<duPlugin*> order = zorder_.TopDown();
    for (duPlugin* plugin : order)
        RegisterName(plugin);
    for (duPlugin* plugin : order) {
        if (IsValidPlugin(plugin)) plugin->OnInit();
    }
    if (!IsValidPlugin(root_)) return abandon();

    // The library paints the whole window itself: no caption or sizing frame, no edges; double
    // clicks reach the plugins and a resize repaints everything.
    SetClassLongPtrW(hwnd_, GCL_STYLE,
                     static_cast<LONG_PTR>(GetClassLongPtrW(hwnd_, GCL_STYLE) | CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS));
    const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    SetWindowLongPtrW(hwnd_, GWL_STYLE,
                      (style & ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME)) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    const LONG_PTR exStyle = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    SetWindowLongPtrW(
        hwnd_, GWL_EXSTYLE,
        exStyle & ~static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));

    SetLastError(0);
    const LONG_PTR previous =
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&duWindowContext::WindowProc));
    if (previous == 0 && GetLastError() != 0) return abandon();
    hostProc_ = reinterpret_cast<WNDPROC>(previous);
    subclassed_ = true;
    const HWND hwnd = hwnd_;
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    if (!Alive(hwnd)) return false;

    if (duWindow* window = rootWindow()) {
        const int width = window->GetPosWidth();
        const int height = window->GetPosHeight();
        if (width > 0 && height > 0) {
            // Centring uses the work area's size only, as a window on the primary monitor.
            RECT work{};
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
            const int x = window->InitialX() == -1 ? (work.right - work.left - width) / 2 : window->InitialX();
            const int y = window->InitialY() == -1 ? (work.bottom - work.top - height) / 2 : window->InitialY();
            ::SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
            if (!Alive(hwnd)) return false;
        }
    }
    if (IsLayered()) FullPaint(nullptr);

    toolTip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, hwnd_, nullptr, LibraryModule(), nullptr);
    if (toolTip_) ::SetWindowPos(toolTip_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return true;
}

void duWindowContext::Detach() {
    const bool ours = propertySet_ && GetPropW(hwnd_, kContextProperty) == this;
    if (ours && IsWindow(hwnd_)) {
        ::KillTimer(hwnd_, caretTimerId_);
        for (const auto& timer : timers_)
            ::KillTimer(hwnd_, timer.first);
        if (capture_ && GetCapture() == hwnd_) ::ReleaseCapture();
        if (systemCaret_) DestroyCaret();
    }
    timers_.clear();
    capture_ = nullptr;
    DestroyToolTip();
    RemoveContextProperty();
    if (!subclassed_) return;
    subclassed_ = false;
    if (!ours || !IsWindow(hwnd_)) return;
    if (GetWindowLongPtrW(hwnd_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&duWindowContext::WindowProc))
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostProc_));
    else
        OrphanedWindows()[hwnd_] = hostProc_;
}

void duWindowContext::DestroyToolTip() {
    // An owned tool tip is already gone when its window is destroyed.
    if (toolTip_ && IsWindow(toolTip_) && GetWindow(toolTip_, GW_OWNER) == hwnd_) DestroyWindow(toolTip_);
    toolTip_ = nullptr;
    toolId_ = -1;
}

// --- names, hit testing, plugin tables ---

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

duPlugin* duWindowContext::HitTest(POINT pt) const {
    for (duPlugin* plugin : zorder_.TopDown()) {
        if (!IsValidPlugin(plugin) || !IsShownWithAncestors(plugin)) continue;
        RECT rect{};
        plugin->GetRect(&rect);
        if (!PtInRect(&rect, pt)) continue;
        const RECT visible = VisibleRectOf(plugin);
        if (PtInRect(&visible, pt)) return plugin;
    }
    return nullptr;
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
            ::KillTimer(hwnd_, timer->first);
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
            if (GetCapture() == hwnd_) ::ReleaseCapture();
            capture_ = nullptr;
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
    if (!LoadPluginTree(copy.get(), element, this)) {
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
    const std::vector<duPlugin*> plugins = zorder_.Empty() ? CollectSubtree(root_) : zorder_.TopDown();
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

// --- services: timers, capture, hooks, focus ---

bool duWindowContext::SetPluginTimer(duPlugin* plugin, UINT id, UINT elapse) {
    if (timers_.count(id)) return false;
    timers_[id] = plugin;
    ::SetTimer(hwnd_, id, elapse, nullptr);
    return true;
}

bool duWindowContext::KillPluginTimer(UINT id) {
    auto found = timers_.find(id);
    if (found == timers_.end()) return false;
    ::KillTimer(hwnd_, id);
    timers_.erase(found);
    return true;
}

duPlugin* duWindowContext::SetPluginCapture(duPlugin* plugin) {
    duPlugin* previous = capture_;
    ::SetCapture(hwnd_);
    capture_ = plugin;
    if (previous != plugin && IsValidPlugin(previous)) previous->OnCaptureChanged(plugin);
    return previous;
}

void duWindowContext::ReleasePluginCapture(duPlugin* plugin) {
    capture_ = nullptr;
    if (GetCapture() == hwnd_) ::ReleaseCapture();
    if (IsValidPlugin(plugin)) plugin->OnCaptureChanged(nullptr);
}

bool duWindowContext::AddHook(duPlugin* plugin) {
    return hooks_.insert(plugin).second;
}

int duWindowContext::RemoveHook(duPlugin* plugin) {
    return static_cast<int>(hooks_.erase(plugin));
}

void duWindowContext::SetFocusPlugin(duPlugin* plugin) {
    if (!IsValidPlugin(plugin) || plugin->IsDisable() || plugin == focus_) return;
    if (OfPlugin(plugin) != this) return;  // a plugin of another window never takes this one's focus
    const HWND hwnd = hwnd_;
    duPlugin* old = focus_;
    if (IsValidPlugin(old)) {
        old->SetFocus(FALSE);
        Notify(old, DUM_KILLFOCUS, 0, 0);
        if (IsValidPlugin(old)) {
            old->OnKillFocus(plugin);
            Redraw(old, true);
        }
        if (!Alive(hwnd)) return;
    }
    if (!IsValidPlugin(plugin)) {
        focus_ = root_;
        return;
    }
    // Recorded before the plugin hears of it, so that its handlers see the new focus.
    focus_ = plugin;
    plugin->SetFocus(TRUE);
    Notify(plugin, DUM_SETFOCUS, 0, 0);
    if (IsValidPlugin(plugin)) {
        plugin->OnSetFocus(IsValidPlugin(old) ? old : nullptr);
        Redraw(plugin, true);
    }
    if (Alive(hwnd) && !IsValidPlugin(focus_)) focus_ = root_;
}

// --- the door ---

duResManager* duWindowContext::Resources() const {
    return skin_->SkinResources();
}

bool duWindowContext::Redraw(duPlugin* plugin, bool reset) {
    // The plugin is looked up before anything of it is read: a stale pointer is refused, not read.
    if (OfPlugin(plugin) != this) return false;
    if (reset) {
        const HWND hwnd = hwnd_;
        plugin->OnRedraw();
        if (!IsValidPlugin(plugin) || !Alive(hwnd)) return false;
    }
    return RedrawPlugin(plugin);
}

void duWindowContext::Relayout(duPlugin* plugin, const RECT* parentRect) {
    if (OfPlugin(plugin) != this) return;
    RECT before{}, after{};
    plugin->GetRect(&before);
    plugin->Resize(parentRect);
    if (!IsValidPlugin(plugin)) return;
    plugin->GetRect(&after);
    duPlugin* parent = plugin->GetParent();
    if (!EqualRect(&before, &after) && IsValidPlugin(parent)) parent->OnChildResize(plugin);
}

void duWindowContext::ReleaseHiddenInput() {
    const HWND hwnd = hwnd_;
    duPlugin* leftFocus = nullptr;
    if (duPlugin* focus = focus_; IsValidPlugin(focus) && !IsShownWithAncestors(focus)) {
        focus->SetFocus(FALSE);
        focus->OnMouseLeave(PointBeforeCorner(focus));
        leftFocus = focus;
        if (!Alive(hwnd)) return;
        focus_ = nullptr;
    }
    if (duPlugin* hot = hot_; IsValidPlugin(hot) && !IsShownWithAncestors(hot)) {
        if (hot != leftFocus) hot->OnMouseLeave(PointBeforeCorner(hot));
        if (!Alive(hwnd)) return;
        hot_ = nullptr;
    }
    if (IsValidPlugin(capture_) && !IsShownWithAncestors(capture_)) ReleasePluginCapture();
}

// --- tool tips ---

bool duWindowContext::ShowToolTip(LPCWSTR text) {
    if (!toolTip_ || !text || !*text) return false;
    HideToolTip();  // one tool at a time: a new text replaces the shown one
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = hwnd_;
    tool.lpszText = const_cast<LPWSTR>(text);
    const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    if ((style & WS_CHILD) && GetParent(hwnd_) == GetDesktopWindow()) {
        tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
        tool.uId = kTrackingToolId;
        if (!SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) return false;
        toolId_ = kTrackingToolId;
        trackingTool_ = true;
        POINT cursor{};
        GetCursorPos(&cursor);
        SendMessageW(toolTip_, TTM_TRACKPOSITION, 0, MAKELPARAM(cursor.x + kToolTipOffset, cursor.y + kToolTipOffset));
        SendMessageW(toolTip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    } else {
        tool.uId = kClientToolId;
        GetClientRect(hwnd_, &tool.rect);
        if (!SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) return false;
        toolId_ = kClientToolId;
        trackingTool_ = false;
        SendMessageW(toolTip_, TTM_POPUP, 0, 0);
    }
    return true;
}

bool duWindowContext::HideToolTip() {
    if (!toolTip_ || toolId_ < 0) return false;
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = hwnd_;
    tool.uId = static_cast<UINT_PTR>(toolId_);
    if (trackingTool_) SendMessageW(toolTip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(toolTip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    toolId_ = -1;
    trackingTool_ = false;
    return true;
}

int duWindowContext::SetMaxTipWidth(int width) {
    if (!toolTip_) return -1;
    return static_cast<int>(SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, width));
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

// --- the host notification ---

namespace {

// How a notification's parameter reaches the skin's script.
enum class ScriptArg { kEmpty, kInt, kObject };

struct ScriptEvent {
    const wchar_t* name;  // null: the code has no script event
    ScriptArg first;
    ScriptArg second;
};

constexpr UINT kFirstScriptCode = DUM_SHOWCONTROL;
constexpr ScriptArg E = ScriptArg::kEmpty;
constexpr ScriptArg I = ScriptArg::kInt;
constexpr ScriptArg D = ScriptArg::kObject;

// Codes 2 to 52 in order: the script event name and the kinds of param1 and param2.
// clang-format off
const ScriptEvent kScriptEvents[] = {
    {L"ShowControl", I, E},      {L"MouseIn", I, I},          {L"MouseLeave", E, E},
    {L"MouseLDown", I, I},       {L"MouseLUp", I, I},         {L"MouseRDown", I, I},
    {L"MouseRUp", I, I},         {L"MouseHOver", I, I},       {L"MouseDBClick", I, I},
    {L"KillFocus", D, E},        {L"SetFocus", D, E},         {L"BtnClick", E, E},
    {L"BtnDbClick", E, E},       {L"CkClick", I, E},          {L"ComboSelChange", I, E},
    {L"ImpExpand", I, E},        {L"LbSelChanged", I, I},     {L"LbHover", I, I},
    {L"LbRButtonDown", I, I},    {L"LbLButtonDbClick", I, I}, {L"LbExSelChanged", D, D},
    {L"LbExDbClick", D, E},      {L"LbExHover", D, E},        {L"LbExContentMenu", D, E},
    {L"MenuPopup", D, E},        {L"RadioClick", I, E},       {L"VScroll", I, I},
    {L"HScroll", I, I},          {L"TbbSelected", I, E},      {nullptr, E, E},
    {L"SliderChanged", I, I},    {L"LkClick", E, E},          {L"GifClick", E, E},
    {L"SpinChange", I, E},       {L"SplitterMoved", E, E},    {L"ScrollContainerSize", I, I},
    {L"EditChange", E, E},       {L"XmlStaticHrefClick", E, E}, {L"TreeItemClick", I, I},
    {L"TreeItemDBClick", I, E},  {L"TreeItemRBtnClick", I, I}, {L"TreeItemHover", I, I},
    {L"PageChanged", I, I},      {L"HeaderSort", I, I},       {L"HeaderCkClick", I, E},
    {L"TreeListItemChecked", I, I}, {L"MenuItemInit", E, E},  {L"MenuClick", E, E},
    {L"MenuSize", E, E},         {L"MenuInit", E, E},         {nullptr, E, E},
};
// clang-format on

const ScriptEvent* ScriptEventOf(UINT code) {
    const UINT index = code - kFirstScriptCode;
    if (code < kFirstScriptCode || index >= sizeof kScriptEvents / sizeof kScriptEvents[0]) return nullptr;
    return kScriptEvents[index].name ? &kScriptEvents[index] : nullptr;
}

// An object parameter is a plugin of the same window carried in 32 bits: it is handed to the script
// only when it names one of the window's live plugins.
IDispatch* PluginParameter(duWindowContext* context, INT32 value) {
    if (value == 0) return nullptr;
    for (duPlugin* plugin : context->zorderList().BottomUp()) {
        if (static_cast<INT32>(reinterpret_cast<INT_PTR>(plugin)) == value && IsValidPlugin(plugin)) return plugin;
    }
    return nullptr;
}

VARIANT ScriptValue(duWindowContext* context, ScriptArg kind, INT32 value) {
    VARIANT out;
    VariantInit(&out);
    if (kind == ScriptArg::kInt) {
        out.vt = VT_I4;
        out.lVal = value;
    } else if (kind == ScriptArg::kObject) {
        out.vt = VT_DISPATCH;
        out.pdispVal = PluginParameter(context, value);
    }
    return out;
}

// The script function "<window>_<plugin>_<event>" with the plugin, param1 and param2.
void CallScriptEvent(duWindowContext* context, duPlugin* plugin, UINT code, INT32 param1, INT32 param2) {
    WindowSkin* skin = context->skin();
    duPluginBase* root = context->root();
    const ScriptEvent* event = ScriptEventOf(code);
    if (!event || !skin->ScriptRuns() || !IsValidPlugin(root)) return;
    wchar_t function[1024];
    swprintf(function, 1024, L"%ls_%ls_%ls", root->GetName(), plugin->GetName(), event->name);
    // Automation takes the arguments last first.
    VARIANT args[3];
    VariantInit(&args[2]);
    args[2].vt = VT_DISPATCH;
    args[2].pdispVal = plugin;
    args[1] = ScriptValue(context, event->first, param1);
    args[0] = ScriptValue(context, event->second, param2);
    skin->RunScript(function, 3, args);
}

}  // namespace

LRESULT duWindowContext::Notify(duPlugin* plugin, UINT code, INT32 param1, INT32 param2) {
    if (OfPlugin(plugin) != this) return 0;
    const HWND hwnd = hwnd_;
    CallScriptEvent(this, plugin, code, param1, param2);
    // The script may have taken the plugin or the window away.
    if (!IsValidPlugin(plugin) || !duWindowContext::FromWindow(hwnd)) return 0;
    DUNOTIFY notify{code, param1, param2};
    return SendMessageW(hwnd, WM_DIRECTUI_NOTIFY, reinterpret_cast<WPARAM>(plugin), reinterpret_cast<LPARAM>(&notify));
}
