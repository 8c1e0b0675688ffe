// Containers that place their children: the arranging layout and the grid.
#pragma once

#include "controls/ControlSupport.h"
#include "core/AttributeTable.h"

// Arrangement modes of duLayout (`type`).
enum : int {
    DULAYOUT_NONE = 0,         // children keep their own layout values
    DULAYOUT_LEFTTORIGHT = 1,  // a row from `startx`, `xspace` apart
    DULAYOUT_RIGHTTOLEFT = 2,  // a row ending `startx` from the right edge
    DULAYOUT_TOPTOBOTTOM = 3,  // a column from `starty`, `yspace` apart
    DULAYOUT_BOTTOMTOTOP = 4,  // a column ending `starty` from the bottom edge
    DULAYOUT_HORZFILL = 5,     // the width shared out among the children
    DULAYOUT_VERTFILL = 6,     // the height shared out among the children
    DULAYOUT_FLOW = 7,         // rows left to right, wrapping at the right edge
};

// A container (element "layout") that arranges its visible children by its `type` whenever it is
// laid out, a child is shown or hidden, or a child changes size. With `alwayshot` it shows the
// "over" state while the mouse is anywhere inside it.
class duLayout : public duPluginBase {
    DU_DECLARE_CLASS(duLayout)

public:
    using BaseClass = duPluginBase;

    duLayout() = default;

    // Own rectangle first, then the children: arranged by `type`, or each by its own values.
    void Resize(const RECT* parentRect) override;
    void OnChildShow(duPlugin* child, BOOL visible) override;
    void OnChildResize(duPlugin* child) override;
    // With `alwayshot`: mouse moves inside turn "normal" into "over", outside "over" into "normal".
    LRESULT OnHookMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCreate() override;
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    virtual int GetLayoutType() { return type_; }
    virtual void SetLayoutType(int type) { type_ = type; }
    virtual int GetStartX() { return startX_; }
    virtual void SetStartX(int value) { startX_ = value; }
    virtual int GetStartY() { return startY_; }
    virtual void SetStartY(int value) { startY_ = value; }
    virtual int GetXSpace() { return xSpace_; }
    virtual void SetXSpace(int value) { xSpace_ = value; }
    virtual int GetYSpace() { return ySpace_; }
    virtual void SetYSpace(int value) { ySpace_ = value; }
    virtual BOOL IsAlwaysHot() { return alwaysHot_; }
    virtual void SetAlwaysHot(BOOL value) { alwaysHot_ = value; }
    // Places the visible children by `type` and lays each out; 0 for type 0 or an unknown type.
    virtual BOOL Arrange();

    static AttributeList Attributes();

protected:
    ~duLayout() = default;

private:
    INT32 type_ = DULAYOUT_NONE;
    INT32 startX_ = 0;
    INT32 startY_ = 0;
    INT32 xSpace_ = 0;
    INT32 ySpace_ = 0;
    INT32 alwaysHot_ = 0;
};

// A container (element "gridlayout") that puts its children into rows of equal cells; with
// `maxcount` above the number of children the first ones take whole rows of two cells each.
class duGridLayout : public duPluginBase {
    DU_DECLARE_CLASS(duGridLayout)

public:
    using BaseClass = duPluginBase;

    duGridLayout() = default;

    void OnCreate() override;
    // Arranges the children when `grid` is true.
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    virtual BOOL IsGrid() { return grid_; }
    virtual void SetGrid(BOOL value) { grid_ = value; }
    virtual int GetStartX() { return startX_; }
    virtual void SetStartX(int value) { startX_ = value; }
    virtual int GetStartY() { return startY_; }
    virtual void SetStartY(int value) { startY_ = value; }
    virtual int GetXSpace() { return xSpace_; }
    virtual void SetXSpace(int value) { xSpace_ = value; }
    virtual int GetYSpace() { return ySpace_; }
    virtual void SetYSpace(int value) { ySpace_ = value; }
    virtual int GetMaxCount() { return maxCount_; }
    virtual void SetMaxCount(int value) { maxCount_ = value; }
    virtual int GetItemWidth() { return itemWidth_; }
    virtual void SetItemWidth(int value) { itemWidth_ = value; }
    virtual int GetItemHeight() { return itemHeight_; }
    virtual void SetItemHeight(int value) { itemHeight_ = value; }
    // Places every child (visible or not) and lays the grid out again; 0 when `maxcount` is below
    // the number of children.
    virtual BOOL Arrange();

    static AttributeList Attributes();

protected:
    ~duGridLayout() = default;

private:
    INT32 grid_ = 0;
    INT32 startX_ = 0;
    INT32 startY_ = 0;
    INT32 xSpace_ = 0;
    INT32 ySpace_ = 0;
    INT32 maxCount_ = 0;
    INT32 itemWidth_ = 0;
    INT32 itemHeight_ = 0;
};
