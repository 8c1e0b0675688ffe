// A picture decoded from a PNG resource into a 32-bit DIB section, drawn with AlphaBlend.
#pragma once

#include <windows.h>

#include <win32/Owners.h>

namespace bugreport {

class AlphaImage {
public:
    AlphaImage() = default;
    AlphaImage(const AlphaImage&) = delete;
    AlphaImage& operator=(const AlphaImage&) = delete;

    // Decodes resource id of the given type from module through a memory stream. False (and an
    // empty image) when the resource is missing or not a picture.
    bool LoadFromResource(HMODULE module, UINT id, const wchar_t* type);

    bool IsNull() const { return !bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // 32 when the picture has an alpha channel, else 24.
    int bitsPerPixel() const { return hasAlpha_ ? 32 : 24; }
    bool hasAlpha() const { return hasAlpha_; }

    // Multiplies the three colour bytes of every pixel by its alpha (colour * alpha / 255, the
    // fraction dropped), as AlphaBlend expects of per-pixel alpha. Only for 32-bit pictures.
    void Premultiply();

    // Blends the picture at (x, y) with its own size: source over, constant alpha 255, per-pixel
    // alpha when the picture has an alpha channel.
    void Draw(HDC dc, int x, int y) const;

private:
    win32::unique_hbitmap bitmap_;
    BYTE* bits_ = nullptr;  // top-down rows of width_ BGRA pixels, owned by bitmap_
    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = false;
};

}  // namespace bugreport
