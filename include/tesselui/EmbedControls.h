// TesselUI: the embedded native window, the Flash control and the remote scroll control, as a host
// sees them.
//
// As for the buttons (ButtonControls.h): cast a duPlugin* of the class that GetClassName names and
// call the class's own operations, which follow duPlugin's in the vtable in the order below.
#pragma once

#include <tesselui/TesselUI.h>

// "duHwndObj" (element "hwndobj"): keeps a native window of the host's on the control's rectangle.
// The window moves with the control, is shown only while the control and all its ancestors are
// visible, and receives the control's focus and enabling. The control never destroys it.
class duHwndObj : public duPlugin {
public:
    // 1 when `window` is a window (it is placed and shown or hidden at once), else 0.
    virtual int AttachWindow(HWND window) = 0;
    virtual HWND GetAttachedWindow() = 0;
    // Forgets the window and returns it, untouched.
    virtual HWND DetachWindow() = 0;

protected:
    ~duHwndObj() = default;
};

// "duFlash" (element "flash"): the Flash control in place on the skin, playing the movie `url`, and
// the video player movie inside it driven through its external calls. Without a Flash installation
// the control stays empty and every player operation answers 0.
class duFlash : public duHwndObj {
public:
    // The player states of GetPlayerState.
    enum PlayerState { kUnknown = 1, kIdle = 2, kBuffering = 3, kPlaying = 4, kPaused = 5 };

    virtual LPCWSTR GetUrl() = 0;
    // At most 1023 characters, null clears; a running control loads the new movie.
    virtual void SetUrl(LPCWSTR url) = 0;
    // The control's automation interface (not AddRef'ed), null without a control.
    virtual IDispatch* GetFlash() = 0;
    // The control's client site (not AddRef'ed), null without a control.
    virtual IUnknown* GetControlContainer() = 0;
    // Hands a media file or address to the player (at most 1023 characters; sent once the player has
    // announced itself); null plays what is loaded. 0 without a control.
    virtual int LoadMedia(LPCWSTR file) = 0;
    virtual int Stop() = 0;
    // One of PlayerState.
    virtual int GetPlayerState() = 0;
    virtual void Pause() = 0;
    virtual LPCWSTR GetMediaFile() = 0;
    virtual int GetAllowFullScreen() = 0;
    virtual void SetAllowFullScreen(BOOL allow) = 0;

protected:
    ~duFlash() = default;
};

// "duRemoteCtrl" (element "remotectrl"): two scroll bars (its children) over content shown in the
// window of a duHwndObj. The host tells it the content size; it reports the positions as
// DUM_REMOTECTRLSCROLL (param1 horizontal, param2 vertical).
class duRemoteCtrl : public duPlugin {
public:
    virtual LPCWSTR GetHorzScrollBar() = 0;
    virtual void SetHorzScrollBar(LPCWSTR name) = 0;
    virtual LPCWSTR GetVertScrollBar() = 0;
    virtual void SetVertScrollBar(LPCWSTR name) = 0;
    virtual LPCWSTR GetHwndObj() = 0;
    virtual void SetHwndObj(LPCWSTR name) = 0;
    virtual int GetContentWidth() = 0;
    virtual int GetContentHeight() = 0;
    // Negative values count as 0. The bars get the content as their range and the window as their
    // page; a position past the end moves back to max(0, length - page). Always reports.
    virtual void SetContentSize(int width, int height) = 0;

protected:
    ~duRemoteCtrl() = default;
};
