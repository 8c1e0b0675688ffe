// The range controls one drags or reads at a glance: the slider, the progress bar and the splitter.
//
// Each class declares its own virtual operations right after the overrides, in the order hosts call
// them through the vtable (include/tesselui/RangeControls.h).
#pragma once

#include "controls/ControlSupport.h"
#include "controls/PointerTracking.h"
#include "core/AttributeTable.h"

// The slider (element "slider"): a track with a filled ("fore") part from its start to the thumb.
// A press jumps the thumb to the pointer; a press on the thumb also drags it, with the mouse captured,
// until the release. The press and every pointer move of a drag send DUM_SLIDERCHANGED (position, maxpos).
class duSlider : public duPluginBase {
    DU_DECLARE_CLASS(duSlider)

public:
    using BaseClass = duPluginBase;

    duSlider() = default;

    // Lays out the track again and keeps the position.
    void Resize(const RECT* parentRect) override;
    // Back to `normal` (the thumb), unless a drag is running (which a disable of the slider ends).
    void OnMouseLeave(POINT pt) override;
    void OnMouseLDown(POINT pt) override;
    void OnMouseLUp(POINT pt) override;
    void OnMouseMove(POINT pt) override;
    // A capture taken by another plugin (or dropped by the window) ends the drag.
    void OnCaptureChanged(duPlugin* plugin) override;
    void OnCreate() override;
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    // The position the thumb shows: round(thumb pixel / track length × maxpos); 0 without a track.
    virtual int GetPos();
    // Puts the thumb at `pos`, limited to [0, maxpos]; no redraw, no notification.
    virtual void SetPos(int pos);
    virtual int GetMaxPos() { return maxPos_; }
    // Negative values are ignored; the thumb keeps its position (limited to the new range).
    virtual void SetMaxPos(int value);
    virtual int GetThumbWidth() { return thumbWidth_; }
    virtual void SetThumbWidth(int value);
    virtual int GetThumbHeight() { return thumbHeight_; }
    virtual void SetThumbHeight(int value);
    virtual BOOL IsVert() { return vert_; }
    virtual void SetVert(BOOL value);
    virtual LPCWSTR GetThumbStyle() { return thumbStyle_; }
    virtual void SetThumbStyle(LPCWSTR name) { controls::CopyText(thumbStyle_, kTextFieldChars, name); }
    virtual LPCWSTR GetForeStyle() { return foreStyle_; }
    virtual void SetForeStyle(LPCWSTR name) { controls::CopyText(foreStyle_, kTextFieldChars, name); }

    static AttributeList Attributes();

    // Run-time state, for painting and tests. Rectangles are in control coordinates; both are empty
    // while `thumbwidth` or `thumbheight` is not positive.
    double TrackLength() const { return trackLength_; }
    double ThumbPixel() const { return thumbPixel_; }
    RECT ForeRect() const { return foreRect_; }
    RECT ThumbRect() const { return thumbRect_; }
    UINT ThumbState() const { return thumb_.StateOf(kThumb); }
    bool IsDragging() const { return drag_.IsDragging(); }

protected:
    ~duSlider() = default;

private:
    // Track length and thumb pixel from the control's size and the stored position.
    void Layout();
    // The fore and thumb rectangles from the thumb pixel.
    void PlaceRects();
    // The thumb goes under the pointer (client coordinates); false when there is no track to follow.
    bool FollowPointer(POINT pt);
    // Redraws, then tells the host of the new position. False when the host deleted the slider.
    bool ShowMove();
    void EndDrag();
    int ClampedPos(int pos) const;

    // The thumb is the slider's one part.
    static constexpr int kThumb = 0;

    INT32 maxPos_ = 0;
    INT32 pos_ = 0;
    INT32 thumbWidth_ = 0;
    INT32 thumbHeight_ = 0;
    wchar_t thumbStyle_[kTextFieldChars] = {};
    wchar_t foreStyle_[kTextFieldChars] = {};
    INT32 vert_ = 0;

    double trackLength_ = 0.0;
    double thumbPixel_ = 0.0;
    RECT foreRect_ = {};
    RECT thumbRect_ = {};
    controls::PartTracker thumb_;
    controls::DragTracker drag_;
};

// The progress bar (element "progress"): the control's style, and over it `progressstyle` across
// `progresspos` per cent of the inner rectangle (the control less its four borders).
class duProgress : public duPluginBase {
    DU_DECLARE_CLASS(duProgress)

public:
    using BaseClass = duPluginBase;

    duProgress() = default;

    void OnCreate() override;
    void OnInit() override {}
    void DrawObject(HDC hdc) override;

    virtual float GetProgressPos() { return progressPos_; }
    virtual void SetProgressPos(float percent) { progressPos_ = percent; }
    virtual int GetLeftBorder() { return leftBorder_; }
    virtual void SetLeftBorder(int value) { leftBorder_ = value; }
    virtual int GetRightBorder() { return rightBorder_; }
    virtual void SetRightBorder(int value) { rightBorder_ = value; }
    virtual int GetTopBorder() { return topBorder_; }
    virtual void SetTopBorder(int value) { topBorder_ = value; }
    virtual int GetBottomBorder() { return bottomBorder_; }
    virtual void SetBottomBorder(int value) { bottomBorder_ = value; }
    virtual LPCWSTR GetProgressStyle() { return progressStyle_; }
    virtual void SetProgressStyle(LPCWSTR name) { controls::CopyText(progressStyle_, kTextFieldChars, name); }

    static AttributeList Attributes();

    // Where the bar goes in control coordinates (empty for a negative or NaN position, or no room).
    RECT BarRect();

protected:
    ~duProgress() = default;

private:
    float progressPos_ = 0.0f;
    INT32 leftBorder_ = 0;
    INT32 rightBorder_ = 0;
    INT32 topBorder_ = 0;
    INT32 bottomBorder_ = 0;
    wchar_t progressStyle_[kTextFieldChars] = {};
};

// The splitter (element "splitter"): a bar between two sibling controls, `firstpluginname` before it
// and `secondpluginname` after it. Dragging it (left or right; up or down with `vert`) and dropping
// it moves both neighbours so that they stay against it, each keeping its minimum size, and sends
// DUM_SPLITTERMOVED. While dragging, only the tracked place changes (TrackRect); the neighbours move
// on the release.
class duSplitter : public duPluginBase {
    DU_DECLARE_CLASS(duSplitter)

public:
    using BaseClass = duPluginBase;

    duSplitter() = default;

    void OnMouseLeave(POINT pt) override;
    void OnMouseLDown(POINT pt) override;
    void OnMouseLUp(POINT pt) override;
    void OnMouseMove(POINT pt) override;
    // A capture taken by another plugin (or dropped by the window) ends the drag without a move.
    void OnCaptureChanged(duPlugin* plugin) override;
    void OnCreate() override;
    void OnInit() override {}
    void DrawObject(HDC hdc) override;

    // Moves the splitter's top edge to `top` (client coordinates), limited so that the first
    // neighbour keeps `firstminpixel` and the second `secondminpixel`: the first neighbour's bottom
    // edge follows the splitter's top, the second's top edge its bottom. Each of the three keeps its
    // vertical anchor mode (a percentage height becomes a fixed one). Sends DUM_SPLITTERMOVED when the
    // splitter moved. False when a neighbour is missing, the minimums leave no room, or it stays.
    virtual BOOL ApplyVertical(int top);
    // The same along x: moves the splitter's left edge to `left`.
    virtual BOOL ApplyHorizontal(int left);
    virtual int GetFirstMinPixel() { return firstMinPixel_; }
    virtual void SetFirstMinPixel(int value) { firstMinPixel_ = value; }
    virtual int GetSecondMinPixel() { return secondMinPixel_; }
    virtual void SetSecondMinPixel(int value) { secondMinPixel_ = value; }
    virtual LPCWSTR GetFirstPluginName() { return firstName_; }
    virtual void SetFirstPluginName(LPCWSTR name) { controls::CopyText(firstName_, kTextFieldChars, name); }
    virtual LPCWSTR GetSecondPluginName() { return secondName_; }
    virtual void SetSecondPluginName(LPCWSTR name) { controls::CopyText(secondName_, kTextFieldChars, name); }
    virtual BOOL IsVert() { return vert_; }
    virtual void SetVert(BOOL value) { vert_ = value ? 1 : 0; }
    virtual BOOL IsDockFirst() { return dockFirst_; }
    virtual void SetDockFirst(BOOL value) { dockFirst_ = value ? 1 : 0; }

    static AttributeList Attributes();

    // Run-time state, for tests: the drag and the place it would drop at (client coordinates).
    bool IsDragging() const { return drag_.IsDragging(); }
    RECT TrackRect() const { return trackRect_; }

private:
    // The range [lowest, highest] the splitter's near edge may take along the axis; false without
    // both neighbours or when the minimums leave no room.
    bool NearEdgeRange(bool vertical, duPlugin** first, duPlugin** second, int* lowest, int* highest);
    BOOL Apply(bool vertical, int nearEdge);
    void EndDrag();
    // Sets the state the bar's tracker gives, and redraws.
    void ShowState();

    // The bar is the splitter's one part; its state is the control's own.
    static constexpr int kBar = 0;

protected:
    ~duSplitter() = default;

private:
    INT32 firstMinPixel_ = 0;
    INT32 secondMinPixel_ = 0;
    wchar_t firstName_[kTextFieldChars] = {};
    wchar_t secondName_[kTextFieldChars] = {};
    INT32 vert_ = 0;
    INT32 dockFirst_ = 0;

    controls::PartTracker bar_;
    // The drag, from the point of the press (client coordinates).
    controls::DragTracker drag_;
    RECT trackRect_ = {};
};
