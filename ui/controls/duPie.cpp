/*
 * Draws a disc with a wedge for a percentage, smoothed by supersampling. DrawObject paints both
 * shapes with GDI+ into an enlarged memory canvas, averages each block of samples into one pixel
 * of a 32-bit bitmap, and blends that bitmap onto the target with the control's alpha. The pixels
 * stay in premultiplied form from canvas to blend, and each stage relies on that.
 */
#include "controls/duPie.h"

#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "core/DrawingHandles.h"
#include "core/GdiplusSession.h"

using namespace controls;

namespace {

Gdiplus::Color OpaqueColor(COLORREF color) {
    // The shapes are painted fully opaque; the control's transparency is applied once, in the
    // final blend.
    return Gdiplus::Color(255, GetRValue(color), GetGValue(color), GetBValue(color));
}

}  // namespace

AttributeList duPie::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duPie, L"percent", DUPT_FLOAT, percent_, "GetPercent", "SetPercent",
                     L"share shown by the wedge, 0 to 100"),
        DU_ATTRIBUTE(duPie, L"colorall", DUPT_COLOR, colorAll_, "GetColorAll", "SetColorAll", L"colour of the disc"),
        DU_ATTRIBUTE(duPie, L"colorpercent", DUPT_COLOR, colorPercent_, "GetColorPercent", "SetColorPercent",
                     L"colour of the wedge, from 12 o'clock clockwise"),
    };
    return rows;
}

void duPie::OnCreate() {
    BindAttributes(Attributes());
}

void duPie::DrawObject(HDC hdc) {
    const RECT local = LocalRect(this);
    const int width = local.right, height = local.bottom;
    // The margin is taken from both sides, so a control no larger than two margins has no room for
    // a disc and draws nothing.
    if (!hdc || width <= 2 * kMargin || height <= 2 * kMargin || !EnsureGdiplus()) return;

    // The pie is drawn at several times the size and averaged down into a premultiplied-alpha
    // surface of its own, which is then blended onto the target: the edge comes out smoothed whether
    // or not the platform's GDI+ smooths fills itself, and it keeps the alpha of what lies beneath.
    void* bits = nullptr;
    drawing::UniqueBitmap surface(drawing::CreateDib32(width, height, &bits));
    if (!surface) return;
    // Large pies take fewer samples, so the work surface stays within kMaxSamplePixels.
    int factor = kSupersample;
    // The product is computed in 64 bits, as it could overflow an int for a large control. The
    // factor stops at 1, where each pixel has a single sample.
    while (factor > 1 && static_cast<long long>(width) * height * factor * factor > kMaxSamplePixels)
        --factor;
    const int bigWidth = width * factor, bigHeight = height * factor;
    // The vector starts out zeroed, which is fully transparent in this format, so samples outside
    // the disc add neither colour nor alpha.
    std::vector<UINT32> big(static_cast<size_t>(bigWidth) * bigHeight);
    {
        // The bitmap draws straight into `big` without copying it. The enclosing block ends the
        // GDI+ objects before the samples are read.
        Gdiplus::Bitmap canvas(bigWidth, bigHeight, bigWidth * 4, PixelFormat32bppPARGB,
                               reinterpret_cast<BYTE*>(big.data()));
        Gdiplus::Graphics graphics(&canvas);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        const auto scaled = [factor](int value) { return static_cast<Gdiplus::REAL>(value * factor); };
        const Gdiplus::RectF box(scaled(kMargin), scaled(kMargin), scaled(width - 2 * kMargin),
                                 scaled(height - 2 * kMargin));
        Gdiplus::SolidBrush all(OpaqueColor(colorAll_));
        graphics.FillEllipse(&all, box);
        Gdiplus::SolidBrush part(OpaqueColor(colorPercent_));
        // GDI+ counts angles clockwise from 3 o'clock, so 270 is 12 o'clock. One percent is 3.6
        // degrees: 25 sweeps 90 degrees and ends at 3 o'clock.
        graphics.FillPie(&part, box, 270.0f, percent_ * 3.6f);
    }
    auto* pixels = static_cast<UINT32*>(bits);
    const UINT32 samples = static_cast<UINT32>(factor * factor);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            UINT32 sum[4] = {};
            for (int sy = 0; sy < factor; ++sy) {
                const UINT32* row = &big[static_cast<size_t>(y * factor + sy) * bigWidth + x * factor];
                for (int sx = 0; sx < factor; ++sx) {
                    for (int channel = 0; channel < 4; ++channel)
                        sum[channel] += (row[sx] >> (8 * channel)) & 0xFF;
                }
            }
            UINT32 pixel = 0;
            // Adding half the sample count rounds to nearest. With factor 4 and 8 of 16 samples
            // opaque, alpha is (2040 + 8) / 16 = 128. Plain averaging is right because the colours
            // are premultiplied: transparent samples do not darken the edge.
            for (int channel = 0; channel < 4; ++channel)
                pixel |= ((sum[channel] + samples / 2) / samples) << (8 * channel);
            pixels[static_cast<size_t>(y) * width + x] = pixel;
        }
    }
    // The pixels were written directly to the bitmap's memory, so pending GDI work is completed
    // before GDI uses the bitmap.
    GdiFlush();
    drawing::MemoryDC source(hdc);
    if (!source.get()) return;
    drawing::SelectIn select(source.get(), surface.get());
    const int alpha = GetAlpha();
    // Alpha is limited before the cast, since a BYTE would turn 256 into 0. AC_SRC_ALPHA expects
    // premultiplied pixels and combines their alpha with this constant one.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha)), AC_SRC_ALPHA};
    AlphaBlend(hdc, 0, 0, width, height, source.get(), 0, 0, width, height, blend);
}
