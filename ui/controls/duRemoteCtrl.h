// Two skin scroll bars over content that lives in a hosted window (element "remotectrl"): the host
// tells the control the content's size, the control gives the bars their ranges from the size of the
// window of a duHwndObj and reports every scroll position to the host (DUM_REMOTECTRLSCROLL).
#pragma once

#include "controls/ControlSupport.h"
#include "controls/ScrollSupport.h"
#include "core/AttributeTable.h"

class duScroll;
class duHwndObjBase;

class duRemoteCtrl : public duPluginBase {
    DU_DECLARE_CLASS(duRemoteCtrl)

public:
    using BaseClass = duPluginBase;

    duRemoteCtrl() = default;

    // The base layout, then the bars follow the window's new size (SetContentSize with the stored size).
    void Resize(const RECT* parentRect) override;
    // Code 0 puts the position to 0 silently; codes 1..7 take `position` and report it when it changed.
    void OnVScroll(int code, int position) override;
    void OnHScroll(int code, int position) override;
    void OnCreate() override;
    void OnInit() override {}
    // Its style for its state, with its text (as a static).
    void DrawObject(HDC hdc) override;

    virtual LPCWSTR GetHorzScrollBar() { return bars_.horz; }
    virtual void SetHorzScrollBar(LPCWSTR name) { controls::CopyText(bars_.horz, kTextFieldChars, name); }
    virtual LPCWSTR GetVertScrollBar() { return bars_.vert; }
    virtual void SetVertScrollBar(LPCWSTR name) { controls::CopyText(bars_.vert, kTextFieldChars, name); }
    virtual LPCWSTR GetHwndObj() { return hwndObjName_; }
    virtual void SetHwndObj(LPCWSTR name) { controls::CopyText(hwndObjName_, kTextFieldChars, name); }
    virtual int GetContentWidth() { return contentWidth_; }
    virtual int GetContentHeight() { return contentHeight_; }
    // Stores the size (negative values become 0), gives each bar the content length as its range and
    // the window's length as its page, keeps its position within [0, max(0, length - page)], redraws
    // it, and reports both positions to the host.
    virtual void SetContentSize(int width, int height);

    int HorzPos() const { return hPos_; }
    int VertPos() const { return vPos_; }

    static AttributeList Attributes();

protected:
    ~duRemoteCtrl() = default;

private:
    // Applies a scroll code to one of the positions and reports a change.
    void Scrolled(int& field, int code, int position);

    controls::ScrollBarAttributes bars_;
    wchar_t hwndObjName_[kTextFieldChars] = {};

    int hPos_ = 0;
    int vPos_ = 0;
    int contentWidth_ = 0;
    int contentHeight_ = 0;
};
