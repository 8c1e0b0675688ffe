// TesselUI: the slider, the progress bar and the splitter, as a host sees them.
//
// As for the buttons (ButtonControls.h): cast a duPlugin* of the class that GetClassName names and
// call the class's own operations, which follow duPlugin's in the vtable in the order below.
#pragma once

#include <tesselui/TesselUI.h>

// "duSlider" (element "slider"). A press and each pointer move of a drag send DUM_SLIDERCHANGED with
// the position and `maxpos`. The setters send nothing and do not redraw: call Plugin_Redraw to show them.
class duSlider : public duPlugin {
public:
    // The position the thumb shows, 0 to GetMaxPos().
    virtual int GetPos() = 0;
    // Puts the thumb at `pos`, limited to 0..GetMaxPos().
    virtual void SetPos(int pos) = 0;
    virtual int GetMaxPos() = 0;
    // Negative values are ignored; the position is limited to the new range.
    virtual void SetMaxPos(int value) = 0;
    virtual int GetThumbWidth() = 0;
    virtual void SetThumbWidth(int value) = 0;
    virtual int GetThumbHeight() = 0;
    virtual void SetThumbHeight(int value) = 0;
    virtual BOOL IsVert() = 0;
    virtual void SetVert(BOOL value) = 0;
    // Style names: text setters copy at most 127 characters, null clears.
    virtual LPCWSTR GetThumbStyle() = 0;
    virtual void SetThumbStyle(LPCWSTR name) = 0;
    virtual LPCWSTR GetForeStyle() = 0;
    virtual void SetForeStyle(LPCWSTR name) = 0;

protected:
    ~duSlider() = default;
};

// "duProgress" (element "progress"). Setters only store the value: call Plugin_Redraw to show it.
class duProgress : public duPlugin {
public:
    // Per cent shown: above 100 fills the bar, below 0 empties it.
    virtual float GetProgressPos() = 0;
    virtual void SetProgressPos(float percent) = 0;
    virtual int GetLeftBorder() = 0;
    virtual void SetLeftBorder(int value) = 0;
    virtual int GetRightBorder() = 0;
    virtual void SetRightBorder(int value) = 0;
    virtual int GetTopBorder() = 0;
    virtual void SetTopBorder(int value) = 0;
    virtual int GetBottomBorder() = 0;
    virtual void SetBottomBorder(int value) = 0;
    virtual LPCWSTR GetProgressStyle() = 0;
    virtual void SetProgressStyle(LPCWSTR name) = 0;

protected:
    ~duProgress() = default;
};

// "duSplitter" (element "splitter"): a bar between the controls named by GetFirstPluginName (left
// or above) and GetSecondPluginName (right or below). Dropping it after a drag moves the three so that
// the neighbours stay against it and sends DUM_SPLITTERMOVED (0, 0).
class duSplitter : public duPlugin {
public:
    // Moves the splitter's top edge to `top` (client coordinates) as a drop there would: limited by
    // the two minimum sizes; the first neighbour's bottom and the second's top follow it. Sends
    // DUM_SPLITTERMOVED when it moved. FALSE when a neighbour is missing, there is no room for both
    // minimums, or the splitter is already there.
    virtual BOOL ApplyVertical(int top) = 0;
    // The same along x with the splitter's left edge.
    virtual BOOL ApplyHorizontal(int left) = 0;
    virtual int GetFirstMinPixel() = 0;
    virtual void SetFirstMinPixel(int value) = 0;
    virtual int GetSecondMinPixel() = 0;
    virtual void SetSecondMinPixel(int value) = 0;
    virtual LPCWSTR GetFirstPluginName() = 0;
    virtual void SetFirstPluginName(LPCWSTR name) = 0;
    virtual LPCWSTR GetSecondPluginName() = 0;
    virtual void SetSecondPluginName(LPCWSTR name) = 0;
    // TRUE: the splitter moves up and down.
    virtual BOOL IsVert() = 0;
    virtual void SetVert(BOOL value) = 0;
    virtual BOOL IsDockFirst() = 0;
    virtual void SetDockFirst(BOOL value) = 0;

protected:
    ~duSplitter() = default;
};
