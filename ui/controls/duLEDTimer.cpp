/*
 * Shows the local time as a row of pictures: a timer formats the time into the plugin's text, and
 * painting turns each character of that text into one cell of an image strip. The text is the only
 * link between the two halves. OnInit must take the timer id first, since OnTimer ignores ticks
 * with another id.
 */
#include "controls/duLEDTimer.h"

#include <cwchar>

#include "core/Drawing.h"
#include "core/LibraryServices.h"
#include "core/duResource.h"

using namespace controls;

namespace {

// The glyphs of the `imagefont` strip, cell by cell.
constexpr wchar_t kStripGlyphs[] = L"1234567890:-";

}  // namespace

int duLEDTimer::CellOf(wchar_t ch) {
    // wcschr also finds the terminating null, which would give index 12, one past the last cell,
    // so a zero `ch` is kept away from it.
    const wchar_t* found = ch ? wcschr(kStripGlyphs, ch) : nullptr;
    // "1" and every character without a cell of its own use cell 0.
    return found ? static_cast<int>(found - kStripGlyphs) : 0;
}

void duLEDTimer::FormatTime(const SYSTEMTIME& time, wchar_t (&text)[9]) {
    // The modulo holds each field to two digits, so the text is exactly 8 characters and its
    // terminator.
    swprintf(text, 9, L"%02u:%02u:%02u", time.wHour % 100u, time.wMinute % 100u, time.wSecond % 100u);
}

AttributeList duLEDTimer::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duLEDTimer, L"imagefont", DUPT_STRING, imageFont_, nullptr, nullptr,
                     L"image name of a strip of 12 equal cells: 1 to 9, 0, colon, minus"),
    };
    return rows;
}

void duLEDTimer::OnCreate() {
    BindAttributes(Attributes());
}

void duLEDTimer::OnInit() {
    timerId_ = TakeTimerId();
    controls::SetTimer(this, timerId_, kTickMs);
}

void duLEDTimer::OnTimer(UINT timerId) {
    if (timerId != timerId_ || !Plugin_IsVisible(this)) return;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t text[9];
    FormatTime(now, text);
    SetText(text);
    Redraw(this, TRUE);
}

void duLEDTimer::DrawObject(HDC hdc) {
    DrawPluginDefault(this, hdc);
    duImage* strip = ImageOf(this, imageFont_);
    if (!strip) return;
    // Integer division: a strip 125 pixels wide gives cells of 10 and leaves the last 5 pixels
    // unused; one narrower than 12 draws nothing.
    const int cell = strip->GetWidth() / kCellCount;
    const int height = strip->GetHeight();
    if (cell <= 0 || height <= 0) return;
    int x = 0;
    for (const wchar_t* ch = GetText(); *ch; ++ch, x += cell) {
        const int index = CellOf(*ch);
        const RECT source{index * cell, 0, (index + 1) * cell, height};
        const RECT target{x, 0, x + cell, height};
        DuBlendImage(hdc, strip, target, source, GetAlpha());
    }
}
