// The percentage pie: a disc with a wedge for the share it shows.
#pragma once

#include "controls/ControlSupport.h"
#include "core/AttributeTable.h"

// An anti-aliased disc in `colorall` (element "pie") with a wedge of `percent` per cent in
// `colorpercent`, starting at 12 o'clock and growing clockwise.
class duPie : public duPluginBase {
    DU_DECLARE_CLASS(duPie)

public:
    using BaseClass = duPluginBase;

    // Gap between the control's edge and the disc.
    static constexpr int kMargin = 3;
    // Samples per pixel along each axis when smoothing the edge.
    static constexpr int kSupersample = 4;
    // Most pixels of the enlarged surface the pie is drawn on before it is averaged down (16 MB).
    static constexpr long long kMaxSamplePixels = 4 * 1024 * 1024;

    duPie() = default;

    void OnCreate() override;
    void OnInit() override {}
    void DrawObject(HDC hdc) override;

    virtual float GetPercent() { return percent_; }
    virtual void SetPercent(float percent) { percent_ = percent; }
    virtual COLORREF GetColorAll() { return colorAll_; }
    virtual void SetColorAll(COLORREF color) { colorAll_ = color; }
    virtual COLORREF GetColorPercent() { return colorPercent_; }
    virtual void SetColorPercent(COLORREF color) { colorPercent_ = color; }

    static AttributeList Attributes();

protected:
    ~duPie() = default;

private:
    float percent_ = 0.0f;
    COLORREF colorAll_ = RGB(255, 255, 255);
    COLORREF colorPercent_ = RGB(255, 0, 0);
};
