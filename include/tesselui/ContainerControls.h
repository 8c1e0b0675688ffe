// TesselUI: the layout containers, the animations, the clock and the pie, as a host sees them.
//
// As for the buttons (ButtonControls.h): cast a duPlugin* of the class that GetClassName names and
// call the class's own operations, which follow duPlugin's in the vtable in the order below.
#pragma once

#include <tesselui/TesselUI.h>

// "duLayout" (element "layout"): arranges its visible children by its type.
class duLayout : public duPlugin {
public:
    virtual int GetLayoutType() = 0;
    virtual void SetLayoutType(int type) = 0;
    virtual int GetStartX() = 0;
    virtual void SetStartX(int value) = 0;
    virtual int GetStartY() = 0;
    virtual void SetStartY(int value) = 0;
    virtual int GetXSpace() = 0;
    virtual void SetXSpace(int value) = 0;
    virtual int GetYSpace() = 0;
    virtual void SetYSpace(int value) = 0;
    virtual BOOL IsAlwaysHot() = 0;
    virtual void SetAlwaysHot(BOOL value) = 0;
    // Places the visible children by the type; 0 for type 0 or an unknown type.
    virtual BOOL Arrange() = 0;

protected:
    ~duLayout() = default;
};

// "duGridLayout" (element "gridlayout").
class duGridLayout : public duPlugin {
public:
    virtual BOOL IsGrid() = 0;
    virtual void SetGrid(BOOL value) = 0;
    virtual int GetStartX() = 0;
    virtual void SetStartX(int value) = 0;
    virtual int GetStartY() = 0;
    virtual void SetStartY(int value) = 0;
    virtual int GetXSpace() = 0;
    virtual void SetXSpace(int value) = 0;
    virtual int GetYSpace() = 0;
    virtual void SetYSpace(int value) = 0;
    virtual int GetMaxCount() = 0;
    virtual void SetMaxCount(int value) = 0;
    virtual int GetItemWidth() = 0;
    virtual void SetItemWidth(int value) = 0;
    virtual int GetItemHeight() = 0;
    virtual void SetItemHeight(int value) = 0;
    // Places every child; 0 when the maximum count is below the number of children.
    virtual BOOL Arrange() = 0;

protected:
    ~duGridLayout() = default;
};

// "duAnimation" (element "animation"): a strip of frames played by a thread of its own.
class duAnimation : public duPlugin {
public:
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual LPCWSTR GetAnimation() = 0;
    virtual void SetAnimation(LPCWSTR name) = 0;
    virtual int GetFrame() = 0;
    virtual void SetFrame(int count) = 0;
    virtual int GetTime() = 0;
    virtual void SetTime(int milliseconds) = 0;

protected:
    ~duAnimation() = default;
};

// "duGifCtrl" (element "gifctrl"): a picture with frames played at its own delays.
class duGifCtrl : public duPlugin {
public:
    virtual void Start() = 0;
    virtual void Stop() = 0;

protected:
    ~duGifCtrl() = default;
};

// "duLEDTimer" (element "ledtimer"): the local time drawn from a strip of digit pictures. It adds no
// operations of its own.
class duLEDTimer : public duPlugin {
protected:
    ~duLEDTimer() = default;
};

// "duPie" (element "pie").
class duPie : public duPlugin {
public:
    virtual float GetPercent() = 0;
    virtual void SetPercent(float percent) = 0;
    virtual COLORREF GetColorAll() = 0;
    virtual void SetColorAll(COLORREF color) = 0;
    virtual COLORREF GetColorPercent() = 0;
    virtual void SetColorPercent(COLORREF color) = 0;

protected:
    ~duPie() = default;
};
