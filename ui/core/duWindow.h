// The root plugin of a skinned window (element "duwindow"): the window's caption drag area, resize
// margin, size limits, initial position, shape and layered mode.
#pragma once

#include "duPluginBase.h"

class duWindow : public duPluginBase {
    DU_DECLARE_CLASS(duWindow)

public:
    using BaseClass = duPluginBase;

    duWindow() = default;

    // Binds the window attributes: caption height, size limits, initial position, resize border,
    // shaping region and layered mode.
    void OnCreate() override;
    // The root is always drawn from a cached window bitmap; a layered skin makes the window layered.
    void OnInit() override;
    // A press in the caption area of a window that is not maximised starts moving the window.
    void OnMouseLDown(POINT pt) override;
    void DrawObject(HDC hdc) override;

    // WM_NCHITTEST for a client point: the resize margin's edge and corner codes, else HTCLIENT.
    // The code is kept (HitCode).
    UINT NcHitTest(POINT pt);
    UINT HitCode() const { return hitCode_; }

    int CaptionHeight() const { return captionHeight_; }
    int MinWidth() const { return minWidth_; }
    int MinHeight() const { return minHeight_; }
    int MaxWidth() const { return maxWidth_; }
    int MaxHeight() const { return maxHeight_; }
    // Initial position; -1 centres the window on that axis.
    int InitialX() const { return x_; }
    int InitialY() const { return y_; }
    int BorderSize() const { return borderSize_; }
    LPCWSTR RegionName() const { return rgn_; }
    bool IsLayered() const { return layered_ != 0; }

    static AttributeList Attributes();

protected:
    ~duWindow() = default;

private:
    INT32 captionHeight_ = 0;
    INT32 minWidth_ = 0;
    INT32 minHeight_ = 0;
    INT32 maxWidth_ = 0;
    INT32 maxHeight_ = 0;
    INT32 x_ = 0;
    INT32 y_ = 0;
    INT32 borderSize_ = 0;
    wchar_t rgn_[kTextFieldChars] = {};
    INT32 layered_ = 0;
    UINT hitCode_ = HTCLIENT;
};

// Registers the core's row of the plugin factory (the "duwindow" element); called when the library
// starts, before any skin is loaded.
void RegisterCorePluginClasses();
