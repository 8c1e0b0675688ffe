#include "DrawingDirect.h"

#include <emmintrin.h>
#include <intrin.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace drawing {

namespace {

std::atomic<bool> g_directDrawing{true};

// value / 255 for 0 <= value < 65536 without a division (exact over that range).
inline DWORD Div255(DWORD value) {
    return (value + 1 + (value >> 8)) >> 8;
}

// Source-over of a premultiplied pixel: each channel becomes source + destination * (255 - alpha)
// / 255 rounded to the nearest. The sums are put together as GDI does, without saturation, so even
// pixels that are not properly premultiplied come out the same.
inline DWORD BlendPixel(DWORD destination, DWORD source) {
    const DWORD inverse = 255 - (source >> 24);
    return ((source & 0xFF) + Div255((destination & 0xFF) * inverse + 127)) |
           (((source >> 8) & 0xFF) + Div255(((destination >> 8) & 0xFF) * inverse + 127)) << 8 |
           (((source >> 16) & 0xFF) + Div255(((destination >> 16) & 0xFF) * inverse + 127)) << 16 |
           ((source >> 24) + Div255((destination >> 24) * inverse + 127)) << 24;
}

// The same with the constant alpha applied to the source first (each channel rounded).
inline DWORD BlendPixelAlpha(DWORD destination, DWORD source, DWORD alpha) {
    const DWORD b = Div255((source & 0xFF) * alpha + 127);
    const DWORD g = Div255(((source >> 8) & 0xFF) * alpha + 127);
    const DWORD r = Div255(((source >> 16) & 0xFF) * alpha + 127);
    const DWORD a = Div255((source >> 24) * alpha + 127);
    const DWORD inverse = 255 - a;
    return (b + Div255((destination & 0xFF) * inverse + 127)) |
           (g + Div255(((destination >> 8) & 0xFF) * inverse + 127)) << 8 |
           (r + Div255(((destination >> 16) & 0xFF) * inverse + 127)) << 16 |
           (a + Div255((destination >> 24) * inverse + 127)) << 24;
}

// The vector loops need SSE2: always there on x86-64, asked for on 32-bit x86.
#if defined(__x86_64__)
#define DRAWING_SSE2
const bool g_sse2 = true;
#else
#define DRAWING_SSE2 __attribute__((target("sse2")))
const bool g_sse2 = IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != FALSE;
#endif

// From this many pixels on, a row goes by the string store or the C library.
constexpr int kLongRow = 256;

// Rows of four pixels or more end with one store of the last four, which may overlap the store
// before it: the overlapped pixels get the same values twice.
DRAWING_SSE2 void FillRowVector(DWORD* to, int count, DWORD pixel) {
    if (count < 4) {
        for (int x = 0; x < count; ++x)
            to[x] = pixel;
        return;
    }
    const __m128i value = _mm_set1_epi32(static_cast<int>(pixel));
    for (int x = 0; x < count - 4; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), value);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + count - 4), value);
}

DRAWING_SSE2 void CopyRowVector(DWORD* to, const DWORD* from, int count) {
    if (count < 4) {
        for (int x = 0; x < count; ++x)
            to[x] = from[x];
        return;
    }
    for (int x = 0; x < count - 4; x += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + count - 4),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + count - 4)));
}

void BlendRow(DWORD* to, const DWORD* from, int count) {
    for (int x = 0; x < count; ++x) {
        const DWORD source = from[x];
        if (source >= 0xFF000000) {
            to[x] = source;  // opaque: the destination drops out of the sum
        } else if (source != 0) {
            to[x] = BlendPixel(to[x], source);
        }
    }
}

void BlendRowAlpha(DWORD* to, const DWORD* from, int count, DWORD alpha) {
    for (int x = 0; x < count; ++x) {
        if (const DWORD source = from[x]) to[x] = BlendPixelAlpha(to[x], source, alpha);
    }
}

// GetObject does not tell a top-down section from a bottom-up one (the height comes back positive
// either way), so the row order is found by asking GDI for one pixel that was given a different
// marker in each of the two places it can be stored at. The answer is kept for the last few
// bitmaps: the window surfaces are asked once.
struct KnownOrder {
    HGDIOBJ bitmap = nullptr;
    const void* bits = nullptr;
    int width = 0;
    int height = 0;
    bool topDown = false;
};

thread_local KnownOrder t_known[4];

// Surfaces their owners vouch for (KnowSurface): a device context and the bitmap selected into it.
struct KnownSurface {
    HDC dc = nullptr;
    HGDIOBJ bitmap = nullptr;
    DWORD* bits = nullptr;
    int width = 0;
    int height = 0;
    bool inPass = false;  // a SurfacePass vouches for the selected bitmap
};
constexpr int kKnownSurfaces = 8;
thread_local KnownSurface t_surfaces[kKnownSurfaces];
thread_local unsigned t_nextKnown = 0;

// The row order of a section, as the probe finds it.
enum class RowOrder { kTopDown, kBottomUp, kEither };

// Asks for the row order of a section whose clip (device) is not empty. kEither: the clip is the
// single middle row of an odd height, which both orders store at the same place, so this draw may
// go either way but nothing is learnt about the section.
RowOrder ProbeTopDown(HDC hdc, DWORD* bits, int width, int height, POINT offset, const RECT& clip) {
    const int x = clip.left;
    int y = clip.top;
    if (height - 1 - y == y) {
        if (y + 1 < clip.bottom) {
            ++y;
        } else {
            return RowOrder::kEither;
        }
    }
    DWORD& topDown = bits[static_cast<size_t>(y) * width + x];
    DWORD& bottomUp = bits[static_cast<size_t>(height - 1 - y) * width + x];
    const DWORD savedTop = topDown, savedBottom = bottomUp;
    topDown = 0xFF123456;
    bottomUp = 0xFF654321;
    const COLORREF seen = GetPixel(hdc, x - offset.x, y - offset.y);
    topDown = savedTop;
    bottomUp = savedBottom;
    return seen == RGB(0x12, 0x34, 0x56) ? RowOrder::kTopDown : RowOrder::kBottomUp;
}

}  // namespace

void PixelBlock::Classify() {
    rows.assign(static_cast<size_t>(height), kMixedRow);
    for (int y = 0; y < height; ++y) {
        const DWORD* row = pixels.data() + static_cast<size_t>(y) * width;
        bool transparent = true, opaque = true;
        for (int x = 0; x < width && (transparent || opaque); ++x) {
            transparent = transparent && row[x] == 0;
            opaque = opaque && row[x] >= 0xFF000000;
        }
        rows[y] = transparent ? kTransparentRow : (opaque ? kOpaqueRow : kMixedRow);
    }
}

void SetDirectDrawing(bool enabled) {
    g_directDrawing.store(enabled);
}

bool DirectDrawingEnabled() {
    return g_directDrawing.load(std::memory_order_relaxed);
}

void KnowSurface(HDC dc, HBITMAP bitmap, DWORD* bits, int width, int height) {
    if (!dc || !bitmap || !bits || width <= 0 || height <= 0) return;
    ForgetSurface(dc);
    for (KnownSurface& surface : t_surfaces) {
        if (!surface.dc) {
            surface = KnownSurface{dc, bitmap, bits, width, height};
            return;
        }
    }
}

void ForgetSurface(HDC dc) {
    for (KnownSurface& surface : t_surfaces) {
        if (surface.dc == dc) surface = KnownSurface{};
    }
}

namespace {

KnownSurface* FindSurface(HDC dc) {
    for (KnownSurface& surface : t_surfaces) {
        if (surface.dc == dc) return &surface;
    }
    return nullptr;
}

}  // namespace

SurfacePass::SurfacePass(HDC dc) : dc_(dc) {
    if (KnownSurface* surface = dc ? FindSurface(dc) : nullptr) {
        was_ = surface->inPass;
        surface->inPass = true;
    }
}

SurfacePass::~SurfacePass() {
    // The surface may have been forgotten or replaced meanwhile: only a known one is touched.
    if (KnownSurface* surface = dc_ ? FindSurface(dc_) : nullptr) surface->inPass = was_;
}

bool OpenDirectTarget(HDC hdc, DirectTarget* target) {
    if (!hdc || !target || !DirectDrawingEnabled()) return false;
    if (GetMapMode(hdc) != MM_TEXT || GetGraphicsMode(hdc) != GM_COMPATIBLE || GetLayout(hdc) != 0) return false;
    // GDI batches the drawing calls that return a Boolean until a call that returns anything else:
    // GetClipBox and GetObjectW below are such calls, so every pending GDI drawing on the surface is
    // done before its pixels are touched, without a GdiFlush of its own.
    const KnownSurface* known = FindSurface(hdc);
    HGDIOBJ bitmap = known && known->inPass ? known->bitmap : GetCurrentObject(hdc, OBJ_BITMAP);
    if (known && (known->bitmap != bitmap || !bitmap)) known = nullptr;
    if (known) {
        POINT viewport = {};
        POINT window = {};
        RECT clip = {};
        if (!GetViewportOrgEx(hdc, &viewport) || !GetWindowOrgEx(hdc, &window)) return false;
        const int kind = GetClipBox(hdc, &clip);
        if (kind == ERROR || kind == COMPLEXREGION) return false;
        target->bits = known->bits;
        target->width = target->stride = known->width;
        target->height = known->height;
        target->offset = POINT{viewport.x - window.x, viewport.y - window.y};
        target->clip = RECT{};
        if (kind == SIMPLEREGION) {
            OffsetRect(&clip, target->offset.x, target->offset.y);
            const RECT surface = {0, 0, target->width, target->height};
            if (!IntersectRect(&target->clip, &clip, &surface)) target->clip = RECT{};
        }
        return true;
    }
    DIBSECTION section = {};
    if (!bitmap || GetObjectW(bitmap, sizeof(section), &section) != sizeof(section)) return false;
    const BITMAPINFOHEADER& header = section.dsBmih;
    if (section.dsBm.bmBitsPixel != 32 || !section.dsBm.bmBits || header.biCompression != BI_RGB ||
        section.dsBm.bmWidthBytes != section.dsBm.bmWidth * 4) {
        return false;
    }
    POINT viewport = {};
    POINT window = {};
    if (!GetViewportOrgEx(hdc, &viewport) || !GetWindowOrgEx(hdc, &window)) return false;
    RECT clip = {};
    const int kind = GetClipBox(hdc, &clip);
    if (kind == ERROR || kind == COMPLEXREGION) return false;

    target->bits = static_cast<DWORD*>(section.dsBm.bmBits);
    target->width = section.dsBm.bmWidth;
    target->height = section.dsBm.bmHeight;
    target->stride = section.dsBm.bmWidth;
    target->offset = POINT{viewport.x - window.x, viewport.y - window.y};
    target->clip = RECT{};
    if (kind == SIMPLEREGION) {
        // The clip box is logical; in device terms it is cut to the bitmap as well.
        OffsetRect(&clip, target->offset.x, target->offset.y);
        const RECT surface = {0, 0, target->width, target->height};
        if (!IntersectRect(&target->clip, &clip, &surface)) target->clip = RECT{};
    }
    if (IsRectEmpty(&target->clip)) return true;  // nothing can be drawn: the row order does not matter
    for (const KnownOrder& known : t_known) {
        if (known.bitmap == bitmap && known.bits == target->bits && known.width == target->width &&
            known.height == target->height) {
            return known.topDown;
        }
    }
    const RowOrder order = ProbeTopDown(hdc, target->bits, target->width, target->height, target->offset, target->clip);
    if (order == RowOrder::kEither) return true;  // not kept: the next draw asks again
    KnownOrder& entry = t_known[t_nextKnown++ % 4];
    entry = KnownOrder{bitmap, target->bits, target->width, target->height, order == RowOrder::kTopDown};
    return entry.topDown;
}

bool VisiblePart(const DirectTarget& target, const RECT& rect, RECT* device) {
    RECT moved = rect;
    OffsetRect(&moved, target.offset.x, target.offset.y);
    return IntersectRect(device, &moved, &target.clip) != FALSE;
}

namespace {

// Blends w x h source pixels onto the logical rectangle at (x, y), clipped. With `kinds` (one
// PixelBlock::RowKind per source row) rows of transparent black are skipped and, at full constant
// alpha, opaque rows are copied.
void BlendRows(const DirectTarget& target, int x, int y, int w, int h, const DWORD* source, int sourceStride, int alpha,
               const unsigned char* kinds) {
    if (w <= 0 || h <= 0 || !source || alpha <= 0) return;
    RECT device = {};
    if (!VisiblePart(target, RECT{x, y, x + w, y + h}, &device)) return;
    const int skipX = device.left - (x + target.offset.x);
    const int skipY = device.top - (y + target.offset.y);
    const int count = device.right - device.left;
    const DWORD constant = static_cast<DWORD>(std::min(alpha, 255));
    for (int row = device.top; row < device.bottom; ++row) {
        const int sourceRow = row - device.top + skipY;
        const unsigned char kind = kinds ? kinds[sourceRow] : static_cast<unsigned char>(PixelBlock::kMixedRow);
        if (kind == PixelBlock::kTransparentRow) continue;
        DWORD* to = target.bits + static_cast<size_t>(row) * target.stride + device.left;
        const DWORD* from = source + static_cast<ptrdiff_t>(sourceRow) * sourceStride + skipX;
        if (constant != 255) {
            BlendRowAlpha(to, from, count, constant);
        } else if (kind == PixelBlock::kOpaqueRow) {
            CopyRow(to, from, count);
        } else {
            BlendRow(to, from, count);
        }
    }
}

}  // namespace

void BlendPixels(const DirectTarget& target, int x, int y, int w, int h, const DWORD* source, int sourceStride,
                 int alpha) {
    BlendRows(target, x, y, w, h, source, sourceStride, alpha, nullptr);
}

void BlendBlock(const DirectTarget& target, int x, int y, const PixelBlock& block, int alpha) {
    // Row classes are used only when Classify has run.
    const bool classified = block.rows.size() == static_cast<size_t>(block.height);
    BlendRows(target, x, y, block.width, block.height, block.pixels.data(), block.width, alpha,
              classified ? block.rows.data() : nullptr);
}

void FillRow(DWORD* to, int count, DWORD pixel) {
    if (count <= 0) return;
    if (count >= kLongRow) {
        __stosd(reinterpret_cast<unsigned long*>(to), pixel, static_cast<size_t>(count));
    } else if (g_sse2) {
        FillRowVector(to, count, pixel);
    } else {
        std::fill_n(to, count, pixel);
    }
}

void CopyRow(DWORD* to, const DWORD* from, int count) {
    if (count <= 0) return;
    if (count >= kLongRow || !g_sse2) {
        std::memcpy(to, from, static_cast<size_t>(count) * sizeof(DWORD));
    } else {
        CopyRowVector(to, from, count);
    }
}

void CopyPixels(const DirectTarget& target, int x, int y, int w, int h, const DWORD* source, int sourceStride) {
    if (w <= 0 || h <= 0 || !source) return;
    RECT device = {};
    if (!VisiblePart(target, RECT{x, y, x + w, y + h}, &device)) return;
    const int skipX = device.left - (x + target.offset.x);
    const int skipY = device.top - (y + target.offset.y);
    for (int row = device.top; row < device.bottom; ++row) {
        const DWORD* from = source + static_cast<ptrdiff_t>(row - device.top + skipY) * sourceStride + skipX;
        CopyRow(target.bits + static_cast<size_t>(row) * target.stride + device.left, from, device.right - device.left);
    }
}

void FillPixels(const DirectTarget& target, const RECT& rect, DWORD pixel) {
    RECT device = {};
    if (pixel == 0 || !VisiblePart(target, rect, &device)) return;
    const int count = device.right - device.left;
    if (pixel >= 0xFF000000) {
        // An opaque colour replaces every pixel.
        for (int row = device.top; row < device.bottom; ++row)
            FillRow(target.bits + static_cast<size_t>(row) * target.stride + device.left, count, pixel);
        return;
    }
    // Every channel of the destination maps through the same sum: one table per channel value.
    const DWORD inverse = 255 - (pixel >> 24);
    DWORD scaled[256];
    for (DWORD value = 0; value < 256; ++value)
        scaled[value] = Div255(value * inverse + 127);
    const DWORD b = pixel & 0xFF, g = (pixel >> 8) & 0xFF, r = (pixel >> 16) & 0xFF, a = pixel >> 24;
    for (int row = device.top; row < device.bottom; ++row) {
        DWORD* to = target.bits + static_cast<size_t>(row) * target.stride + device.left;
        for (int x = 0; x < count; ++x) {
            const DWORD d = to[x];
            to[x] = (b + scaled[d & 0xFF]) | (g + scaled[(d >> 8) & 0xFF]) << 8 | (r + scaled[(d >> 16) & 0xFF]) << 16 |
                    (a + scaled[d >> 24]) << 24;
        }
    }
}

}  // namespace drawing
