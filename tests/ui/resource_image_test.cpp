// Pictures and cursors: decoding from the skin, animated frames, failures, and the picture
// operations (empty, gray, scaled, icon, colour shift).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw_fixture.h"

using drawtest::Skin;
using drawtest::TraceCapture;

namespace {

// Builds small pictures, icons and a cursor file byte by byte, loads them as image and cursor
// resources, and compares the resulting pixels, frames and handles with values worked out by hand.
// Some tests write a file into the skin's directory and name it in a theme. Others create an
// unlisted resource and feed it memory, a path or an icon directly. Pixels are read through
// PixelOf as 0xAARRGGBB values with the colour already multiplied by alpha. Resources fetched with
// Get stay with the skin, while those made by CreateResObj or a copy call are held in a du_ptr.
constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kGreen = 0xFF00FF00;
constexpr DWORD kBlue = 0xFF0000FF;

// Packs GIF LZW codes of `bits` bits each, low bits first.
std::string PackCodes(const std::vector<int>& codes, int bits) {
    std::string out;
    unsigned buffer = 0;
    int used = 0;
    for (int code : codes) {
        // The new code goes above the bits still waiting. The loop below leaves fewer than 8 of
        // them, so with 3-bit codes the buffer never holds more than 10 bits.
        buffer |= static_cast<unsigned>(code) << used;
        used += bits;
        while (used >= 8) {
            out.push_back(static_cast<char>(buffer & 0xFF));
            buffer >>= 8;
            used -= 8;
        }
    }
    // The last partial byte is padded with zero bits. The codes 4,1,1,4,1,1,5 at 3 bits each make
    // 21 bits and come out as 4C 98 14, the last byte holding only 5 real bits.
    if (used > 0) out.push_back(static_cast<char>(buffer & 0xFF));
    return out;
}

// An animated 2x2 GIF: frame i is filled with palette colour i (red, green, blue, ...) and waits
// delays[i] hundredths of a second.
std::string AnimatedGif(const std::vector<int>& delays) {
    // The frames share one palette of four entries, so at most four delays give valid colour
    // indexes. Index 4 would collide with the clear code.
    std::string gif = "GIF89a";
    // The explicit lengths here and below are required: the literals contain zero bytes, and
    // without a length the string would stop at the first one.
    gif += std::string("\x02\x00\x02\x00\xF1\x00\x00", 7);  // 2x2, global table of 4 colours
    gif += std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00", 12);
    gif += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop forever
    for (size_t i = 0; i < delays.size(); ++i) {
        gif += std::string("\x21\xF9\x04\x00", 4);
        // The delay is stored low byte first in two bytes: 300 becomes 2C 01.
        gif.push_back(static_cast<char>(delays[i] & 0xFF));
        gif.push_back(static_cast<char>(delays[i] >> 8));
        gif += std::string("\x00\x00", 2);
        gif += std::string("\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00", 10);  // whole image, no local table
        // A minimum code size of 2 makes 4 the clear code, 5 the end code and 3 bits the first
        // code width, which is the width passed to PackCodes below.
        gif.push_back('\x02');                                               // minimum code size
        // Clear code 4 before every two pixels keeps every code 3 bits wide; 5 ends the data.
        int c = static_cast<int>(i);
        // Seven codes of 3 bits fill 3 bytes, so the length always fits the single size byte that
        // precedes the data.
        std::string data = PackCodes({4, c, c, 4, c, c, 5}, 3);
        gif.push_back(static_cast<char>(data.size()));
        gif += data;
        // An empty block closes this frame's pixel data; without it a decoder would take the next
        // frame's header for more data.
        gif.push_back('\x00');
    }
    gif.push_back('\x3B');
    return gif;
}

// A 32x32 monochrome cursor file: hot spot (3, 4), black square in a transparent field.
std::string CursorFile() {
    std::string file("\x00\x00\x02\x00\x01\x00", 6);  // cursor directory with one image
    // Header 40, two palette entries 8, then colour and mask planes of 128 each: 32 pixels at one
    // bit are 4 bytes a row, times 32 rows. The total is 304.
    const int imageSize = 40 + 8 + 128 + 128;
    // In a cursor entry the last two 16-bit fields hold the hot spot, here 3 and 4, which the
    // cursor test reads back.
    file += std::string("\x20\x20\x00\x00\x03\x00\x04\x00", 8);
    file += std::string(reinterpret_cast<const char*>(&imageSize), 4);
    // 22 is the 6-byte directory plus this one 16-byte entry, so the image must follow at once.
    file += std::string("\x16\x00\x00\x00", 4);  // image at offset 22
    BITMAPINFOHEADER header = {};
    header.biSize = 40;
    header.biWidth = 32;
    // The height counts the colour plane and the mask together, so a 32-row cursor states 64.
    header.biHeight = 64;
    header.biPlanes = 1;
    header.biBitCount = 1;
    file += std::string(reinterpret_cast<const char*>(&header), sizeof(header));
    file += std::string("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8);
    file += std::string(128, '\x00');  // colour: black
    std::string mask(128, '\xFF');     // mask: transparent, except an 8x8 square
    // Each mask row is 4 bytes, and clearing its first byte makes the leftmost 8 pixels opaque.
    // Rows are stored bottom up, so the square sits in the lower left corner.
    for (int row = 0; row < 8; ++row)
        mask[row * 4] = '\x00';
    file += mask;
    return file;
}

int CountFiles(const std::wstring& pattern) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    // No match is reported as INVALID_HANDLE_VALUE, not null, and counts as zero files.
    if (find == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    // FindFirstFileW has already delivered the first match, so it is counted before the next one
    // is asked for.
    do {
        ++count;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return count;
}

DWORD PixelOf(duImage* image, int x, int y, int frame = 0) {
    // GDI may batch drawing calls, so they are flushed before the bitmap memory is read directly.
    GdiFlush();
    // Rows run top down with no padding: in a picture 2 wide, pixel (1,1) is element 3. The frame
    // must exist, as the pointer is not checked.
    return static_cast<const DWORD*>(image->GetFrameBits(frame))[y * image->GetWidth() + x];
}

TEST(ImageResourceTest, PngDecodesToPremultipliedPixels) {
    Skin skin;
    // Left column opaque red, right column half-transparent blue, bottom row fully transparent.
    ASSERT_TRUE(drawtest::WritePng(skin.dir / L"pic.png", 2, 3, [](int x, int y) -> DWORD {
        if (y == 2) return 0x00FFFFFF;
        return x == 0 ? kRed : 0x800000FF;
    }));
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme><dsimage><image name="pic" value="pic.png"/></dsimage></theme>)xml"));
    auto* image = skin.Get<duImage>(L"pic", DURES_IMAGE);
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->GetValue(), L"pic.png");
    ASSERT_EQ(image->GetWidth(), 2);
    ASSERT_EQ(image->GetHeight(), 3);
    EXPECT_EQ(image->GetFrameCount(), 1);
    // Frame 0 and the plain accessors must give the same bitmap and the same memory.
    EXPECT_EQ(image->GetFrameBitmap(0), image->GetHBitmap());
    EXPECT_EQ(image->GetFrameBits(0), image->GetBits());
    EXPECT_EQ(PixelOf(image, 0, 0), kRed);
    // Blue 255 at alpha 128 is stored as 255 * 128 / 255 = 128, hence 0x80 in both the alpha and
    // blue bytes.
    EXPECT_EQ(PixelOf(image, 1, 1), 0x80000080u);
    // Only alpha is compared, so the test does not depend on the colour kept under a fully
    // transparent pixel.
    EXPECT_EQ(PixelOf(image, 0, 2) >> 24, 0u);
    EXPECT_EQ(skin.owner->openFiles, 0);

    DIBSECTION section = {};
    // GetObjectW fills a whole DIBSECTION only for a DIB section; for another bitmap it returns
    // the smaller BITMAP size, and this check fails.
    ASSERT_EQ(GetObjectW(image->GetHBitmap(), sizeof(section), &section), int{sizeof(section)});
    EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
}

TEST(ImageResourceTest, AnimatedGifKeepsEveryFrameAndItsDelay) {
    Skin skin;
    ASSERT_TRUE(WriteBytes(skin.dir / L"anim.gif", AnimatedGif({10, 20, 30})));
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme><dsimage><image name="anim" value="anim.gif"/></dsimage></theme>)xml"));
    auto* image = skin.Get<duImage>(L"anim", DURES_IMAGE);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetFrameCount(), 3);
    const DWORD colours[] = {kRed, kGreen, kBlue};
    for (int i = 0; i < 3; ++i) {
        // The file counts in hundredths of a second and the image reports milliseconds: 10, 20, 30
        // become 100, 200, 300.
        EXPECT_EQ(image->GetFrameDelay(i), (i + 1) * 100);
        ASSERT_NE(image->GetFrameBitmap(i), nullptr);
        EXPECT_EQ(PixelOf(image, 1, 1, i), colours[i]) << "frame " << i;
    }
    EXPECT_EQ(image->GetHBitmap(), image->GetFrameBitmap(0));
    // The nearest indexes outside the valid range 0..2 must give null or zero.
    for (int bad : {-1, 3}) {
        EXPECT_EQ(image->GetFrameBitmap(bad), nullptr);
        EXPECT_EQ(image->GetFrameBits(bad), nullptr);
        EXPECT_EQ(image->GetFrameDelay(bad), 0);
    }
}

// Missing and undecodable pictures leave an empty image in the table and say so.
TEST(ImageResourceTest, BadPicturesGiveEmptyImages) {
    Skin skin;
    ASSERT_TRUE(WriteBytes(skin.dir / L"junk.png", "this is not a picture"));
    // The capture has to exist before the theme loads, because the failure lines are written
    // during loading.
    TraceCapture trace;
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme><dsimage>
        <image name="missing" value="nothere.png"/><image name="junk" value="junk.png"/><image name="novalue"/>
      </dsimage></theme>)xml"));
    for (const wchar_t* name : {L"missing", L"junk", L"novalue"}) {
        auto* image = skin.Get<duImage>(name, DURES_IMAGE);
        // The entry exists even though loading failed, so callers must test the bits or the
        // bitmap, not just the resource pointer.
        ASSERT_NE(image, nullptr) << name;
        EXPECT_EQ(image->GetBits(), nullptr);
        EXPECT_EQ(image->GetHBitmap(), nullptr);
        EXPECT_EQ(image->GetWidth(), 0);
        EXPECT_EQ(image->GetFrameCount(), 0);
        EXPECT_EQ(image->CreateGrayCopy(), nullptr);
        EXPECT_EQ(image->CreateScaledCopy(4, 4), nullptr);
        EXPECT_FALSE(image->PrepareHLS());
    }
    // The message quotes the value attribute, not the resource name.
    EXPECT_TRUE(trace.Contains(L"failed to loading image[nothere.png]\n"));
    EXPECT_TRUE(trace.Contains(L"failed to loading image[junk.png]\n"));
    EXPECT_EQ(skin.owner->openFiles, 0);
}

TEST(ImageResourceTest, LoadingFromMemoryAndFiles) {
    Skin skin;
    // The resource is not entered in any table, so the du_ptr is its only owner.
    du_ptr<duImage> image(static_cast<duImage*>(skin.resources->CreateResObj(L"m", DURES_IMAGE)));
    std::string gif = AnimatedGif({5});
    EXPECT_FALSE(image->LoadFromMemory(gif.data(), 0));
    EXPECT_FALSE(image->LoadFromMemory(nullptr, 10));
    ASSERT_TRUE(image->LoadFromMemory(gif.data(), static_cast<int>(gif.size())));
    EXPECT_EQ(image->GetWidth(), 2);
    EXPECT_EQ(PixelOf(image.get(), 0, 0), kRed);
    // A failed load empties the image.
    EXPECT_FALSE(image->LoadFromMemory("xx", 2));
    EXPECT_EQ(image->GetBits(), nullptr);

    ASSERT_TRUE(WriteBytes(skin.dir / L"one.gif", gif));
    EXPECT_TRUE(image->LoadFromFile((skin.dir / L"one.gif").c_str()));
    EXPECT_EQ(image->GetHeight(), 2);
    EXPECT_FALSE(image->LoadFromFile((skin.dir / L"none.gif").c_str()));
    EXPECT_FALSE(image->LoadFromStream(nullptr));
}

TEST(ImageResourceTest, CreateEmptyNeedsAPositiveSize) {
    Skin skin;
    du_ptr<duImage> image(static_cast<duImage*>(skin.resources->CreateResObj(L"e", DURES_IMAGE)));
    for (auto size : {std::make_pair(0, 5), std::make_pair(5, 0), std::make_pair(-1, 5)}) {
        EXPECT_FALSE(image->CreateEmpty(size.first, size.second));
    }
    ASSERT_TRUE(image->CreateEmpty(3, 2));
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 2);
    // The last pixel, element 1 * 3 + 2 = 5, is checked: a new image starts fully transparent.
    EXPECT_EQ(PixelOf(image.get(), 2, 1), 0u);
}

TEST(ImageResourceTest, GrayCopyKeepsAlpha) {
    Skin skin;
    ASSERT_TRUE(drawtest::WritePng(skin.dir / L"c.png", 3, 1, [](int x, int) -> DWORD {
        return x == 0 ? kRed : (x == 1 ? 0xFFFFFFFF : 0x8000FF00);
    }));
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme><dsimage><image name="c" value="c.png"/></dsimage></theme>)xml"));
    auto* image = skin.Get<duImage>(L"c", DURES_IMAGE);
    du_ptr<duImage> gray(image->CreateGrayCopy());
    ASSERT_NE(gray, nullptr);
    // The copy gets a name of its own, 100 characters long, rather than the source's.
    EXPECT_EQ(wcslen(gray->GetName()), 100u);
    EXPECT_EQ(skin.resources->GetResObj(gray->GetName(), DURES_IMAGE), nullptr);  // not added
    EXPECT_EQ(gray->GetWidth(), 3);
    EXPECT_EQ(PixelOf(gray.get(), 0, 0), 0xFF4C4C4Cu);  // 255 * 306 >> 10 = 76
    EXPECT_EQ(PixelOf(gray.get(), 1, 0), 0xFFFFFFFFu);  // the weights add up to 1024
    // Premultiplied green 128 of alpha 128: 128 * 601 >> 10 = 75.
    EXPECT_EQ(PixelOf(gray.get(), 2, 0), 0x804B4B4Bu);
    // The source is untouched.
    EXPECT_EQ(PixelOf(image, 0, 0), kRed);
}

TEST(ImageResourceTest, ScaledCopy) {
    Skin skin;
    du_ptr<duImage> image(static_cast<duImage*>(skin.resources->CreateResObj(L"s", DURES_IMAGE)));
    ASSERT_TRUE(image->CreateEmpty(4, 4));
    // Anything GDI still has pending on the bitmap must finish before the pixels are written
    // directly.
    GdiFlush();
    auto* bits = static_cast<DWORD*>(image->GetBits());
    for (int i = 0; i < 16; ++i)
        bits[i] = kBlue;
    EXPECT_EQ(image->CreateScaledCopy(0, 4), nullptr);
    EXPECT_EQ(image->CreateScaledCopy(4, -1), nullptr);
    du_ptr<duImage> bigger(image->CreateScaledCopy(10, 6));
    ASSERT_NE(bigger, nullptr);
    EXPECT_EQ(bigger->GetWidth(), 10);
    EXPECT_EQ(bigger->GetHeight(), 6);
    EXPECT_EQ(wcslen(bigger->GetName()), 100u);
    // A uniform opaque picture stays uniform and opaque, edges included.
    for (auto [x, y] : {std::make_pair(0, 0), std::make_pair(5, 3), std::make_pair(9, 5)}) {
        // Both corners and the middle are sampled. Mixing in transparent pixels from outside the
        // picture would lower alpha at the corners; the colour limits leave room for rounding.
        DWORD pixel = PixelOf(bigger.get(), x, y);
        EXPECT_EQ(pixel >> 24, 0xFFu) << x << "," << y;
        EXPECT_GE(pixel & 0xFF, 0xF0u) << x << "," << y;
        EXPECT_LE((pixel >> 16) & 0xFF, 0x0Fu) << x << "," << y;
    }
}

TEST(ImageResourceTest, IconKeepsItsAlpha) {
    // A 4x4 icon: opaque red left half, transparent right half.
    DWORD pixels[16];
    for (int i = 0; i < 16; ++i)
        pixels[i] = (i % 4) < 2 ? kRed : 0x00000000;
    HBITMAP color = CreateBitmap(4, 4, 1, 32, pixels);
    // An all-zero mask marks every pixel opaque, so the transparent right half can come only from
    // the alpha in the colour bitmap.
    BYTE maskBits[16] = {};
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, maskBits);
    ICONINFO info = {TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so these can be deleted before the icon is used.
    DeleteObject(color);
    DeleteObject(mask);
    ASSERT_NE(icon, nullptr);

    Skin skin;
    du_ptr<duImage> image(static_cast<duImage*>(skin.resources->CreateResObj(L"i", DURES_IMAGE)));
    EXPECT_FALSE(image->LoadFromIcon(nullptr));
    ASSERT_TRUE(image->LoadFromIcon(icon));
    // The icon is destroyed before the pixels are read, so the image must hold its own copy.
    DestroyIcon(icon);
    EXPECT_EQ(image->GetWidth(), 4);
    EXPECT_EQ(image->GetHeight(), 4);
    EXPECT_EQ(PixelOf(image.get(), 0, 1), kRed);
    EXPECT_EQ(PixelOf(image.get(), 3, 1) >> 24, 0u);
}

TEST(ImageResourceTest, ColourShift) {
    Skin skin;
    du_ptr<duImage> image(static_cast<duImage*>(skin.resources->CreateResObj(L"h", DURES_IMAGE)));
    ASSERT_TRUE(image->CreateEmpty(3, 1));
    GdiFlush();
    auto* bits = static_cast<DWORD*>(image->GetBits());
    bits[0] = kRed;
    bits[1] = 0xFF808080;
    bits[2] = 0x80800000;  // half-transparent red, premultiplied

    EXPECT_FALSE(image->AdjustHLS(0, 0, 0));  // needs PrepareHLS first
    ASSERT_TRUE(image->PrepareHLS());

    // The integer conversion on a 0..255 scale may be one step off a channel.
    auto withinOneStep = [](DWORD actual, DWORD expected) {
        // Alpha is compared with the same tolerance as the colours: 0x7F passes for 0x80, but 0x7E
        // does not.
        for (int shift = 0; shift < 32; shift += 8) {
            int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
            if (a - e > 1 || e - a > 1) return false;
        }
        return true;
    };
    struct Case {
        int hue, saturation, lightness;
        DWORD red, gray, halfRed;
    };
    // Each row starts from the picture as prepared, not from the previous row's result: after the
    // white row, removing saturation still expects gray. Pure red has lightness of about 128, so
    // it turns into 0x808080, and at alpha 128 that is premultiplied to about 64, or 0x40.
    const Case cases[] = {
        {0, 0, 0, kRed, 0xFF808080, 0x80800000},           // no shift gives the picture back
        {85, 0, 0, kGreen, 0xFF808080, 0x80008000},        // a third of the circle: red becomes green
        {0, 0, 255, 0xFFFFFFFF, 0xFFFFFFFF, 0x80808080},   // full lightness: white, alpha kept
        {0, -255, 0, 0xFF808080, 0xFF808080, 0x80404040},  // no saturation: gray
    };
    for (const Case& c : cases) {
        // The pointer taken before PrepareHLS is read again after every shift, so the change must
        // be made in the same buffer.
        ASSERT_TRUE(image->AdjustHLS(c.hue, c.saturation, c.lightness));
        GdiFlush();
        EXPECT_PRED2(withinOneStep, bits[0], c.red) << c.hue << "," << c.saturation << "," << c.lightness;
        EXPECT_PRED2(withinOneStep, bits[1], c.gray) << c.hue << "," << c.saturation << "," << c.lightness;
        EXPECT_PRED2(withinOneStep, bits[2], c.halfRed) << c.hue << "," << c.saturation << "," << c.lightness;
    }
}

TEST(CursorResourceTest, LoadsThroughATemporaryFileThatIsRemoved) {
    Skin skin;
    ASSERT_TRUE(WriteBytes(skin.dir / L"hand.cur", CursorFile()));
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW returns a path ending in a backslash, so the pattern is appended directly.
    const std::wstring pattern = std::wstring(temp) + L"CUR*.tmp";
    // Matching files may already be there, so the test compares counts before and after instead of
    // expecting zero.
    const int before = CountFiles(pattern);

    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme><dscursor>
        <cursor name="hand" value="hand.cur"/><cursor name="gone" value="gone.cur"/>
      </dscursor></theme>)xml"));
    auto* hand = skin.Get<duCursor>(L"hand", DURES_CURSOR);
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(hand->GetHCursor(), nullptr);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(hand->GetHCursor(), &info));
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 4u);
    // GetIconInfo hands over new bitmaps that the caller must delete. A monochrome cursor has no
    // colour bitmap, hence the null checks.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    EXPECT_EQ(CountFiles(pattern), before);

    // A cursor whose file is missing still has an entry, so the lookup can be dereferenced and
    // only the handle is null.
    EXPECT_EQ(skin.Get<duCursor>(L"gone", DURES_CURSOR)->GetHCursor(), nullptr);
    EXPECT_FALSE(hand->LoadFromMemory("x", 0));
    EXPECT_FALSE(hand->LoadFromMemory(nullptr, 4));
    EXPECT_EQ(skin.owner->openFiles, 0);
}

}  // namespace
