// What the UI benchmarks share: a microsecond clock, the owner of a loaded skin, and the
// reference surface whose BitBlt the painting figures are measured against.
#pragma once

#include <tesselui/TesselUI.h>

#include <memory>

namespace bench {

inline double NowMicroseconds() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1e6 / frequency;
}

struct StyleReleaser {
    void operator()(duWindowManager* style) const { ReleaseStyle(style); }
};
using StylePtr = std::unique_ptr<duWindowManager, StyleReleaser>;

// A 32-bit top-down DIB section of opaque noise in a memory DC: the source of the reference copy.
class Surface {
public:
    Surface(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bits) {
            auto* pixels = static_cast<DWORD*>(bits);
            for (int i = 0; i < width * height; ++i)
                pixels[i] = 0xFF000000 | static_cast<DWORD>(i * 2654435761u >> 8);
        }
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~Surface() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace bench
