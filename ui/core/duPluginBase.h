// The common part of every control: fields, tree links, flags, state and layout of a plugin.
#pragma once

#include <memory>
#include <string>

#include "PluginPlacement.h"
#include "duObjectImpl.h"
#include "duPropertyGroup.h"

class AttributeList;
class PluginHost;
class TiXmlElement;
class duResManager;

// Left or top value that stands for "center".
constexpr int kCenteredPos = 0x0FFFFFFF;

// Events that only the library sends to its plugins. They live in a table of their own (a second
// base of every plugin), so that no library-internal operation sits between the operations hosts
// call: a control's own virtual operations come right after the common ones of duPlugin.
class duPluginEvents {
public:
    // Called for every plugin of a subtree whose visibility, counted with its ancestors, may have
    // changed: controls that own a real window show or hide it here.
    virtual void SyncOwnWindowVisibility() {}

    // The skin's resources were replaced (duWindowManager::ChangeSkin): controls that keep handles
    // of resources fetch them again.
    virtual void OnSkinChanged() {}

protected:
    ~duPluginEvents() = default;
};

// Base of every plugin class. Implements every duPlugin operation with the plugin's own fields; a
// control overrides the event operations it needs, OnCreate (to bind its attributes), OnInit and
// DrawObject. Hosts see plugins only through duPlugin.
class duPluginBase : public duObjectImpl<duPlugin>, public duPluginEvents {
public:
    typedef duObjectImpl<duPlugin> BaseClass;

    LPCWSTR GetType() override { return type_; }
    LPCWSTR GetName() override { return name_; }
    LPCWSTR GetStyle() override { return style_; }
    int GetTextLength() override { return static_cast<int>(text_.size()); }
    LPCWSTR GetText() override { return text_.c_str(); }
    LPCWSTR GetCursor() override { return cursor_; }
    BOOL IsVisible() override { return visible_; }
    BOOL IsFocus() override { return focus_; }
    BOOL IsDisable() override { return disable_; }
    BOOL IsCached() override { return cached_; }
    BOOL IsOpaque() override { return opaque_; }
    HWND GetHwnd() override { return hwnd_; }
    UINT GetState() override;
    int GetZorder() override { return zorder_; }
    void GetRect(LPRECT rect) override;
    int GetPosTop() override { return top_; }
    int GetPosLeft() override { return left_; }
    int GetPosRight() override { return right_; }
    int GetPosBottom() override { return bottom_; }
    int GetPosHorzAnchor() override { return horzAnchor_; }
    int GetPosVertAnchor() override { return vertAnchor_; }
    int GetPosWidth() override { return width_; }
    int GetPosHeight() override { return height_; }
    int GetAlpha() override { return alpha_; }
    duPlugin* GetParent() override { return parent_; }
    duPlugin* GetFirstChild() override { return firstChild_; }
    duPlugin* GetLastChild() override { return lastChild_; }
    duPlugin* GetPreSibling() override { return preSibling_; }
    duPlugin* GetNextSibling() override { return nextSibling_; }
    int GetSpare() override { return spare_; }
    HRGN GetRgn() override { return region_.get(); }

    void SetName(LPCWSTR name) override;
    void SetStyle(LPCWSTR style) override;
    void SetText(LPCWSTR text) override;
    void SetCursor(LPCWSTR cursor) override;
    void SetVisible(BOOL visible) override {
        visible_ = visible;
        placement::Changed();
    }
    void SetFocus(BOOL focus) override { focus_ = focus; }
    void SetDisable(BOOL disable) override { disable_ = disable; }
    void SetCached(BOOL cached) override { cached_ = cached; }
    void SetOpaque(BOOL opaque) override { opaque_ = opaque; }
    void SetHwnd(HWND hwnd) override { hwnd_ = hwnd; }
    void SetState(UINT state) override { state_ = state; }
    void SetZorder(int zorder) override {
        zorder_ = zorder;
        placement::Changed();
    }
    void SetRect(const RECT* rect) override;
    void SetPosTop(int value) override { top_ = value; }
    void SetPosLeft(int value) override { left_ = value; }
    void SetPosRight(int value) override { right_ = value; }
    void SetPosBottom(int value) override { bottom_ = value; }
    void SetPosHorzAnchor(int value) override { horzAnchor_ = value; }
    void SetPosVertAnchor(int value) override { vertAnchor_ = value; }
    void SetPosWidth(int value) override { width_ = value; }
    void SetPosHeight(int value) override { height_ = value; }
    void SetAlpha(int alpha) override { alpha_ = alpha; }
    void SetParent(duPlugin* plugin) override {
        parent_ = plugin;
        placement::Changed();
    }
    void SetFirstChild(duPlugin* plugin) override {
        firstChild_ = plugin;
        placement::Changed();
    }
    void SetLastChild(duPlugin* plugin) override {
        lastChild_ = plugin;
        placement::Changed();
    }
    void SetPreSibling(duPlugin* plugin) override {
        preSibling_ = plugin;
        placement::Changed();
    }
    void SetNextSibling(duPlugin* plugin) override {
        nextSibling_ = plugin;
        placement::Changed();
    }
    void SetSpare(int value) override { spare_ = value; }
    void SetRgn(HRGN rgn) override;

    void Resize(const RECT* parentRect) override;
    duPlugin* GetPluginByName(LPCWSTR name) override;

    // What Resize does before it lays out the children: this plugin's own rectangle from its layout
    // values inside its parent (or `parentRect`; the root fills its window's client area). A control
    // that lays out only some of its children (a list, the rows in view) calls it from its Resize.
    void ResizeSelf(const RECT* parentRect);

    void OnMouseIn(POINT) override {}
    void OnMouseLeave(POINT) override {}
    void OnMouseLDown(POINT) override {}
    void OnMouseLUp(POINT) override {}
    void OnMouseRDown(POINT) override {}
    void OnMouseRUp(POINT) override {}
    void OnMouseHover(POINT) override {}
    void OnMouseMove(POINT) override {}
    void OnMouseDbClick(POINT) override {}
    void OnMouseWheel(UINT, int, POINT) override {}
    void OnCaptureChanged(duPlugin*) override {}
    int OnKillFocus(duPlugin*) override { return 0; }
    int OnSetFocus(duPlugin*) override { return 0; }
    void OnKeyDown(UINT, UINT, UINT) override {}
    void OnKeyUp(UINT, UINT, UINT) override {}
    void OnTimer(UINT) override {}
    void OnChildShow(duPlugin*, BOOL) override {}
    void OnChildResize(duPlugin*) override {}
    void OnRedraw() override {}
    void OnVScroll(int, int) override {}
    void OnHScroll(int, int) override {}
    LRESULT OnHookMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
    BOOL OnSetCursor() override;
    void OnChildDelete(duPlugin*) override {}

    // --- library-internal operations: none of them is virtual in the host-visible table, so a
    // control's own operations follow the common ones directly ---

    // Reads `element` into this plugin, without its children (the skin loading order: common
    // attributes, OnCreate and the bindings, rectangle and z-order, registry; LoadPluginTree then
    // makes the children). The plugin gets `host` as its host. 0 for a missing element or host.
    BOOL LoadFromXml(TiXmlElement* element, PluginHost* host);

    // The window this plugin lives in (null before it is read into a window). Not owned.
    PluginHost* Host() const { return host_; }
    void SetHost(PluginHost* host) { host_ = host; }

    // The element this plugin was read from (null before reading).
    TiXmlElement* Element() const;

    ULONGLONG Param64() const { return param64_; }
    void SetParam64(ULONGLONG value) { param64_ = value; }
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }

protected:
    duPluginBase();
    ~duPluginBase();

    // For OnCreate: binds one of the control's own attributes (see duPropertyGroup::BindAttribute).
    BOOL BindAttribute(UINT type, LPCWSTR name, void* field, size_t capacity = kTextFieldChars);
    // For OnCreate: binds every attribute of the class's table, in its order.
    void BindAttributes(const AttributeList& attributes);

private:
    void ReadCommonAttributes(TiXmlElement* element);
    // Tells the skin's author about attributes no one reads, unreadable common values and resources
    // the theme does not have.
    void ReportSkinProblems(const TiXmlElement* element) const;

    wchar_t type_[kTextFieldChars] = {};
    wchar_t name_[kTextFieldChars] = {};
    wchar_t style_[kTextFieldChars] = {};
    wchar_t cursor_[kTextFieldChars] = {};
    std::wstring text_;
    BOOL visible_ = TRUE;
    BOOL focus_ = FALSE;
    BOOL disable_ = FALSE;
    BOOL cached_ = FALSE;
    BOOL opaque_ = FALSE;
    HWND hwnd_ = nullptr;
    PluginHost* host_ = nullptr;
    int zorder_ = 0;
    UINT state_ = DU_STATE_NORMAL;
    int alpha_ = 255;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    int horzAnchor_ = 0, vertAnchor_ = 0;
    int width_ = 0, height_ = 0;
    ULONGLONG param64_ = 0;
    duPlugin* parent_ = nullptr;
    duPlugin* firstChild_ = nullptr;
    duPlugin* lastChild_ = nullptr;
    duPlugin* nextSibling_ = nullptr;
    duPlugin* preSibling_ = nullptr;
    std::unique_ptr<duPropertyGroup> properties_;
    RECT rect_ = {};
    win32::unique_hrgn region_;
    int tabOrder_ = 0;
    int spare_ = 0;
};

// A registered plugin seen through its library base (every plugin in the registry is one).
inline duPluginBase* AsPluginBase(duPlugin* plugin) {
    return static_cast<duPluginBase*>(plugin);
}

// The host of a valid plugin whose window is still attached; null for a pointer that is not a live
// plugin, a plugin never read into a window, or a window that is gone or detached.
PluginHost* AttachedHostOf(duPlugin* plugin);

// The resources of the skin that the plugin's window is attached to; null when the plugin is not
// valid or its window is not attached.
duResManager* ResManagerOfPlugin(duPlugin* plugin);

// One axis of the layout: the near and far edges of a plugin inside the parent span [parentNear,
// parentFar) for the given offset from the near edge (`nearPos`, may be kCenteredPos), offset from
// the far edge (`farPos`), size and anchor mode 0..3. False for another anchor (the axis stays).
bool LayoutAxis(int anchor, int nearPos, int farPos, int size, LONG parentNear, LONG parentFar, LONG* outNear,
                LONG* outFar);
