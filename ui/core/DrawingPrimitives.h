// Drawing on the 32-bit premultiplied-alpha surfaces that windows paint into: pictures in every
// paint mode, text that keeps the alpha beneath it, gray variants and text measuring. Knows nothing
// of plugins or styles (the style items draw through it).
#pragma once

#include <windows.h>

class duImage;

// Gray level of a colour: (red * 306 + green * 601 + blue * 117) >> 10.
inline BYTE DuGrayLevel(BYTE red, BYTE green, BYTE blue) {
    return static_cast<BYTE>((red * 306 + green * 601 + blue * 117) >> 10);
}
// The colour with red, green and blue all set to its gray level.
inline COLORREF DuGrayColor(COLORREF color) {
    BYTE level = DuGrayLevel(GetRValue(color), GetGValue(color), GetBValue(color));
    return RGB(level, level, level);
}

// The fixed parts (unscaled borders) of a picture for the stretching paint modes.
struct DuPaintParts {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Alpha-blends the `source` block of `image` onto `target` (scaled when the sizes differ) with
// per-pixel alpha and the constant `alpha` (0..255). A block with a width or height of 0 or less is
// skipped. Returns true when something was drawn.
bool DuBlendImage(HDC hdc, duImage* image, const RECT& target, const RECT& source, int alpha);

// Draws the `source` block of `image` into `target` in the paint mode `mode` ("normal", "stretch",
// "tile", "stretchvert", "stretchhorz", "stretchpartall", ignoring case); other modes draw nothing.
void DuDrawImageMode(HDC hdc, duImage* image, const RECT& target, const RECT& source, LPCWSTR mode,
                     const DuPaintParts& parts, int alpha);

// Draws `text` in `rect` with `font` (the default GUI font when null) and `color`. `format` holds
// DT_CENTER or DT_RIGHT, DT_VCENTER or DT_BOTTOM, and DT_SINGLELINE. On a 32-bit DIB section the
// text block keeps the alpha of the pixels it is drawn over; on other surfaces it is drawn directly.
void DuDrawText32(HDC hdc, LPCWSTR text, const RECT& rect, HFONT font, COLORREF color, UINT format);

// Size of `text` on the screen with `font` (default GUI font when null): single line, or broken at
// words on an empty rectangle. False (and 0x0) for null text or absurd lengths.
bool DuMeasureText(HFONT font, LPCWSTR text, bool singleLine, SIZE* size);
