// A native child window kept on a skinned control (element "hwndobj"): the host hands the window
// over with AttachWindow; the control moves it with its rectangle, shows it only while the control
// and all its ancestors are visible, and passes focus and enabling on to it. It never owns or
// destroys the window.
#pragma once

#include "controls/ControlSupport.h"
#include "core/AttributeTable.h"

//
// The behaviour lives in duHwndObjBase, which both the plain control and the Flash control derive
// from. The library's own event SyncOwnWindowVisibility is overridden only in the final classes, after
// their own operations: a compiler gives an override of a second base's function an entry in the
// class's main table, and there it must not sit between duHwndObj's operations and duFlash's.
class duHwndObjBase : public duPluginBase {
public:
    using BaseClass = duPluginBase;

    // With a window: whether it has the keyboard focus; otherwise the control's flag.
    BOOL IsFocus() override;
    // With a window: disabled when the window is; otherwise the control's flag.
    BOOL IsDisable() override;
    // Stores the flag; with a window, the keyboard focus goes to it (set) or to the host window.
    void SetFocus(BOOL focus) override;
    // Stores the flag; with a window, enables or disables it.
    void SetDisable(BOOL disable) override;
    // The base layout, then the window follows the new rectangle (no redraw, z-order kept).
    void Resize(const RECT* parentRect) override;
    void OnCreate() override {}
    void OnInit() override {}
    // Draws nothing: the window paints itself.
    void DrawObject(HDC) override {}

    // Takes a window: moves it onto the control's rectangle and shows it (without activating it) when
    // the control can be seen, else hides it. 0 when the handle is not a window (nothing changes).
    virtual int AttachWindow(HWND window);
    virtual HWND GetAttachedWindow() { return hosted_; }
    // Forgets the window and returns it; the window itself is not touched.
    virtual HWND DetachWindow();

protected:
    duHwndObjBase() = default;
    ~duHwndObjBase() = default;

    // Shows or hides the window as the control and its ancestors are visible.
    void SyncHostedWindow();

    // The attached window when it still exists.
    HWND LiveWindow() const { return hosted_ && IsWindow(hosted_) ? hosted_ : nullptr; }
    // The host window the control is painted into (null before the control is read into one).
    HWND OwnerWindow();
    // Moves the window onto the control's rectangle (in the coordinates of the window's parent).
    void PlaceWindow(UINT extraFlags);

private:
    HWND hosted_ = nullptr;
};

class duHwndObj final : public duHwndObjBase {
    DU_DECLARE_CLASS(duHwndObj)

public:
    duHwndObj() = default;

    void SyncOwnWindowVisibility() override { SyncHostedWindow(); }

    static AttributeList Attributes() { return {}; }

private:
    ~duHwndObj() = default;
};
