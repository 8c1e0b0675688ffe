// The per-window record of an attached window, stored on the window as the property "SYSPLUGIN": a
// small coordinator that owns the window's parts, implements the plugins' door (PluginHost) and the
// window procedure of attached windows. The parts, each owning its own handles:
//   PluginTable    the tree, z-order layers, names; loading, deleting and copying plugins
//   InputRouter    hit testing, hover, focus, capture, hooks, keyboard
//   WindowPainter  full, partial and layered painting into the WindowBitmap
//   Caret          the system caret, or the library's own on layered windows
//   ToolTip        the tool tip window
//   PluginTimers   the window timers of the plugins
//   HostNotifier   the script event and WM_DIRECTUI_NOTIFY
#pragma once

#include <map>
#include <set>

#include "Caret.h"
#include "HostNotifier.h"
#include "InputRouter.h"
#include "PluginHost.h"
#include "PluginTable.h"
#include "PluginTimers.h"
#include "ToolTip.h"
#include "WindowBitmap.h"
#include "WindowPainter.h"
#include "duPluginBase.h"
#include "duZorderList.h"

class TiXmlElement;
class WindowSkin;
class duWindow;

class duWindowContext : public PluginHost {
public:
    duWindowContext(WindowSkin* skin, HWND hwnd);
    // Detaches from the window if still attached and destroys every plugin, the tool tip, the caret
    // and the bitmaps of the window.
    ~duWindowContext();
    duWindowContext(const duWindowContext&) = delete;
    duWindowContext& operator=(const duWindowContext&) = delete;

    // The live context stored on `hwnd`, or null when the window is not attached.
    static duWindowContext* FromWindow(HWND hwnd);
    // The context of a valid plugin's window, or null.
    static duWindowContext* OfPlugin(duPlugin* plugin);

    // Builds the tree of the `duwindow` element inside the window: property "SYSPLUGIN", root
    // plugin, its element read, the z-order list, the name table, OnInit on every plugin, the window
    // styles and procedure, the initial placement and the tool tip. False (and the window without
    // "SYSPLUGIN") when the tree cannot be made.
    [[nodiscard]] bool Attach(TiXmlElement* windowElement);

    // Undoes the attachment of a window that outlives its skin: the window gets its own procedure
    // back and loses "SYSPLUGIN". The plugins stay until the context is destroyed.
    void Detach();

    HWND hwnd() const { return hwnd_; }
    WindowSkin* skin() const { return skin_; }
    duPluginBase* root() const { return table_.root(); }
    // The root as a duWindow (null if the root is of another class).
    duWindow* rootWindow() const;
    duZorderList& zorderList() { return table_.zorder(); }
    bool IsLayered() const { return bitmap_.IsLayered(); }
    bool inSizeMove() const { return inSizeMove_; }

    // --- the door of the plugins (PluginHost.h) ---
    HWND Window() const override { return hwnd_; }
    bool IsAttached() const override { return FromWindow(hwnd_) == this; }
    duResManager* Resources() const override;
    duWindowManager* Skin() const override;
    bool Redraw(duPlugin* plugin, bool reset) override;
    bool RedrawPart(duPlugin* plugin, const RECT& part) override;
    duPlugin* Root() const override { return root(); }
    void SetTakesFocusOnPress(bool takes) override { input().SetTakesFocusOnPress(takes); }
    void Relayout(duPlugin* plugin, const RECT* parentRect) override;
    bool SetTimer(duPlugin* plugin, UINT id, UINT elapse) override { return timers_.Set(plugin, id, elapse); }
    bool KillTimer(UINT id) override { return timers_.Kill(id); }
    duPlugin* SetCapture(duPlugin* plugin) override { return router_.SetCapture(plugin); }
    void ReleaseCapture(duPlugin* plugin) override { router_.ReleaseCapture(plugin); }
    bool AddHook(duPlugin* plugin) override { return router_.AddHook(plugin); }
    int RemoveHook(duPlugin* plugin) override { return router_.RemoveHook(plugin); }
    bool ShowToolTip(LPCWSTR text) override { return toolTip_.Show(text); }
    bool HideToolTip() override { return toolTip_.Hide(); }
    int SetMaxTipWidth(int width) override { return toolTip_.SetMaxWidth(width); }
    bool CreateCaret(int height) override { return caret_.Create(height); }
    bool DestroyCaret() override { return caret_.Destroy(); }
    bool ShowCaret() override { return caret_.Show(); }
    bool HideCaret() override { return caret_.Hide(); }
    bool SetCaretPosition(int x, int y) override { return caret_.SetPosition(x, y); }
    LRESULT Notify(duPlugin* plugin, UINT code, INT_PTR param1, INT_PTR param2) override {
        return notifier_.Send(plugin, code, param1, param2);
    }
    duPlugin* FindByName(LPCWSTR name) const override { return table_.FindByName(name); }
    duPlugin* Focus() const override { return router_.focus(); }
    void SetFocus(duPlugin* plugin) override { router_.SetFocus(plugin); }
    duPlugin* Hot() const override { return router_.hot(); }
    void ReleaseHiddenInput() override { router_.ReleaseHiddenInput(); }

    // The input part: a popup with a loop of its own sets how presses treat the focus.
    InputRouter& input() { return router_; }

    // --- the parts' records, for the exports and for tests ---
    duPlugin* focus() const { return router_.focus(); }
    duPlugin* hot() const { return router_.hot(); }
    duPlugin* capture() const { return router_.capture(); }
    void set_focus(duPlugin* plugin) { router_.set_focus(plugin); }
    void set_hot(duPlugin* plugin) { router_.set_hot(plugin); }
    void set_capture(duPlugin* plugin) { router_.set_capture(plugin); }
    void SetFocusPlugin(duPlugin* plugin) { router_.SetFocus(plugin); }
    void RegisterName(duPlugin* plugin) { table_.RegisterName(plugin); }
    duPlugin* HitTest(POINT pt) const { return table_.HitTest(pt); }
    std::map<UINT, duPlugin*>& timers() { return timers_.table(); }
    std::set<duPlugin*>& hooks() { return router_.hooks(); }
    HWND toolTip() const { return toolTip_.hwnd(); }
    UINT caretTimerId() const { return caret_.timerId(); }
    // The window bitmap (32-bit top-down, premultiplied) and its size; null before the first full
    // paint.
    const DWORD* windowBits() const { return bitmap_.bits(); }
    SIZE windowBitmapSize() const { return bitmap_.size(); }
    // Layered caret: its position, whether it is drawn now, and the last frame put on screen with it.
    POINT caretPosition() const { return caret_.position(); }
    bool caretShown() const { return caret_.shown(); }
    bool hasCaretBitmap() const { return caret_.hasBitmap(); }
    const DWORD* caretFrameBits() const { return caret_.frameBits(); }

    // Painting (WindowPainter).
    void FullPaint(HDC target) { painter_.FullPaint(target); }
    bool RedrawPlugin(duPlugin* plugin) { return painter_.RedrawPlugin(plugin); }
    void PrintClient(HDC target) { painter_.PrintClient(target); }

    // Plugin_Delete: the plugin and its subtree leave the window and are destroyed. Refused (false)
    // for the root and for plugins of another window.
    bool DeletePlugin(duPlugin* plugin) override;
    // Plugin_Clone: a copy of `plugin` read afresh from its element, named with `index`, placed under
    // `parent` (after `after` when given, else first). Null when refused.
    duPlugin* ClonePlugin(duPlugin* plugin, duPlugin* parent, duPlugin* after, int index) override;
    // Takes a hidden subtree out of the z-order layers or brings it back (PluginTable::SetParked).
    void SetParked(duPlugin* plugin, bool parked) override;
    // Every plugin of the window, parked ones included.
    std::vector<duPlugin*> AllPlugins() const { return table_.AllPlugins(); }

    // The window procedure of attached windows.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnWindowPosChanged(const WINDOWPOS* pos);
    LRESULT CallHostProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Styles, procedure and placement of a window whose tree was made; false when the window went
    // away meanwhile or cannot be subclassed.
    bool TakeOverWindow();
    // True while this context is still the one attached to the window (handlers may destroy it).
    bool Alive(HWND hwnd) const { return FromWindow(hwnd) == this; }
    void DestroyAllPlugins();
    void SetContextProperty();
    void RemoveContextProperty();

    WindowSkin* skin_;
    HWND hwnd_;
    WNDPROC hostProc_ = nullptr;
    bool subclassed_ = false;
    bool propertySet_ = false;
    bool inSizeMove_ = false;
    // Whether the window takes input, followed through WM_ENABLE and style changes rather than asked
    // on every input message (a server round trip under Wine).
    bool enabled_ = true;

    PluginTable table_;
    ToolTip toolTip_;
    InputRouter router_;
    PluginTimers timers_;
    WindowBitmap bitmap_;
    Caret caret_;
    WindowPainter painter_;
    HostNotifier notifier_;
};
