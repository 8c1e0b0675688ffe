// Drawing straight into the pixels of a 32-bit DIB section: blends and fills composed by our own
// loops instead of a GDI call per draw. Every loop gives the pixels GDI's AlphaBlend gives on the
// same surface (the same integer arithmetic), so the two ways can be mixed on one surface. Only
// plain targets qualify (see OpenDirectTarget); the callers keep their GDI way for the others.
#pragma once

#include <windows.h>

#include <vector>

namespace drawing {

// A block of pixels kept between draws (a scaled part of a picture, a rendered text).
struct PixelBlock {
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;  // width * height, top row first
    // What blending each row needs (see RowKind), once Classify has run; empty before.
    std::vector<unsigned char> rows;

    enum RowKind : unsigned char { kTransparentRow = 0, kOpaqueRow = 1, kMixedRow = 2 };
    // Fills `rows`: rows of transparent black change nothing and opaque rows replace what is under
    // them, so blending skips or copies them.
    void Classify();
};

// Whether the drawing code may draw straight into pixels (on by default). Off, every draw takes
// the GDI way; the tests compare the two.
void SetDirectDrawing(bool enabled);
bool DirectDrawingEnabled();

// The pixels a device context paints into, when they can be written directly.
struct DirectTarget {
    DWORD* bits = nullptr;  // row 0 is the top row
    int stride = 0;         // pixels per row
    int width = 0;
    int height = 0;
    POINT offset = {};  // device point = logical point + offset
    RECT clip = {};     // device coordinates, inside the bitmap; may be empty
};

// Fills `target` when direct drawing is on and `hdc` paints into a 32-bit top-down BI_RGB DIB
// section in MM_TEXT mode, with no world transform, no mirrored layout and a clip that is one
// rectangle (or nothing). The pending GDI work on the surface is flushed first.
[[nodiscard]] bool OpenDirectTarget(HDC hdc, DirectTarget* target);

// The visible device rectangle of the logical rectangle `rect`; false when nothing of it shows.
bool VisiblePart(const DirectTarget& target, const RECT& rect, RECT* device);

// Blends a block of premultiplied pixels (`source` is its top-left pixel, `sourceStride` pixels per
// row) onto the logical rectangle at (x, y) of size w x h, source-over with per-pixel alpha and the
// constant `alpha` (1..255), clipped.
void BlendPixels(const DirectTarget& target, int x, int y, int w, int h, const DWORD* source, int sourceStride,
                 int alpha);

// The same for a kept block: its row classes (PixelBlock::Classify) let blending skip the rows of
// transparent black and copy the opaque ones.
void BlendBlock(const DirectTarget& target, int x, int y, const PixelBlock& block, int alpha);

// Tells OpenDirectTarget that `bitmap` (a top-down 32-bit DIB section of width x height at `bits`) is
// selected into `dc` and stays so until ForgetSurface: asking GDI about it is then skipped. The
// window bitmaps do this for their own memory DC.
void KnowSurface(HDC dc, HBITMAP bitmap, DWORD* bits, int width, int height);
void ForgetSurface(HDC dc);

// While a SurfacePass of a known surface's device context lives, its owner vouches that the
// surface stays selected into it (the owner paints the surface and then copies it, so it relies on
// that itself): OpenDirectTarget then does not ask GDI which bitmap is selected. Passes nest.
class SurfacePass {
public:
    explicit SurfacePass(HDC dc);
    ~SurfacePass();
    SurfacePass(const SurfacePass&) = delete;
    SurfacePass& operator=(const SurfacePass&) = delete;

private:
    HDC dc_;
    bool was_ = false;  // whether an enclosing pass vouched already
};

// Copies a block of pixels unchanged onto the logical rectangle at (x, y) of size w x h, clipped.
void CopyPixels(const DirectTarget& target, int x, int y, int w, int h, const DWORD* source, int sourceStride);

// Blends the one premultiplied pixel `pixel` over every pixel of the logical rectangle, clipped.
void FillPixels(const DirectTarget& target, const RECT& rect, DWORD pixel);

// Sets `count` pixels from `to` on to `pixel`, and copies `count` pixels (the two rows do not
// overlap). Rows of a button's width are the common case: they go by vector stores, which start
// far faster than the string store or a call into the C library; long rows go by those.
void FillRow(DWORD* to, int count, DWORD pixel);
void CopyRow(DWORD* to, const DWORD* from, int count);

}  // namespace drawing
