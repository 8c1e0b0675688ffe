// The clock display: the local time drawn from a strip of digit pictures.
#pragma once

#include "controls/ControlSupport.h"
#include "core/AttributeTable.h"

// A clock (element "ledtimer") that sets its text to the local time every second and draws each
// character from the `imagefont` strip of 12 equal cells: "1" to "9", "0", ":" and "-".
class duLEDTimer : public duPluginBase {
    DU_DECLARE_CLASS(duLEDTimer)

public:
    using BaseClass = duPluginBase;

    // Cells of the `imagefont` strip.
    static constexpr int kCellCount = 12;
    // Milliseconds between two updates of the time.
    static constexpr UINT kTickMs = 1000;

    duLEDTimer() = default;

    // Each tick (while visible) shows the local time as "hh:mm:ss".
    void OnTimer(UINT timerId) override;
    void OnCreate() override;
    // Takes the timer id and starts the clock.
    void OnInit() override;
    void DrawObject(HDC hdc) override;

    // The strip cell that draws `ch`; characters without a cell of their own use cell 0.
    static int CellOf(wchar_t ch);
    // The time as the clock shows it: two digits each, 24-hour, separated by colons.
    static void FormatTime(const SYSTEMTIME& time, wchar_t (&text)[9]);

    UINT TimerId() const { return timerId_; }

    static AttributeList Attributes();

protected:
    ~duLEDTimer() = default;

private:
    wchar_t imageFont_[kTextFieldChars] = {};
    UINT timerId_ = 0;
};
