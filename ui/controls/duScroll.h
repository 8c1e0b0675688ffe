// Scrolling controls: the scroll bar, the scrolled picture view (the base of every control that
// scrolls content of its own) and the container that scrolls one child control.
//
// A scroll bar reports arrow, page and thumb moves to its parent control (OnVScroll/OnHScroll); the
// controls that own scroll bars find them by name among the window's controls and push their ranges
// into them, so in a skin the bars are children of the control they scroll.
#pragma once

#include "controls/ControlSupport.h"
#include "controls/PointerTracking.h"
#include "controls/ScrollSupport.h"
#include "core/AttributeTable.h"

// The scroll bar (element "scrollbar"): two arrows, two page areas and a thumb along a range of
// `maxpos` of which `page` is visible.
class duScroll : public duPluginBase {
    DU_DECLARE_CLASS(duScroll)

public:
    using BaseClass = duPluginBase;

    // The parts of the bar, as remembered for the part under the pointer.
    enum Part { kNone = 0, kUpArrow = 1, kPageUp = 2, kThumb = 3, kPageDown = 4, kDownArrow = 5 };
    // The scroll codes handed to the parent's OnVScroll/OnHScroll.
    enum Code {
        kToStart = 0,
        kLineUp = 1,
        kLineDown = 2,
        kThumbTrack = 3,
        kPageUpCode = 4,
        kPageDownCode = 5,
        kWheelUp = 6,
        kWheelDown = 7
    };

    // Period of the repeat while an arrow or page area is held down.
    static constexpr UINT kRepeatMs = 100;
    // `minthumbsize` when the skin gives none.
    static constexpr int kDefaultMinThumb = 10;

    duScroll() = default;

    // A new size lays the parts out again.
    void Resize(const RECT* parentRect) override;
    void OnMouseLeave(POINT pt) override;
    void OnMouseLDown(POINT pt) override;
    void OnMouseLUp(POINT pt) override;
    void OnMouseMove(POINT pt) override;
    // One step of `step` per notch; the parent hears of it, then the host (DUM_VSCROLL/DUM_HSCROLL).
    void OnMouseWheel(UINT keys, int delta, POINT pt) override;
    void OnTimer(UINT timerId) override;
    // A drag ends when the capture goes elsewhere (the bar hidden, another control capturing).
    void OnCaptureChanged(duPlugin* capturing) override;
    void OnCreate() override;
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    // Places the arrows, the page areas and the thumb for the current range, page and position.
    virtual void Relayout();
    // The setters of the range, position, page and arrow length ignore negative values and lay the
    // parts out again; none of them clamps, redraws or notifies.
    virtual int GetMaxPos() { return maxPos_; }
    virtual void SetMaxPos(int value);
    virtual int GetPos() { return pos_; }
    virtual void SetPos(int value);
    virtual int GetPage() { return page_; }
    virtual void SetPage(int value);
    virtual int GetArrowHeight() { return arrowHeight_; }
    virtual void SetArrowHeight(int value);
    virtual BOOL IsVert() { return vert_; }
    virtual void SetVert(BOOL value);
    virtual int GetStep() { return step_; }
    // Ignores negative values; no new layout.
    virtual void SetStep(int value);
    virtual LPCWSTR GetUpStyle() { return upStyle_; }
    virtual void SetUpStyle(LPCWSTR name) { controls::CopyText(upStyle_, kTextFieldChars, name); }
    virtual LPCWSTR GetDownStyle() { return downStyle_; }
    virtual void SetDownStyle(LPCWSTR name) { controls::CopyText(downStyle_, kTextFieldChars, name); }
    virtual LPCWSTR GetThumbStyle() { return thumbStyle_; }
    virtual void SetThumbStyle(LPCWSTR name) { controls::CopyText(thumbStyle_, kTextFieldChars, name); }

    // The run-time state, for painting and tests (rectangles in control coordinates).
    RECT UpArrowRect() const { return parts_[kUpArrow]; }
    RECT DownArrowRect() const { return parts_[kDownArrow]; }
    RECT PageUpRect() const { return parts_[kPageUp]; }
    RECT PageDownRect() const { return parts_[kPageDown]; }
    RECT ThumbRect() const { return parts_[kThumb]; }
    UINT UpState() const { return tracker_.StateOf(kUpArrow); }
    UINT DownState() const { return tracker_.StateOf(kDownArrow); }
    UINT ThumbState() const { return tracker_.StateOf(kThumb); }
    int HotPart() const { return tracker_.Hot() == controls::PartTracker::kNoPart ? kNone : tracker_.Hot(); }
    // A drag of the thumb (a held arrow or page area repeats without one).
    bool IsDragging() const { return drag_.IsDragging(); }
    UINT TimerId() const { return drag_.TimerId(); }
    int MinThumbSize() const { return minThumbSize_; }

    static AttributeList Attributes();

protected:
    ~duScroll() = default;

private:
    // The part at a point in control coordinates (kNone outside every part or while P >= M).
    int PartAt(POINT local) const;
    // Which page of the track the point lies in: (offset along the track - arrow) / thumb length.
    int PageIndexAt(POINT local);
    // Runs the action of an arrow or page area (moves, lays out, tells the parent). False when the
    // bar was deleted by its parent meanwhile.
    bool StepPart(int part);
    // Tells the parent of a move. False when the bar was deleted meanwhile.
    bool TellParent(int code);
    void Drag(POINT local);
    bool Scrollable() const { return maxPos_ > 0 && page_ < maxPos_; }
    POINT ToLocal(POINT pt);
    // Coordinates along the bar's axis (y for a vertical bar, x for a horizontal one).
    LONG Along(POINT p) const { return vert_ ? p.y : p.x; }

    // The attributes, in the table's order.
    INT32 maxPos_ = 0;
    INT32 pos_ = 0;
    INT32 page_ = 0;
    INT32 arrowHeight_ = 0;
    wchar_t upStyle_[kTextFieldChars] = {};
    wchar_t downStyle_[kTextFieldChars] = {};
    wchar_t thumbStyle_[kTextFieldChars] = {};
    INT32 vert_ = 1;
    INT32 step_ = 1;
    INT32 minThumbSize_ = 0;

    RECT parts_[6] = {};  // indexed by Part; kNone unused
    // The hot and the pressed part (kNone is the tracker's kNoPart); a press lasts only while the
    // pointer stays on its part.
    controls::PartTracker tracker_;
    int hotPage_ = 0;
    // The thumb's drag (its start value: the pointer's offset along the axis into the thumb at the
    // press), and the repeat of a held arrow or page area.
    controls::DragTracker drag_;
    int previousPos_ = 0;
};

// The scrolled view (element "scrollview"): content larger than the control, moved by a vertical
// and a horizontal scroll bar. The base shows a picture; subclasses draw their own content through
// DrawContent and GetContentSize and receive the mouse in content coordinates.
class duScrollView : public duPluginBase {
    DU_DECLARE_CLASS(duScrollView)

public:
    using BaseClass = duPluginBase;

    duScrollView() = default;

    // The base layout, then the bars follow the new size.
    void Resize(const RECT* parentRect) override;
    // The mouse operations hand the point on in content coordinates.
    void OnMouseLDown(POINT pt) override;
    void OnMouseLUp(POINT pt) override;
    void OnMouseRDown(POINT pt) override;
    void OnMouseRUp(POINT pt) override;
    void OnMouseHover(POINT pt) override;
    void OnMouseMove(POINT pt) override;
    void OnMouseDbClick(POINT pt) override;
    // Handed to the vertical bar while it is shown.
    void OnMouseWheel(UINT keys, int delta, POINT pt) override;
    BOOL OnSetCursor() override;
    void OnVScroll(int code, int position) override;
    void OnHScroll(int code, int position) override;
    void OnCreate() override;
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    virtual LPCWSTR GetHorzScrollBar() { return bars_.horz; }
    virtual LPCWSTR GetVertScrollBar() { return bars_.vert; }
    // Shows or hides the bars for the content size and the control size, gives them their ranges and
    // takes the offsets from them. A bar that is not named, or names no scroll bar, is never needed.
    virtual void UpdateScrollBars();
    // Draws the content with (0, 0) at the content's top-left corner (the offsets are applied by the
    // caller). The base draws `image` at its natural size.
    virtual void DrawContent(HDC hdc);
    // The content's size; the base gives the picture's size (0 x 0 without one).
    virtual void GetContentSize(LPSIZE size);
    // The mouse over the view, in content coordinates; empty in the base.
    virtual void OnContentMouseLDown(POINT pt) {}
    virtual void OnContentMouseLUp(POINT pt) {}
    virtual void OnContentMouseRDown(POINT pt) {}
    virtual void OnContentMouseRUp(POINT pt) {}
    virtual void OnContentMouseHover(POINT pt) {}
    virtual void OnContentMouseMove(POINT pt) {}
    virtual void OnContentMouseDbClick(POINT pt) {}
    // Sets a cursor for the content point and returns non-zero, or returns 0 for the default cursor.
    virtual BOOL OnContentSetCursor(int x, int y) { return FALSE; }
    virtual void SetHorzScrollBar(LPCWSTR name) { controls::CopyText(bars_.horz, kTextFieldChars, name); }
    virtual void SetVertScrollBar(LPCWSTR name) { controls::CopyText(bars_.vert, kTextFieldChars, name); }

    // --- library-internal operations (none of them virtual: the classes built on the view put their
    // own operations right after the ones above) ---

    // Moves the content to the offsets, kept within what the shown bars allow (an axis without a
    // shown bar stays at 0); the bars follow, and the view redraws when an offset changed. True when
    // one did.
    bool ScrollTo(int x, int y);
    // Scrolls as little as needed for `content` (content coordinates) to be in view, its top below
    // `topInset` pixels of the view kept for a fixed band; where it is larger than the view, its top
    // (left) edge wins. True when an offset changed.
    bool EnsureVisible(const RECT& content, int topInset = 0);
    // The part of the content that shows in the view rectangle and is inside the clip of `hdc`, in
    // content coordinates: what a DrawContent override needs to paint (empty when nothing shows).
    RECT VisibleContent(HDC hdc);
    // The view rectangle in content coordinates (the content that shows, without a clip).
    RECT ViewContent();
    // A control that moves sideways with the content (a column header); it hears every new
    // horizontal offset. Not owned; checked against the registry before each use.
    void SetHeader(duPlugin* header) { header_ = header; }
    duPlugin* Header() const { return header_; }
    // Called whenever an offset changed (by the bars, ScrollTo, EnsureVisible or UpdateScrollBars),
    // before the view redraws: a list lays the rows that now show out here.
    using ScrolledHook = void (*)(duScrollView& view, bool horizontal, bool vertical);
    void SetScrolledHook(ScrolledHook hook) { scrolled_ = hook; }

    // The scrolled state, for subclasses and tests.
    int HorzOffset() const { return horzOffset_; }
    int VertOffset() const { return vertOffset_; }
    bool IsHorzBarShown() const { return horzShown_; }
    bool IsVertBarShown() const { return vertShown_; }
    // The part of the control not covered by shown bars, in control coordinates.
    RECT ViewRect();
    // A window point as content coordinates.
    POINT ToContent(POINT pt);

    static AttributeList Attributes();

protected:
    ~duScrollView() = default;

    // The named bars when they exist and are scroll bars; null otherwise.
    duScroll* HorzBar();
    duScroll* VertBar();

    // The view's attributes, bound by the tables of the classes built on it as well
    // (DU_SCROLLVIEW_ATTRIBUTE_ROWS).
    controls::ScrollBarAttributes bars_;
    wchar_t image_[kTextFieldChars] = {};

private:
    // Sets an offset as a scroll code asks; redraws when it changed.
    void ApplyScroll(bool horizontal, int code, int position);
    // The offsets changed: the header and the hook hear of it.
    void OffsetsChanged(bool horizontal, bool vertical);

    bool horzShown_ = false;
    bool vertShown_ = false;
    int horzOffset_ = 0;
    int vertOffset_ = 0;
    duPlugin* header_ = nullptr;
    ScrolledHook scrolled_ = nullptr;
};

// The rows of the scrolled view's attributes, for its own table and for the tables of the classes
// built on it, which list them after their own.
#define DU_SCROLLVIEW_ATTRIBUTE_ROWS(cls)                                                                 \
    DU_SCROLLBAR_ATTRIBUTES(cls, bars_, "GetVertScrollBar", "SetVertScrollBar",                           \
                            L"name of the vertical scroll bar (a child of the view)", "GetHorzScrollBar", \
                            "SetHorzScrollBar", L"name of the horizontal scroll bar"),                    \
        DU_ATTRIBUTE(cls, L"image", DUPT_IMAGE, image_, nullptr, nullptr,                                 \
                     L"picture shown as the content, at its natural size")

// The scrolled container (element "scrollcontainer"): moves one child control (`view`) under the
// container's scroll bars.
class duScrollContainer : public duPluginBase {
    DU_DECLARE_CLASS(duScrollContainer)

public:
    using BaseClass = duPluginBase;

    duScrollContainer() = default;

    // Lays the container out and sends DUM_SCROLLCONTAINERSIZE (width, height); the bars stay.
    void Resize(const RECT* parentRect) override;
    // A left press inside it (not on a shown bar) makes it active; a wheel message while active goes
    // to the shown vertical bar.
    LRESULT OnHookMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnVScroll(int code, int position) override;
    void OnHScroll(int code, int position) override;
    void OnCreate() override;
    void OnInit() override;
    // Its style; the children draw themselves.
    void DrawObject(HDC hdc) override;

    // As the view's: bars follow the size of the `view` control against the container's.
    virtual void UpdateScrollBars();
    // The size of the `view` control (0 x 0 without one).
    virtual void GetContentSize(LPSIZE size);
    virtual LPCWSTR GetHorzScrollBar() { return bars_.horz; }
    virtual void SetHorzScrollBar(LPCWSTR name) { controls::CopyText(bars_.horz, kTextFieldChars, name); }
    virtual LPCWSTR GetVertScrollBar() { return bars_.vert; }
    virtual void SetVertScrollBar(LPCWSTR name) { controls::CopyText(bars_.vert, kTextFieldChars, name); }
    virtual LPCWSTR GetView() { return viewName_; }
    virtual void SetView(LPCWSTR name) { controls::CopyText(viewName_, kTextFieldChars, name); }

    int HorzOffset() const { return horzOffset_; }
    int VertOffset() const { return vertOffset_; }
    bool IsHorzBarShown() const { return horzShown_; }
    bool IsVertBarShown() const { return vertShown_; }
    bool IsActive() const { return active_; }

    static AttributeList Attributes();

protected:
    ~duScrollContainer() = default;

private:
    duPlugin* ViewControl();
    duScroll* HorzBar() { return bars_.Horz(this); }
    duScroll* VertBar() { return bars_.Vert(this); }
    // A bar moved the content: the view is placed at minus the offsets, and only its children that
    // show are laid out.
    void ApplyScroll(int& offset, int code, int position);

    controls::ScrollBarAttributes bars_;
    wchar_t viewName_[kTextFieldChars] = {};

    bool horzShown_ = false;
    bool vertShown_ = false;
    int horzOffset_ = 0;
    int vertOffset_ = 0;
    bool active_ = false;
};
