// Drawing straight into the pixels of a 32-bit surface against the GDI way: the same seeded random
// items are drawn both ways onto the same random background (viewport origins, clips and both row
// orders included) and every pixel must agree. Also: a picture changed after a scaled draw is not
// drawn from a stale copy, and the picture cache stays within its budget.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/DrawingCache.h"
#include "core/DrawingDirect.h"
#include "core/DrawingPrimitives.h"
#include "draw_fixture.h"

using drawtest::Canvas;
using drawtest::Skin;

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

// Restores direct drawing whatever a test does.
class DirectDrawingTest : public ::testing::Test {
protected:
    void TearDown() override { drawing::SetDirectDrawing(true); }
};

// How a device context is set up before an item is drawn into it.
struct DcSetup {
    bool topDown = true;
    POINT viewport = {};
    POINT window = {};
    int clipKind = 0;  // 0 none, 1 one rectangle, 2 two rectangles (a complex region)
    RECT clip = {};
    RECT clip2 = {};
};

void Apply(HDC dc, const DcSetup& setup) {
    SetViewportOrgEx(dc, setup.viewport.x, setup.viewport.y, nullptr);
    SetWindowOrgEx(dc, setup.window.x, setup.window.y, nullptr);
    if (setup.clipKind == 0) return;
    HRGN region = CreateRectRgnIndirect(&setup.clip);
    if (setup.clipKind == 2) {
        HRGN second = CreateRectRgnIndirect(&setup.clip2);
        CombineRgn(region, region, second, RGN_OR);
        DeleteObject(second);
    }
    SelectClipRgn(dc, region);
    DeleteObject(region);
}

// Draws `draw` into two surfaces with the same background and setup, the GDI way and directly,
// and reports the first pixel that differs.
template <class Draw>
void ExpectSamePixels(std::mt19937 random, const DcSetup& setup, const std::string& what, Draw draw,
                      bool oneColour = false) {
    Canvas gdi(kWidth, kHeight, 0, setup.topDown);
    Canvas direct(kWidth, kHeight, 0, setup.topDown);
    for (size_t i = 0; i < gdi.size(); ++i) {
        if (oneColour && i > 0) {
            gdi.bits()[i] = direct.bits()[i] = gdi.bits()[0];
            continue;
        }
        // Mostly valid premultiplied pixels, some opaque, some transparent black.
        DWORD alpha = random() % 4 == 0 ? 255 : (random() % 4 == 0 ? 0 : random() % 256);
        DWORD pixel = alpha << 24;
        for (int shift = 0; shift < 24; shift += 8)
            pixel |= (alpha ? random() % (alpha + 1) : 0) << shift;
        gdi.bits()[i] = direct.bits()[i] = pixel;
    }
    Apply(gdi.dc(), setup);
    Apply(direct.dc(), setup);
    drawing::SetDirectDrawing(false);
    draw(gdi.dc());
    drawing::SetDirectDrawing(true);
    draw(direct.dc());
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (gdi.At(x, y) != direct.At(x, y)) {
                ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex << direct.At(x, y)
                              << " drawn directly, " << gdi.At(x, y) << " by GDI";
                return;
            }
        }
    }
}

int Between(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

DcSetup RandomSetup(std::mt19937& random) {
    DcSetup setup;
    setup.topDown = random() % 4 != 0;
    if (random() % 2) setup.viewport = POINT{Between(random, -20, 40), Between(random, -20, 30)};
    if (random() % 4 == 0) setup.window = POINT{Between(random, -10, 10), Between(random, -10, 10)};
    setup.clipKind = Between(random, 0, 2);
    auto rect = [&random] {
        const int left = Between(random, -10, kWidth), top = Between(random, -10, kHeight);
        return RECT{left, top, left + Between(random, 0, kWidth), top + Between(random, 0, kHeight)};
    };
    setup.clip = rect();
    setup.clip2 = rect();
    return setup;
}

std::string Describe(const DcSetup& setup) {
    return "setup (top-down " + std::to_string(setup.topDown) + ", viewport " + std::to_string(setup.viewport.x) + "," +
           std::to_string(setup.viewport.y) + ", window " + std::to_string(setup.window.x) + "," +
           std::to_string(setup.window.y) + ", clip kind " + std::to_string(setup.clipKind) + " " +
           std::to_string(setup.clip.left) + "," + std::to_string(setup.clip.top) + "," +
           std::to_string(setup.clip.right) + "," + std::to_string(setup.clip.bottom) + ")";
}

// Pictures with random pixels: properly premultiplied ones through a PNG, and one written raw,
// whose colour channels may exceed its alpha.
class DirectPictureTest : public DirectDrawingTest {
protected:
    void SetUp() override {
        std::mt19937 random(7);
        const struct {
            const wchar_t* file;
            int width, height;
        } pictures[] = {{L"a.png", 21, 15}, {L"b.png", 7, 9}, {L"c.png", 1, 1}, {L"d.png", 40, 3}};
        for (const auto& picture : pictures) {
            ASSERT_TRUE(drawtest::WritePng(skin.dir / picture.file, picture.width, picture.height, [&](int, int) {
                const DWORD alpha = random() % 3 == 0 ? 255 : random() % 256;
                return (alpha << 24) | (random() & 0xFFFFFF);
            }));
        }
        ASSERT_TRUE(skin.LoadTheme(R"xml(<theme><dsimage>
            <image name="a" value="a.png"/><image name="b" value="b.png"/>
            <image name="c" value="c.png"/><image name="d" value="d.png"/>
          </dsimage></theme>)xml"));
        raw.reset(static_cast<duImage*>(skin.resources->CreateResObj(L"raw", DURES_IMAGE)));
        ASSERT_TRUE(raw && raw->CreateEmpty(13, 11));
        auto* bits = static_cast<DWORD*>(raw->GetBits());
        for (int i = 0; i < 13 * 11; ++i)
            bits[i] = random();
        for (const wchar_t* name : {L"a", L"b", L"c", L"d"})
            images.push_back(skin.Get<duImage>(name, DURES_IMAGE));
        images.push_back(raw.get());
        for (duImage* image : images)
            ASSERT_NE(image, nullptr);
    }

    Skin skin;
    du_ptr<duImage> raw;
    std::vector<duImage*> images;
};

TEST_F(DirectPictureTest, RandomPaintModesMatchTheGdiWay) {
    std::mt19937 random(20261217);
    const wchar_t* modes[] = {L"normal",      L"stretch",        L"tile",    L"stretchvert",
                              L"stretchhorz", L"stretchpartall", L"Stretch", L"center"};
    for (int round = 0; round < 400; ++round) {
        duImage* image = images[random() % images.size()];
        const wchar_t* mode = modes[random() % std::size(modes)];
        const int w = image->GetWidth(), h = image->GetHeight();
        RECT target = {Between(random, -8, 60), Between(random, -8, 40), 0, 0};
        target.right = target.left + Between(random, -2, 70);
        target.bottom = target.top + Between(random, -2, 50);
        // Mostly the whole picture; sometimes a selection, now and then reaching outside it.
        RECT source = {0, 0, w, h};
        if (random() % 3 == 0) {
            source.left = Between(random, -1, w - 1);
            source.top = Between(random, -1, h - 1);
            source.right = source.left + Between(random, 0, w + 1 - source.left);
            source.bottom = source.top + Between(random, 0, h + 1 - source.top);
        }
        DuPaintParts parts;
        parts.left = Between(random, random() % 8 ? 0 : -1, w / 2 + 1);
        parts.right = Between(random, 0, w / 2 + 1);
        parts.top = Between(random, random() % 8 ? 0 : -1, h / 2 + 1);
        parts.bottom = Between(random, 0, h / 2 + 1);
        const int alphas[] = {255, 255, 128, 1, 254, 300, Between(random, 2, 253)};
        const int alpha = alphas[random() % std::size(alphas)];
        const DcSetup setup = RandomSetup(random);
        ExpectSamePixels(std::mt19937(random()), setup, "round " + std::to_string(round) + " " + Describe(setup),
                         [&](HDC dc) { DuDrawImageMode(dc, image, target, source, mode, parts, alpha); });
        if (HasFailure()) return;
    }
}

TEST_F(DirectPictureTest, RandomBlendsAndFillsMatchTheGdiWay) {
    std::mt19937 random(4242);
    for (int round = 0; round < 200; ++round) {
        duImage* image = images[random() % images.size()];
        const RECT target = {Between(random, -5, 50), Between(random, -5, 30), Between(random, 0, 100),
                             Between(random, 0, 70)};
        const RECT source = {Between(random, -1, 3), Between(random, -1, 3), Between(random, 1, image->GetWidth() + 1),
                             Between(random, 1, image->GetHeight() + 1)};
        const int alpha = Between(random, -10, 300);
        const COLORREF color = random() & 0xFFFFFF;
        const DcSetup setup = RandomSetup(random);
        ExpectSamePixels(std::mt19937(random()), setup, "round " + std::to_string(round) + " " + Describe(setup),
                         [&](HDC dc) {
                             DuBlendImage(dc, image, target, source, alpha);
                             static_cast<void>(drawing::FillSolidAlpha(dc, target, color, alpha));
                         });
        if (HasFailure()) return;
    }
}

// A cached scaled copy must not outlive the pixels it was made from.
TEST_F(DirectPictureTest, ChangedPicturesAreNotDrawnFromStaleCopies) {
    const RECT target = {0, 0, 50, 40};
    const RECT source = {0, 0, raw->GetWidth(), raw->GetHeight()};
    const DuPaintParts parts;
    Canvas first(kWidth, kHeight);
    DuDrawImageMode(first.dc(), raw.get(), target, source, L"stretch", parts, 255);

    const struct {
        const char* how;
        std::function<void()> change;
    } changes[] = {
        {"written through GetBits", [&] { static_cast<DWORD*>(raw->GetBits())[0] = 0xFF00FF00; }},
        {"colour shift", [&] { ASSERT_TRUE(raw->PrepareHLS() && raw->AdjustHLS(90, 0, 0)); }},
        {"new content", [&] { ASSERT_TRUE(raw->CreateEmpty(raw->GetWidth(), raw->GetHeight())); }},
    };
    for (const auto& change : changes) {
        change.change();
        ExpectSamePixels(std::mt19937(1), DcSetup{}, change.how,
                         [&](HDC dc) { DuDrawImageMode(dc, raw.get(), target, source, L"stretch", parts, 255); });
    }
}

// A pointer to the pixels kept by the caller may be written through at any time: after it was handed
// out, nothing made from the picture is kept.
TEST_F(DirectPictureTest, APictureWrittenThroughAKeptPointerIsNotDrawnFromACopy) {
    const RECT target = {0, 0, 50, 40};
    const RECT source = {0, 0, raw->GetWidth(), raw->GetHeight()};
    auto* kept = static_cast<DWORD*>(raw->GetBits());
    Canvas first(kWidth, kHeight);
    DuDrawImageMode(first.dc(), raw.get(), target, source, L"stretch", DuPaintParts{}, 255);
    for (int i = 0; i < raw->GetWidth() * raw->GetHeight(); ++i)
        kept[i] = 0xFF00FF00;
    ExpectSamePixels(std::mt19937(2), DcSetup{}, "after writing through the kept pointer",
                     [&](HDC dc) { DuDrawImageMode(dc, raw.get(), target, source, L"stretch", DuPaintParts{}, 255); });
}

// One large scaled item is drawn without pushing the small kept ones out.
TEST_F(DirectPictureTest, ALargeScaledItemLeavesTheSmallCopiesKept) {
    drawing::PixelCache& cache = drawing::PictureCache();
    cache.Clear();
    Canvas surface(kWidth, kHeight);
    const RECT source = {0, 0, images[0]->GetWidth(), images[0]->GetHeight()};
    for (int size = 10; size < 50; ++size) {
        const RECT target = {0, 0, size, size / 2 + 5};
        DuDrawImageMode(surface.dc(), images[0], target, source, L"stretch", DuPaintParts{}, 255);
    }
    const size_t small = cache.count();
    ASSERT_GE(small, 40u);
    const RECT background = {0, 0, 1280, 800};
    DuDrawImageMode(surface.dc(), images[0], background, source, L"stretch", DuPaintParts{}, 255);
    EXPECT_EQ(cache.count(), small);
}

// Rows are filled and copied in blocks of four pixels, the last block overlapping the one before;
// every length writes exactly its pixels, short rows and rows around the long-row switch included.
TEST(DirectRowTest, FillsAndCopiesWriteExactlyTheirPixels) {
    for (int count = 0; count <= 300; ++count) {
        std::vector<DWORD> row(count + 8, 0xDEADBEEF), source(count + 8);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = 0x01000000u * static_cast<DWORD>(i + 1) + static_cast<DWORD>(i);
        drawing::FillRow(row.data() + 4, count, 0xFF123456);
        for (int i = 0; i < count + 8; ++i)
            ASSERT_EQ(row[i], (i >= 4 && i < count + 4) ? 0xFF123456u : 0xDEADBEEFu) << count << " " << i;
        std::fill(row.begin(), row.end(), 0xDEADBEEF);
        drawing::CopyRow(row.data() + 4, source.data() + 2, count);
        for (int i = 0; i < count + 8; ++i)
            ASSERT_EQ(row[i], (i >= 4 && i < count + 4) ? source[i - 2] : 0xDEADBEEFu) << count << " " << i;
    }
}

// The row order of a bottom-up section cannot be told from a draw clipped to its middle row (an odd
// height stores that row at the same place either way); what the next draw finds must still be right.
TEST_F(DirectDrawingTest, AMiddleRowDrawTellsNothingOfTheRowOrder) {
    Canvas surface(4, 5, 0, false);
    IntersectClipRect(surface.dc(), 0, 2, 4, 3);
    ASSERT_TRUE(drawing::FillSolidAlpha(surface.dc(), RECT{0, 0, 4, 5}, RGB(255, 0, 0), 255));
    SelectClipRgn(surface.dc(), nullptr);
    static_cast<void>(drawing::FillSolidAlpha(surface.dc(), RECT{0, 0, 4, 1}, RGB(0, 0, 255), 255));
    EXPECT_EQ(surface.At(0, 0), 0xFF0000FFu);  // the top row, as seen from the top
    EXPECT_EQ(surface.At(0, 4), 0u);
    EXPECT_EQ(surface.At(0, 2), 0xFFFF0000u);
}

// A font GDI no longer knows: the text is drawn as GDI draws it (in the device context's font).
TEST_F(DirectDrawingTest, ATextWithAGoneFontIsDrawnTheGdiWay) {
    LOGFONTW description = {};
    description.lfHeight = 14;
    wcscpy(description.lfFaceName, L"Tahoma");
    HFONT gone = CreateFontIndirectW(&description);
    ASSERT_NE(gone, nullptr);
    DeleteObject(gone);
    ExpectSamePixels(std::mt19937(3), DcSetup{}, "a deleted font", [&](HDC dc) {
        DuDrawText32(dc, L"Hello", RECT{2, 2, 90, 30}, gone, RGB(255, 255, 255), DT_SINGLELINE);
    });
}

TEST_F(DirectPictureTest, ThePictureCacheStaysWithinItsBudget) {
    drawing::PixelCache& cache = drawing::PictureCache();
    Canvas surface(kWidth, kHeight);
    const RECT source = {0, 0, images[0]->GetWidth(), images[0]->GetHeight()};
    // Far more distinct scaled sizes than fit: the oldest go.
    for (int size = 1; size < 400; ++size) {
        const RECT target = {-size * 4, 0, kWidth, size};
        DuDrawImageMode(surface.dc(), images[0], target, source, L"stretch", DuPaintParts{}, 255);
        ASSERT_LE(cache.bytes(), cache.budget());
    }
    EXPECT_GT(cache.count(), 0u);
    // A picture that goes takes its copies with it.
    const size_t before = cache.count();
    skin.resources->DeleteResObj(L"a", DURES_IMAGE);
    EXPECT_LT(cache.count(), before);
}

// Texts in both ways: fonts, alignments, line modes, clips and backgrounds at random, a third of
// them over a background of one colour. Each item is drawn twice onto the same background, so the
// second direct draw comes from the text cache.
TEST_F(DirectDrawingTest, RandomTextsMatchTheGdiWay) {
    Skin skin;
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme><dsfont>
        <font name="big" height="20" weight="700" fontface="Tahoma"/>
        <font name="small" height="11" fontface="Tahoma" italic="true"/>
        <font name="cjk" height="16" fontface="微软雅黑"/></dsfont></theme>)xml"));
    const HFONT fonts[] = {nullptr, skin.Get<duFont>(L"big", DURES_FONT)->GetHFont(),
                           skin.Get<duFont>(L"small", DURES_FONT)->GetHFont(),
                           skin.Get<duFont>(L"cjk", DURES_FONT)->GetHFont()};
    const wchar_t* texts[] = {L"Wg", L"Hello world", L"aaa bbb ccc ddd eee", L"下载中 50%",
                              L"x",  L"a&b &&c",     L"one\ntwo lines",      L"  spaced  "};
    const UINT alignments[] = {0, DT_CENTER, DT_RIGHT};
    const UINT verticals[] = {0, DT_VCENTER, DT_BOTTOM};
    std::mt19937 random(99);
    for (int round = 0; round < 240; ++round) {
        const HFONT font = fonts[random() % std::size(fonts)];
        const wchar_t* text = texts[random() % std::size(texts)];
        const UINT format = alignments[random() % 3] | verticals[random() % 3] | (random() % 3 ? DT_SINGLELINE : 0);
        const COLORREF color = random() & 0xFFFFFF;
        RECT rect = {Between(random, -10, 50), Between(random, -10, 40), 0, 0};
        rect.right = rect.left + Between(random, 0, 90);
        rect.bottom = rect.top + Between(random, 0, 50);
        const DcSetup setup = RandomSetup(random);
        const unsigned background = random();
        const bool oneColour = random() % 3 == 0;
        for (int repeat = 0; repeat < 2; ++repeat) {
            ExpectSamePixels(
                std::mt19937(background), setup,
                "round " + std::to_string(round) + " draw " + std::to_string(repeat) + " " + Describe(setup),
                [&](HDC dc) { DuDrawText32(dc, text, rect, font, color, format); }, oneColour);
        }
        if (HasFailure()) return;
    }
}

// Kept sizes answer for their own font, text and line mode only: every combination, measured twice
// (the second time from the cache), gives what DrawText measures on the screen.
TEST_F(DirectDrawingTest, KeptTextSizesMatchAFreshMeasure) {
    Skin skin;
    ASSERT_TRUE(skin.LoadTheme(R"xml(<theme><dsfont>
        <font name="plain" height="14" fontface="Tahoma"/><font name="bold" height="14" weight="700" fontface="Tahoma"/>
        </dsfont></theme>)xml"));
    const HFONT fonts[] = {nullptr, skin.Get<duFont>(L"plain", DURES_FONT)->GetHFont(),
                           skin.Get<duFont>(L"bold", DURES_FONT)->GetHFont()};
    const wchar_t* texts[] = {L"Wide words here", L"Wide words her", L"下载", L"a\nb"};
    HDC screen = GetDC(nullptr);
    for (int pass = 0; pass < 2; ++pass) {
        for (HFONT font : fonts) {
            for (const wchar_t* text : texts) {
                for (bool singleLine : {true, false}) {
                    SIZE size = {};
                    ASSERT_TRUE(DuMeasureText(font, text, singleLine, &size));
                    HGDIOBJ previous =
                        SelectObject(screen, font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
                    RECT measured = {};
                    DrawTextW(screen, text, -1, &measured, DT_CALCRECT | (singleLine ? DT_SINGLELINE : DT_WORDBREAK));
                    SelectObject(screen, previous);
                    EXPECT_EQ(size.cx, measured.right - measured.left) << pass << " " << font << " " << singleLine;
                    EXPECT_EQ(size.cy, measured.bottom - measured.top) << pass << " " << font << " " << singleLine;
                }
            }
        }
    }
    ReleaseDC(nullptr, screen);
}

// A text that changes adds its own entries and leaves the others alone; many texts stay within
// the budget, the least recently used going first.
TEST_F(DirectDrawingTest, TheTextCacheKeepsEachTextApartWithinItsBudget) {
    drawing::PixelCache& cache = drawing::TextCache();
    cache.Clear();
    Canvas surface(kWidth, kHeight);
    auto draw = [&](const std::wstring& text, int top) {
        DuDrawText32(surface.dc(), text.c_str(), RECT{0, top, kWidth, top + 20}, nullptr, RGB(0, 0, 0), DT_SINGLELINE);
    };
    draw(L"first", 0);
    draw(L"second", 20);
    const size_t both = cache.count();
    ASSERT_GE(both, 2u);
    draw(L"first, changed", 0);
    const size_t changed = cache.count();
    EXPECT_GT(changed, both);
    // The second text's entries are still there: drawing it again adds none (black text on
    // transparent black leaves the pixels beneath it as they were).
    draw(L"second", 20);
    EXPECT_EQ(cache.count(), changed);

    for (int i = 0; i < 3000; ++i) {
        draw(L"label number " + std::to_wstring(i), 40);
        ASSERT_LE(cache.bytes(), cache.budget());
    }
    EXPECT_LT(cache.count(), 6000u);  // the oldest went
}

}  // namespace
