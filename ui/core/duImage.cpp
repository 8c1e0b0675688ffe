/*
 * Decodes pictures into frames of 32-bit premultiplied pixels and derives other pictures from
 * them: gray or scaled copies, shifted colours, icons. The loaders for XML, files and memory end
 * in LoadFromStream, which empties the image and then adds frames that share one size, width_ by
 * height_. Cached drawings are tied to contentId_, so a change of the first frame has to pass
 * through ContentChanged, which the writable getters reach through Exposed. Colour shifting needs
 * PrepareHLS before AdjustHLS, and every shift is computed from that kept table, so shifts do not
 * add up.
 */
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <string>

#include "DrawingCache.h"
#include "GdiplusSession.h"
#include "LibraryServices.h"
#include "SkinDiagnostics.h"
#include "SkinAttributes.h"
#include "duResManager.h"
#include "duResource.h"

namespace {

// Copies are named with a random text of 100 characters drawn from digits and letters.
constexpr int kRandomNameLength = 100;
constexpr wchar_t kNameAlphabet[] = L"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::wstring RandomName() {
    static std::mt19937 generator{std::random_device{}()};
    // Both bounds are included: the alphabet has 10 + 26 + 26 = 62 characters, so 61 is the last
    // one and the closing null is never picked. Changing the alphabet means changing this range.
    std::uniform_int_distribution<int> pick(0, 61);
    std::wstring name(kRandomNameLength, L'0');
    for (wchar_t& c : name)
        c = kNameAlphabet[pick(generator)];
    return name;
}

// GDI+ frame delays (tag 0x5100) are in hundredths of a second.
constexpr PROPID kFrameDelayTag = 0x5100;
constexpr int kDelayUnitMs = 10;

// Premultiplies a straight-alpha pixel (blue, green, red, alpha).
DWORD Premultiply(DWORD pixel) {
    DWORD alpha = pixel >> 24;
    if (alpha == 255) return pixel;
    // Adding 127 rounds to the nearest value: channel 200 at alpha 128 gives (25600 + 127) / 255 =
    // 100. At alpha 0 every channel becomes 0.
    auto scale = [alpha](DWORD channel) { return (channel * alpha + 127) / 255; };
    return (alpha << 24) | (scale((pixel >> 16) & 0xFF) << 16) | (scale((pixel >> 8) & 0xFF) << 8) |
           scale(pixel & 0xFF);
}

// Classic integer RGB/HLS conversion on a 0..255 scale.
constexpr int kHlsMax = 255;
constexpr int kRgbMax = 255;
// This is 170, the hue of pure blue. It has no effect while saturation is 0, but a gray whose
// saturation AdjustHLS raises without a hue shift turns bluish.
constexpr int kUndefinedHue = kHlsMax * 2 / 3;

// Takes channels of 0..255 and rounds in integers throughout. For red 200, green 100, blue 50 the
// lightness is (250 * 255 + 255) / 510 = 125, the saturation (150 * 255 + 125) / 250 = 153, and
// the hue 42 - 28 = 14.
void RgbToHls(int red, int green, int blue, int* hue, int* lightness, int* saturation) {
    int high = std::max({red, green, blue});
    int low = std::min({red, green, blue});
    *lightness = ((high + low) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    // Equal channels have no hue, and going on would divide by high - low, which is 0.
    if (high == low) {
        *saturation = 0;
        *hue = kUndefinedHue;
        return;
    }
    // Saturation is measured against the widest spread possible at this lightness: high + low in
    // the dark half, the distance to white in the light half. Neither divisor can be 0 here,
    // because high is above low.
    if (*lightness <= kHlsMax / 2) {
        *saturation = ((high - low) * kHlsMax + (high + low) / 2) / (high + low);
    } else {
        *saturation = ((high - low) * kHlsMax + (2 * kRgbMax - high - low) / 2) / (2 * kRgbMax - high - low);
    }
    // Each delta is how far a channel lies below the highest one, scaled to 0..42, a sixth of the
    // hue circle.
    int redDelta = ((high - red) * (kHlsMax / 6) + (high - low) / 2) / (high - low);
    int greenDelta = ((high - green) * (kHlsMax / 6) + (high - low) / 2) / (high - low);
    int blueDelta = ((high - blue) * (kHlsMax / 6) + (high - low) / 2) / (high - low);
    int h;
    // The highest channel sets the starting point, red 0, green 85 or blue 170, and the other two
    // channels move the hue to either side of it.
    if (red == high) {
        h = blueDelta - greenDelta;
    } else if (green == high) {
        h = kHlsMax / 3 + redDelta - blueDelta;
    } else {
        h = 2 * kHlsMax / 3 + greenDelta - redDelta;
    }
    // Reds that lean to blue come out negative: 250, 0, 100 gives 25 - 42 = -17, which wraps to
    // 238.
    if (h < 0) h += kHlsMax;
    if (h > kHlsMax) h -= kHlsMax;
    *hue = h;
}

// Gives one channel from its place on the hue circle: it climbs from n1 to n2 over the first
// sixth, stays at n2 up to the half, falls back until two thirds and then rests at n1. One wrap
// each way is enough, as HlsToRgb passes a hue of 0..255 moved by at most 85.
int HueToRgb(int n1, int n2, int hue) {
    if (hue < 0) hue += kHlsMax;
    if (hue > kHlsMax) hue -= kHlsMax;
    if (hue < kHlsMax / 6) return n1 + ((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6);
    if (hue < kHlsMax / 2) return n2;
    if (hue < kHlsMax * 2 / 3) return n1 + ((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
    return n1;
}

BYTE ClampByte(int value) {
    return static_cast<BYTE>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// Reverses RgbToHls up to rounding. Hue 14, lightness 125 and saturation 153 give magic2 = 200 and
// magic1 = 50; red is looked up at 99 (200), green at 14 (100) and blue at -71, wrapped to 184
// (50).
void HlsToRgb(int hue, int lightness, int saturation, int* red, int* green, int* blue) {
    if (saturation == 0) {
        *red = *green = *blue = lightness * kRgbMax / kHlsMax;
        return;
    }
    // magic2 is the level of the strongest channel; magic1 mirrors it on the other side of the
    // lightness.
    int magic2 = lightness <= kHlsMax / 2 ? (lightness * (kHlsMax + saturation) + kHlsMax / 2) / kHlsMax
                                          : lightness + saturation - (lightness * saturation + kHlsMax / 2) / kHlsMax;
    int magic1 = 2 * lightness - magic2;
    *red = (HueToRgb(magic1, magic2, hue + kHlsMax / 3) * kRgbMax + kHlsMax / 2) / kHlsMax;
    *green = (HueToRgb(magic1, magic2, hue) * kRgbMax + kHlsMax / 2) / kHlsMax;
    *blue = (HueToRgb(magic1, magic2, hue - kHlsMax / 3) * kRgbMax + kHlsMax / 2) / kHlsMax;
}

// Reads the current frame of `bitmap` as premultiplied pixels into `bits` (width * 4 per row).
bool CopyFramePixels(Gdiplus::Bitmap& bitmap, void* bits, int width, int height) {
    Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData locked = {};
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &locked) == Gdiplus::Ok) {
        for (int y = 0; y < height; ++y) {
            // Rows are copied one at a time because GDI+ chooses the stride: it can be wider than
            // width * 4, or negative for rows stored bottom-up.
            const BYTE* from = static_cast<const BYTE*>(locked.Scan0) + static_cast<ptrdiff_t>(y) * locked.Stride;
            std::copy(from, from + width * 4, static_cast<BYTE*>(bits) + static_cast<ptrdiff_t>(y) * width * 4);
        }
        bitmap.UnlockBits(&locked);
        return true;
    }
    // Formats that cannot be locked are drawn instead.
    Gdiplus::Bitmap target(width, height, width * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits));
    Gdiplus::Graphics graphics(&target);
    // SourceCopy replaces what is in `bits` instead of blending over it, so transparent pixels
    // arrive with their own alpha.
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    return graphics.DrawImage(&bitmap, 0, 0, width, height) == Gdiplus::Ok;
}

// Content ids are never reused, so a copy kept under an old id can never be taken for a new one.
unsigned long long NextContentId() {
    static std::atomic<unsigned long long> next{1};
    // The atomic step keeps ids distinct even when images are created on several threads.
    return next.fetch_add(1);
}

}  // namespace

duImage::duImage(duResManager* manager) : duResBase(manager), contentId_(NextContentId()) {}

duImage::~duImage() {
    // The id dies with the image, so copies still cached under it could never be asked for again.
    drawing::PictureCache().ForgetOwner(contentId_);
}

void duImage::ContentChanged() {
    // The old id has to be forgotten before it is replaced; afterwards nothing would lead to the
    // copies stored under it.
    drawing::PictureCache().ForgetOwner(contentId_);
    contentId_ = NextContentId();
}

// Read access for drawing: unlike GetBits it leaves the content id alone, so cached copies stay
// usable. Null while there is no frame.
const DWORD* duImage::DrawingPixels() const {
    return frames_.empty() ? nullptr : static_cast<const DWORD*>(frames_[0].bits);
}

HBITMAP duImage::DrawingBitmap() const {
    return frames_.empty() ? nullptr : frames_[0].bitmap.get();
}

void duImage::Clear() {
    ContentChanged();
    exposed_ = false;  // the frames handed out go with it
    frames_.clear();
    // A table left over from the old pixels would make PrepareHLS believe that it is ready for the
    // next picture.
    hls_.clear();
    width_ = height_ = 0;
}

// width_ and height_ must be set before this call, as they size the bitmap. Callers fill the
// returned frame before they add another one. On null nothing has been added.
duImage::Frame* duImage::AddFrame(int delay) {
    Frame frame;
    frame.bitmap.reset(drawing::CreateDib32(width_, height_, &frame.bits));
    if (!frame.bitmap) return nullptr;
    frame.delay = delay;
    frames_.push_back(std::move(frame));
    return &frames_.back();
}

BOOL duImage::LoadFromXml(TiXmlElement* element) {
    if (!element) return FALSE;
    // The name is stored before anything is opened, because the opening and both messages below
    // read it from value_.
    SetValue(skin::ReadText(element, "value").c_str());
    BOOL loaded = FALSE;
    duResManager* manager = GetResManager();
    duWindowManager* owner = manager ? manager->Owner() : nullptr;
    HGLOBAL block = nullptr;
    IStream* stream = nullptr;
    // Once OpenFile has succeeded, CloseFile follows whether or not decoding worked. Without a
    // manager, an owner or a name the image is emptied instead, so no earlier picture remains
    // under the new name.
    if (owner && value_[0] && owner->OpenFile(value_, &block, &stream)) {
        loaded = LoadFromStream(stream);
        owner->CloseFile(block, stream);
    } else {
        Clear();
    }
    if (!loaded) {
        DuTrace(L"failed to loading image[%s]\n", value_);
        skindiag::Report(element, std::wstring(L"image \"") + GetName() + L"\": the picture \"" + value_ +
                                      (value_[0] ? L"\" cannot be read or decoded" : L"\" is not named (value)"));
    }
    return loaded;
}

BOOL duImage::CreateEmpty(int width, int height) {
    // A bad size is refused before Clear, so the present picture survives it.
    if (width <= 0 || height <= 0) return FALSE;
    Clear();
    width_ = width;
    height_ = height;
    if (!AddFrame(0)) {
        Clear();
        return FALSE;
    }
    return TRUE;
}

BOOL duImage::LoadFromFile(LPCWSTR path) {
    if (!path || !*path) return FALSE;
    win32::unique_handle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return FALSE;
    LARGE_INTEGER size = {};
    std::string bytes;
    // The size must fit the int that LoadFromMemory takes, hence the upper bound; an empty file
    // counts as unreadable.
    bool read = GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 && size.QuadPart < 0x7FFFFFFF;
    if (read) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        // A short read is a failure too, so a partly read file never reaches the decoder.
        read = ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size();
    }
    // The file is closed before decoding, which works on the bytes in memory.
    file.reset();
    return read ? LoadFromMemory(bytes.data(), static_cast<int>(bytes.size())) : FALSE;
}

BOOL duImage::LoadFromMemory(const void* bytes, int size) {
    if (!bytes || size <= 0) return FALSE;
    // CreateStreamOnHGlobal needs a movable block. As the bytes are copied into it, the caller's
    // buffer is not needed by the stream.
    win32::unique_hglobal block(GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size)));
    if (!block) return FALSE;
    {
        const win32::global_lock lock(block.get());
        if (!lock.bytes()) return FALSE;
        std::copy(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + size, lock.bytes());
    }
    win32::com_ptr<IStream> stream;
    // TRUE passes the block to the stream, but only on success; until then `block` still owns it
    // and frees it on the early return.
    if (FAILED(CreateStreamOnHGlobal(block.get(), TRUE, stream.put()))) return FALSE;
    // The stream frees the block when released.
    (void)block.release();
    return LoadFromStream(stream.get());
}

BOOL duImage::LoadFromStream(IStream* stream) {
    // Emptying comes first, so each failure below leaves an empty image and not the previous
    // picture.
    Clear();
    if (!stream || !EnsureGdiplus()) return FALSE;
    BOOL loaded = FALSE;
    {
        // GDI+ may go on reading from the stream as long as the picture exists, so the stream has
        // to outlive this block.
        Gdiplus::Bitmap picture(stream);
        if (picture.GetLastStatus() != Gdiplus::Ok) return FALSE;
        const int width = static_cast<int>(picture.GetWidth());
        const int height = static_cast<int>(picture.GetHeight());
        if (width <= 0 || height <= 0) return FALSE;
        width_ = width;
        height_ = height;

        // Frames of the first frame dimension; animated pictures are then walked in time.
        UINT frameCount = 1;
        if (UINT dimensions = picture.GetFrameDimensionsCount()) {
            std::vector<GUID> list(dimensions);
            // If the list cannot be read, the count stays 1 and the picture is loaded as a still
            // one.
            if (picture.GetFrameDimensionsList(list.data(), dimensions) == Gdiplus::Ok) {
                frameCount = std::max<UINT>(picture.GetFrameCount(&list[0]), 1);
            }
        }

        loaded = TRUE;
        if (frameCount < 2) {
            Frame* frame = AddFrame(0);
            loaded = frame && CopyFramePixels(picture, frame->bits, width, height);
        } else {
            // Frames without a delay in the picture's properties keep 0.
            std::vector<int> delays(frameCount, 0);
            if (UINT size = picture.GetPropertyItemSize(kFrameDelayTag)) {
                std::vector<BYTE> buffer(size);
                auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
                if (picture.GetPropertyItem(kFrameDelayTag, size, item) == Gdiplus::Ok && item->value) {
                    const auto* values = static_cast<const LONG*>(item->value);
                    // Bounded by both the stored values and the frames, so neither array is
                    // overrun when the picture's data disagree.
                    size_t count = std::min<size_t>(item->length / sizeof(LONG), frameCount);
                    // A stored delay of 10 becomes 100 milliseconds.
                    for (size_t i = 0; i < count; ++i)
                        delays[i] = values[i] * kDelayUnitMs;
                }
            }
            for (UINT i = 0; i < frameCount && loaded; ++i) {
                Frame* frame = AddFrame(delays[i]);
                // The frame has to be selected before the copy, since CopyFramePixels reads
                // whichever one is active. One failing frame ends the loop and drops the whole
                // picture below.
                loaded = frame && picture.SelectActiveFrame(&Gdiplus::FrameDimensionTime, i) == Gdiplus::Ok &&
                         CopyFramePixels(picture, frame->bits, width, height);
            }
        }
    }
    if (!loaded) Clear();
    // Decoding leaves large buffers behind; give the pages back.
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
    return loaded;
}

// The first frame's pixels or bitmap leave the image writable: what was copied from them may be
// stale from now on.
void duImage::Exposed() {
    ContentChanged();
    exposed_ = true;
}

// Every call drops the cached drawings and takes a new content id, even if the caller only reads;
// DrawingPixels is the way to read without that cost.
void* duImage::GetBits() {
    if (frames_.empty()) return nullptr;
    Exposed();
    return frames_[0].bits;
}

HBITMAP duImage::GetHBitmap() {
    if (frames_.empty()) return nullptr;
    Exposed();
    return frames_[0].bitmap.get();
}

HBITMAP duImage::GetFrameBitmap(int index) {
    if (index < 0 || index >= GetFrameCount()) return nullptr;
    // Only frame 0 needs this, as DrawingPixels and DrawingBitmap hand out no other frame.
    if (index == 0) Exposed();
    return frames_[index].bitmap.get();
}

void* duImage::GetFrameBits(int index) {
    if (index < 0 || index >= GetFrameCount()) return nullptr;
    if (index == 0) Exposed();
    return frames_[index].bits;
}

int duImage::GetFrameDelay(int index) {
    return index >= 0 && index < GetFrameCount() ? frames_[index].delay : 0;
}

// Builds the table that AdjustHLS works from: three bytes for each pixel of the first frame, in
// the order hue, saturation, lightness.
BOOL duImage::PrepareHLS() {
    if (!DrawingPixels()) return FALSE;
    // An existing table is kept even after AdjustHLS has rewritten the pixels, so that it goes on
    // describing the colours from before the shifts.
    if (!hls_.empty()) return TRUE;
    // GDI may still hold batched drawing for this bitmap; it must be finished before the pixels
    // are read directly.
    GdiFlush();
    const size_t count = static_cast<size_t>(width_) * height_;
    const auto* pixels = DrawingPixels();
    hls_.resize(count * 3);
    for (size_t i = 0; i < count; ++i) {
        DWORD pixel = pixels[i];
        int alpha = static_cast<int>(pixel >> 24);
        int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
        // The pixels are premultiplied: work on the straight colour.
        if (alpha > 0 && alpha < 255) {
            // Divides the alpha out with rounding: a stored 100 at alpha 128 gives (25500 + 64) /
            // 128 = 199. The limit of 255 catches a channel larger than its alpha.
            red = std::min(255, (red * 255 + alpha / 2) / alpha);
            green = std::min(255, (green * 255 + alpha / 2) / alpha);
            blue = std::min(255, (blue * 255 + alpha / 2) / alpha);
        }
        int hue, lightness, saturation;
        RgbToHls(red, green, blue, &hue, &lightness, &saturation);
        // The stored order differs from the argument order of RgbToHls and HlsToRgb, where
        // lightness comes before saturation.
        hls_[i * 3] = ClampByte(hue);
        hls_[i * 3 + 1] = ClampByte(saturation);
        hls_[i * 3 + 2] = ClampByte(lightness);
    }
    return TRUE;
}

// Shifts the first frame's colours by the given amounts, counted from the table and not from the
// present pixels; three zeros therefore bring the prepared colours back, up to rounding. Returns
// FALSE until PrepareHLS has filled the table.
BOOL duImage::AdjustHLS(int hue, int saturation, int lightness) {
    if (hls_.empty() || !GetBits()) return FALSE;
    GdiFlush();
    const size_t count = static_cast<size_t>(width_) * height_;
    auto* pixels = static_cast<DWORD*>(GetBits());
    for (size_t i = 0; i < count; ++i) {
        // Hue is an angle: keep it on the circle.
        int h = (hls_[i * 3] + hue) % (kHlsMax + 1);
        // The remainder keeps its sign in C++: 10 - 30 gives -20, which becomes 236, while 250 +
        // 20 has already wrapped to 14.
        if (h < 0) h += kHlsMax + 1;
        // Saturation and lightness stop at 0 and 255 instead of wrapping as the hue does.
        int s = ClampByte(hls_[i * 3 + 1] + saturation);
        int l = ClampByte(hls_[i * 3 + 2] + lightness);
        int red, green, blue;
        HlsToRgb(h, l, s, &red, &green, &blue);
        // The table holds no alpha, so it comes from the pixel itself; Premultiply leaves it
        // unchanged, which lets the next adjustment read it again.
        DWORD alpha = pixels[i] & 0xFF000000;
        DWORD pixel = alpha | (DWORD{ClampByte(red)} << 16) | (DWORD{ClampByte(green)} << 8) | ClampByte(blue);
        pixels[i] = Premultiply(pixel);
    }
    // GetBits renewed the id before the pixels were written; renewing it once more discards
    // anything cached from them in between.
    ContentChanged();
    return TRUE;
}

void duImage::SetValue(LPCWSTR value) {
    skin::CopyText(value_, value);
}

// Gives a blank image of the asked size, not this image's pixels; the callers fill it. With a
// manager the copy is created through it under the random name, otherwise it stands alone. Null
// when either step fails.
duImage* duImage::NewCopy(int width, int height) {
    std::wstring name = RandomName();
    duResManager* manager = GetResManager();
    du_ptr<duImage> copy;
    if (manager) {
        copy.reset(static_cast<duImage*>(manager->CreateResObj(name.c_str(), DURES_IMAGE)));
    } else {
        copy.reset(new duImage(nullptr));
        copy->SetName(name.c_str());
    }
    if (!copy || !copy->CreateEmpty(width, height)) return nullptr;
    return copy.release();
}

duImage* duImage::CreateGrayCopy() {
    if (!DrawingPixels()) return nullptr;
    duImage* copy = NewCopy(width_, height_);
    if (!copy) return nullptr;
    GdiFlush();
    const size_t count = static_cast<size_t>(width_) * height_;
    const auto* from = DrawingPixels();
    auto* to = static_cast<DWORD*>(copy->GetBits());
    for (size_t i = 0; i < count; ++i) {
        DWORD pixel = from[i];
        // The weights add up to 1024, so the shift by 10 divides by their sum and white stays 255;
        // 200, 100, 50 gives 127150 >> 10 = 124. A weighted mean of premultiplied channels does
        // not exceed alpha, so the result is still premultiplied.
        DWORD level = (((pixel >> 16) & 0xFF) * 306 + ((pixel >> 8) & 0xFF) * 601 + (pixel & 0xFF) * 117) >> 10;
        to[i] = (pixel & 0xFF000000) | (level << 16) | (level << 8) | level;
    }
    return copy;
}

// Stretches the first frame to exactly the given size; the proportions are the caller's concern.
duImage* duImage::CreateScaledCopy(int width, int height) {
    if (width <= 0 || height <= 0 || !DrawingPixels() || !EnsureGdiplus()) return nullptr;
    du_ptr<duImage> copy(NewCopy(width, height));
    if (!copy) return nullptr;
    GdiFlush();
    {
        // Both sides are premultiplied, so the pixels are wrapped as such (no second premultiply).
        Gdiplus::Bitmap source(width_, height_, width_ * 4, PixelFormat32bppPARGB,
                               reinterpret_cast<BYTE*>(const_cast<DWORD*>(DrawingPixels())));
        Gdiplus::Bitmap target(width, height, width * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(copy->GetBits()));
        Gdiplus::Graphics graphics(&target);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
        // Edge pixels are mirrored so the border does not fade into transparency.
        Gdiplus::ImageAttributes attributes;
        attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
        if (graphics.DrawImage(&source, Gdiplus::Rect(0, 0, width, height), 0, 0, width_, height_, Gdiplus::UnitPixel,
                               &attributes) != Gdiplus::Ok) {
            return nullptr;
        }
    }
    return copy.release();
}

BOOL duImage::LoadFromIcon(HICON icon) {
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info)) return FALSE;
    // GetIconInfo creates both bitmaps for the caller, so they are owned here at once and every
    // return deletes them.
    drawing::UniqueBitmap color(info.hbmColor);
    drawing::UniqueBitmap mask(info.hbmMask);
    BITMAP shape = {};
    // A black-and-white icon has no colour bitmap and is refused here, before CreateEmpty could
    // drop the present picture.
    if (!color || !GetObjectW(color.get(), sizeof(shape), &shape) || !CreateEmpty(shape.bmWidth, shape.bmHeight)) {
        return FALSE;
    }
    const int width = shape.bmWidth, height = shape.bmHeight;
    BITMAPINFO request = {};
    request.bmiHeader.biSize = sizeof(request.bmiHeader);
    request.bmiHeader.biWidth = width;
    // A negative height asks for rows from the top down, the order in which the frames are filled.
    request.bmiHeader.biHeight = -height;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    drawing::ScreenDC screen;
    if (!GetDIBits(screen.get(), color.get(), 0, height, pixels.data(), &request, DIB_RGB_COLORS)) {
        Clear();
        return FALSE;
    }
    // Icons without an alpha channel take their transparency from the mask (set bits are clear).
    bool hasAlpha = std::any_of(pixels.begin(), pixels.end(), [](DWORD p) { return (p >> 24) != 0; });
    if (!hasAlpha) {
        std::vector<DWORD> maskPixels(pixels.size());
        BITMAP maskShape = {};
        // The mask is read in the same 32-bit layout as the colours, so one index serves both and
        // a set bit shows up as a non-zero colour.
        bool maskRead = mask && GetObjectW(mask.get(), sizeof(maskShape), &maskShape) && maskShape.bmWidth == width &&
                        maskShape.bmHeight >= height &&
                        GetDIBits(screen.get(), mask.get(), 0, height, maskPixels.data(), &request, DIB_RGB_COLORS);
        for (size_t i = 0; i < pixels.size(); ++i) {
            bool transparent = maskRead && (maskPixels[i] & 0x00FFFFFF) != 0;
            // When the mask cannot be read, every pixel becomes opaque, because alpha 0 throughout
            // would make the whole icon invisible.
            pixels[i] = transparent ? 0 : (pixels[i] | 0xFF000000);
        }
    }
    // Icon pixels carry straight alpha; ours are premultiplied.
    auto* bits = static_cast<DWORD*>(GetBits());
    std::transform(pixels.begin(), pixels.end(), bits, Premultiply);
    return TRUE;
}
