// The slider, the progress bar and the splitter driven through real window messages: the slider's
// jump, drag (with the capture outside the control), hover and vertical form, the limits of its
// position; the progress bar's pixels; the splitter's drag between its neighbours in each anchor mode,
// the minimum sizes, and hosts that delete controls while they are told of a move.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "controls/duSlider.h"

namespace {

using controltest::Canvas;
using controltest::ColorAt;
using controltest::ColorText;
using controltest::ControlTheme;
using controltest::ControlWindow;
using controltest::FillItem;
using controltest::kNormal;
using controltest::kOver;
using controltest::RectOf;
using skintest::Notification;
using skintest::RectText;

constexpr COLORREF kFore = RGB(0, 128, 0);
constexpr COLORREF kThumbNormal = RGB(0, 0, 128);
constexpr COLORREF kThumbOver = RGB(128, 128, 0);
constexpr COLORREF kThumbPress = RGB(128, 0, 128);
constexpr COLORREF kBar = RGB(0, 128, 128);

std::wstring RangeTheme() {
    // The fore part is painted in the slider's state, which a press makes `focus`.
    return ControlTheme(L"<style name=\"fore\">" + FillItem(L"all", kFore) + L"</style>" + L"<style name=\"thumb\">" +
                        FillItem(L"normal", kThumbNormal) + FillItem(L"over", kThumbOver) +
                        FillItem(L"press", kThumbPress) + L"</style>" + L"<style name=\"bar\">" +
                        FillItem(L"normal", kBar) + L"</style>");
}

// ---- slider

// "s": client (10,10)-(210,30), track 200 pixels for 0..100, at 25: the fore part ends at x 60 and
// the 10 x 16 thumb covers (55,12)-(65,28).
// "v": vertical, client (250,10)-(270,110), track 100 pixels for 0..10, at 5: the fore part ends at
// y 60 and the 16 x 10 thumb covers (252,55)-(268,65).
const wchar_t kSliders[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <slider name=\"s\" style=\"states\" thumbstyle=\"thumb\" forestyle=\"fore\" left=\"10\" top=\"10\""
    L"  width=\"200\" height=\"20\" maxpos=\"100\" pos=\"25\" thumbwidth=\"10\" thumbheight=\"16\"/>"
    L" <slider name=\"v\" style=\"states\" thumbstyle=\"thumb\" forestyle=\"fore\" vert=\"true\" left=\"250\""
    L"  top=\"10\" width=\"20\" height=\"100\" maxpos=\"10\" pos=\"5\" thumbwidth=\"16\" thumbheight=\"10\"/>"
    L"</duwindow>";

class SliderTest : public ::testing::Test {
protected:
    ControlWindow w{kSliders, RangeTheme()};
    duSlider* s = static_cast<duSlider*>(w[L"s"]);
    duSlider* v = static_cast<duSlider*>(w[L"v"]);

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        ASSERT_TRUE(s && v);
    }

    // The (position, maxpos) pairs of every DUM_SLIDERCHANGED so far.
    std::vector<std::pair<INT_PTR, INT_PTR>> Changes() const {
        std::vector<std::pair<INT_PTR, INT_PTR>> out;
        for (const Notification& n : w.Sent(DUM_SLIDERCHANGED))
            out.emplace_back(n.param1, n.param2);
        return out;
    }
    COLORREF Pixel(int x, int y) {
        Canvas canvas(300, 200);
        w.PaintInto(canvas);
        return ColorAt(canvas, x, y);
    }
};

using ChangeList = std::vector<std::pair<INT_PTR, INT_PTR>>;

TEST_F(SliderTest, StartsAtTheSkinPositionWithForeAndThumb) {
    EXPECT_STREQ(s->GetClassName(), L"duSlider");
    EXPECT_EQ(s->GetPos(), 25);
    EXPECT_EQ(RectText(s->ForeRect()), RectText({0, 0, 50, 20}));
    EXPECT_EQ(RectText(s->ThumbRect()), RectText({45, 2, 55, 18}));
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 10, 20), kFore);
    EXPECT_EQ(ColorAt(canvas, 54, 20), kFore);
    EXPECT_EQ(ColorAt(canvas, 55, 12), kThumbNormal);
    EXPECT_EQ(ColorAt(canvas, 64, 27), kThumbNormal);
    EXPECT_EQ(ColorAt(canvas, 57, 11), kFore);    // above the thumb, still the fore part
    EXPECT_EQ(ColorAt(canvas, 62, 11), kNormal);  // above the thumb, past the fore part
    EXPECT_EQ(ColorAt(canvas, 65, 20), kNormal);
    EXPECT_EQ(ColorAt(canvas, 209, 29), kNormal);
}

TEST_F(SliderTest, PressOnTheTrackJumpsThereWithoutDragging) {
    w.Move(150, 20);
    w.Down(150, 20);
    EXPECT_EQ(s->GetPos(), 70);
    EXPECT_FALSE(s->IsDragging());
    EXPECT_EQ(GetCapture(), nullptr);
    w.Move(180, 20);
    w.Up(180, 20);
    EXPECT_EQ(s->GetPos(), 70);
    EXPECT_EQ(Changes(), (ChangeList{{70, 100}}));
    // The fore part now ends at x 150 (local 140), the thumb covers (145,12)-(155,28), and the
    // press gave the slider the focus.
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 149, 11), kFore);
    EXPECT_EQ(ColorAt(canvas, 150, 11), controltest::kFocus);
    EXPECT_EQ(ColorAt(canvas, 150, 20), kThumbNormal);
    EXPECT_EQ(ColorAt(canvas, 156, 20), controltest::kFocus);
}

TEST_F(SliderTest, DragFollowsThePointerOutsideTheControlUntilTheRelease) {
    w.Move(60, 20);
    EXPECT_EQ(s->ThumbState(), static_cast<UINT>(DU_STATE_OVER));
    w.Down(60, 20);  // on the thumb, at its position: it stays, and the host hears where it is
    EXPECT_TRUE(s->IsDragging());
    EXPECT_EQ(s->ThumbState(), static_cast<UINT>(DU_STATE_PRESS));
    EXPECT_EQ(GetCapture(), w.hwnd());
    EXPECT_EQ(Pixel(60, 20), kThumbPress);
    EXPECT_EQ(Changes(), (ChangeList{{25, 100}}));

    w.Move(110, 20);
    EXPECT_EQ(s->GetPos(), 50);
    w.Move(260, 150);  // far right of and below the slider: the capture keeps the drag
    EXPECT_EQ(s->GetPos(), 100);
    EXPECT_EQ(s->ThumbPixel(), 200.0);
    EXPECT_EQ(RectText(s->ThumbRect()), RectText({190, 2, 200, 18}));  // kept inside the control
    w.Move(265, 150);  // still past the end: no move, the same position reported again
    w.Move(0, 150);
    EXPECT_EQ(s->GetPos(), 0);
    w.Move(35, 150);  // 25 of 200 pixels is 12.5: rounded up
    EXPECT_EQ(s->GetPos(), 13);
    w.Up(35, 150);
    EXPECT_FALSE(s->IsDragging());
    EXPECT_EQ(s->ThumbState(), static_cast<UINT>(DU_STATE_NORMAL));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Changes(), (ChangeList{{25, 100}, {50, 100}, {100, 100}, {100, 100}, {0, 100}, {13, 100}}));

    w.Move(120, 20);  // after the release moves only hover
    EXPECT_EQ(s->GetPos(), 13);
    EXPECT_EQ(Changes().size(), 6u);
}

TEST_F(SliderTest, ThumbShowsHoverAndLeavesToNormal) {
    w.Move(100, 20);
    EXPECT_EQ(Pixel(60, 20), kThumbNormal);
    w.Move(58, 14);
    EXPECT_EQ(Pixel(60, 20), kThumbOver);
    w.Move(100, 20);  // on the track, off the thumb
    EXPECT_EQ(Pixel(60, 20), kThumbNormal);
    w.Move(58, 14);
    w.Move(150, 150);  // out of the slider
    EXPECT_EQ(s->ThumbState(), static_cast<UINT>(DU_STATE_NORMAL));
    EXPECT_TRUE(Changes().empty());
}

TEST_F(SliderTest, VerticalSliderRunsFromTheTopDown) {
    EXPECT_EQ(v->GetPos(), 5);
    EXPECT_EQ(RectText(v->ForeRect()), RectText({0, 0, 20, 50}));
    EXPECT_EQ(RectText(v->ThumbRect()), RectText({2, 45, 18, 55}));
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 260, 40), kFore);
    EXPECT_EQ(ColorAt(canvas, 260, 60), kThumbNormal);
    EXPECT_EQ(ColorAt(canvas, 260, 80), kNormal);

    w.Move(260, 60);
    w.Down(260, 60);
    ASSERT_TRUE(v->IsDragging());
    w.Move(200, 90);  // only y counts
    EXPECT_EQ(v->GetPos(), 8);
    w.Move(200, 199);
    w.Up(200, 199);
    EXPECT_EQ(v->GetPos(), 10);
    EXPECT_EQ(Changes(), (ChangeList{{5, 10}, {8, 10}, {10, 10}}));
    EXPECT_EQ(Pixel(260, 100), kThumbNormal);  // the thumb sits at the bottom, (252,100)-(268,110)
    EXPECT_EQ(Pixel(260, 95), kFore);
}

TEST_F(SliderTest, SetPosKeepsThePositionInsideTheRange) {
    struct Case {
        int requested;
        int expected;
        LONG thumbLeft;
    };
    const Case cases[] = {
        {40, 40, 75},    {0, 0, 0},           {100, 100, 190}, {150, 100, 190},  // above the maximum: the maximum
        {-5, 0, 0},                                                              // below 0: 0
        {INT_MIN, 0, 0}, {INT_MAX, 100, 190},
    };
    for (const Case& c : cases) {
        s->SetPos(c.requested);
        EXPECT_EQ(s->GetPos(), c.expected) << c.requested;
        EXPECT_EQ(s->ThumbRect().left, c.thumbLeft) << c.requested;
    }
    EXPECT_TRUE(Changes().empty());  // the host's own moves are not reported back
}

TEST_F(SliderTest, SettersLayTheSliderOutAgain) {
    s->SetPos(50);
    s->SetMaxPos(-1);  // ignored
    EXPECT_EQ(s->GetMaxPos(), 100);
    s->SetMaxPos(40);  // the position 50 is past the new end: the thumb goes to the end
    EXPECT_EQ(s->GetPos(), 40);
    EXPECT_EQ(s->ThumbPixel(), 200.0);
    s->SetMaxPos(200);  // the position stays, the thumb moves back
    EXPECT_EQ(s->GetPos(), 40);
    EXPECT_EQ(s->ThumbPixel(), 40.0);
    s->SetThumbWidth(20);
    EXPECT_EQ(RectText(s->ThumbRect()), RectText({30, 2, 50, 18}));
    s->SetThumbHeight(10);
    EXPECT_EQ(RectText(s->ThumbRect()), RectText({30, 5, 50, 15}));
    s->SetVert(TRUE);  // the track is now the 20-pixel height
    EXPECT_EQ(s->TrackLength(), 20.0);
    EXPECT_EQ(s->GetPos(), 40);
    EXPECT_EQ(RectText(s->ForeRect()), RectText({0, 0, 200, 4}));
    EXPECT_EQ(RectText(s->ThumbRect()), RectText({90, 0, 110, 10}));
}

TEST_F(SliderTest, ResizeKeepsThePosition) {
    s->SetPosWidth(100);
    Plugin_Resize(s, nullptr);
    EXPECT_EQ(s->TrackLength(), 100.0);
    EXPECT_EQ(s->GetPos(), 25);
    EXPECT_EQ(RectText(s->ForeRect()), RectText({0, 0, 25, 20}));
}

// Sliders whose numbers could divide by zero or lay out nothing: each still answers plainly.
TEST(SliderEdgeTest, EmptyRangesAndMissingThumbsNeverBreak) {
    const wchar_t kEdges[] =
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <slider name=\"nomax\" style=\"states\" thumbstyle=\"thumb\" forestyle=\"fore\" left=\"0\" top=\"0\""
        L"  width=\"100\" height=\"20\" pos=\"5\" thumbwidth=\"10\" thumbheight=\"10\"/>"
        L" <slider name=\"flat\" style=\"states\" left=\"0\" top=\"40\" width=\"0\" height=\"20\" maxpos=\"10\""
        L"  pos=\"5\" thumbwidth=\"10\" thumbheight=\"10\"/>"
        L" <slider name=\"nothumb\" style=\"states\" thumbstyle=\"thumb\" forestyle=\"fore\" left=\"0\" top=\"80\""
        L"  width=\"100\" height=\"20\" maxpos=\"10\" pos=\"5\"/>"
        L" <slider name=\"past\" left=\"0\" top=\"120\" width=\"100\" height=\"20\" maxpos=\"10\" pos=\"15\""
        L"  thumbwidth=\"10\" thumbheight=\"10\"/>"
        L"</duwindow>";
    ControlWindow w{kEdges, RangeTheme()};
    ASSERT_TRUE(w.attached());
    auto* noMax = static_cast<duSlider*>(w[L"nomax"]);
    auto* flat = static_cast<duSlider*>(w[L"flat"]);
    auto* noThumb = static_cast<duSlider*>(w[L"nothumb"]);
    auto* past = static_cast<duSlider*>(w[L"past"]);
    ASSERT_TRUE(noMax && flat && noThumb && past);

    // maxpos 0: position 0 wherever the thumb goes.
    EXPECT_EQ(noMax->GetPos(), 0);
    w.Move(60, 10);
    w.Down(60, 10);
    w.Up(60, 10);
    EXPECT_EQ(noMax->GetPos(), 0);
    noMax->SetPos(3);
    EXPECT_EQ(noMax->GetPos(), 0);
    ASSERT_EQ(w.Sent(DUM_SLIDERCHANGED).size(), 1u);
    EXPECT_EQ(w.Sent(DUM_SLIDERCHANGED)[0].param1, 0);
    EXPECT_EQ(w.Sent(DUM_SLIDERCHANGED)[0].param2, 0);

    // No track: position 0, and setting one changes nothing visible.
    EXPECT_EQ(flat->TrackLength(), 0.0);
    EXPECT_EQ(flat->GetPos(), 0);
    flat->SetPos(7);
    EXPECT_EQ(flat->GetPos(), 0);

    // No thumb size: nothing is laid out or painted but the control's style, and clicks still move.
    const RECT thumb = noThumb->ThumbRect(), fore = noThumb->ForeRect();
    EXPECT_TRUE(IsRectEmpty(&thumb) && IsRectEmpty(&fore));
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 20, 90), kNormal);
    w.Move(90, 90);
    w.Down(90, 90);
    w.Up(90, 90);
    EXPECT_EQ(noThumb->GetPos(), 9);
    EXPECT_FALSE(noThumb->IsDragging());

    // A skin position past the maximum starts at the maximum.
    EXPECT_EQ(past->GetPos(), 10);
}

TEST(SliderHostTest, HostDeletingTheSliderDuringTheDragEndsIt) {
    ControlWindow w{kSliders, RangeTheme()};
    ASSERT_TRUE(w.attached());
    duPlugin* s = w[L"s"];
    ASSERT_NE(s, nullptr);
    w.host().answer = [](const Notification& n) -> LRESULT {
        if (n.code == DUM_SLIDERCHANGED) Plugin_Delete(n.plugin);
        return 0;
    };
    w.Move(60, 20);
    w.Down(60, 20);  // the press on the thumb is the first report: the host deletes the slider
    EXPECT_FALSE(Plugin_IsValid(s));
    w.Move(100, 20);
    w.Move(120, 20);
    w.Up(120, 20);
    EXPECT_EQ(w.Sent(DUM_SLIDERCHANGED).size(), 1u);
    EXPECT_EQ(w[L"s"], nullptr);
    Canvas canvas(300, 200);
    w.PaintInto(canvas);  // the window paints on without it
    EXPECT_EQ(ColorAt(canvas, 260, 80), kNormal);
}

// ---- progress bar

// Client (10,50)-(120,70) with 5-pixel side borders and 3-pixel top and bottom borders: the inner
// rectangle is (15,53)-(115,67), 100 pixels wide.
const wchar_t kProgress[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <progress name=\"p\" style=\"states\" progressstyle=\"bar\" left=\"10\" top=\"50\" width=\"110\""
    L"  height=\"20\" leftborder=\"5\" rightborder=\"5\" topborder=\"3\" bottomborder=\"3\" progresspos=\"30\"/>"
    L"</duwindow>";

TEST(ProgressTest, BarCoversItsShareOfTheInnerWidth) {
    ControlWindow w{kProgress, RangeTheme()};
    ASSERT_TRUE(w.attached());
    auto* p = static_cast<duProgress*>(w[L"p"]);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->GetClassName(), L"duProgress");
    EXPECT_FLOAT_EQ(p->GetProgressPos(), 30.0f);
    struct Case {
        float percent;
        int pixels;  // bar pixels from the inner left edge
    };
    const Case cases[] = {
        {30.0f, 30},
        {0.1f, 1},  // any progress shows at least one pixel
        {0.0f, 0},
        {-5.0f, 0},  // nothing, and less than nothing
        {99.9f, 99},
        {100.0f, 100},
        {150.0f, 100},  // past 100: full
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 100},
    };
    for (const Case& c : cases) {
        p->SetProgressPos(c.percent);
        Canvas canvas(300, 200);
        w.PaintInto(canvas);
        if (c.pixels > 0) {
            EXPECT_EQ(ColorAt(canvas, 15 + c.pixels - 1, 60), kBar) << c.percent;
        }
        if (c.pixels < 100) {
            EXPECT_EQ(ColorAt(canvas, 15 + c.pixels, 60), kNormal) << c.percent;
        }
        // The borders stay the control's own.
        EXPECT_EQ(ColorAt(canvas, 14, 60), kNormal) << c.percent;
        EXPECT_EQ(ColorAt(canvas, 15, 52), kNormal) << c.percent;
        EXPECT_EQ(ColorAt(canvas, 15, 67), kNormal) << c.percent;
        EXPECT_EQ(ColorAt(canvas, 115, 60), kNormal) << c.percent;
    }
}

TEST(ProgressTest, PaintsTheNormalStateWhateverTheMouseDoes) {
    ControlWindow w{kProgress, RangeTheme()};
    ASSERT_TRUE(w.attached());
    duPlugin* p = w[L"p"];
    ASSERT_NE(p, nullptr);
    w.Move(20, 60);
    w.Down(20, 60);
    p->SetState(DU_STATE_PRESS);
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 11, 51), kNormal);
    EXPECT_EQ(ColorAt(canvas, 20, 60), kBar);
    w.Up(20, 60);
}

TEST(ProgressTest, BordersThatLeaveNoRoomShowNoBar) {
    ControlWindow w{
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <progress name=\"p\" style=\"states\" progressstyle=\"bar\" left=\"10\" top=\"50\""
        L"  width=\"20\" height=\"20\" leftborder=\"12\" rightborder=\"12\" progresspos=\"150\"/>"
        L"</duwindow>",
        RangeTheme()};
    ASSERT_TRUE(w.attached());
    auto* p = static_cast<duProgress*>(w[L"p"]);
    ASSERT_NE(p, nullptr);
    const RECT bar = p->BarRect();
    EXPECT_TRUE(IsRectEmpty(&bar));
    Canvas canvas(300, 200);
    w.PaintInto(canvas);
    for (int x = 10; x < 30; ++x)
        EXPECT_EQ(ColorAt(canvas, x, 60), kNormal) << x;
}

// ---- splitter

// A 400 x 200 window: "one" at x 0..100, the 6-pixel splitter at 100..106, "two" at 106..400; the
// neighbours must keep 30 and 40 pixels.
const wchar_t kSplitter[] =
    L"firstpluginname=\"one\" secondpluginname=\"two\" firstminpixel=\"30\" secondminpixel=\"40\" left=\"100\""
    L" width=\"6\" top=\"0\" height=\"200\"";

std::wstring SplitterWindow(const std::wstring& one, const std::wstring& two,
                            const std::wstring& splitter = kSplitter) {
    return L"<duwindow name=\"main\" width=\"400\" height=\"200\">"
           L" <static name=\"one\" style=\"states\" top=\"0\" height=\"200\" " +
           one + L"/> <splitter name=\"split\" style=\"states\" " + splitter +
           L"/> <static name=\"two\" style=\"states\" top=\"0\" height=\"200\" " + two + L"/></duwindow>";
}

const wchar_t kFixedOne[] = L"left=\"0\" width=\"100\"";
const wchar_t kStretchedTwo[] = L"horzanchor=\"2\" left=\"106\" right=\"0\"";

struct SplitterWindowFixture {
    explicit SplitterWindowFixture(const std::wstring& xml) : w(xml, ControlTheme(), {}, 400, 200) {}
    ControlWindow w;
    duPlugin* one() { return w[L"one"]; }
    duPlugin* two() { return w[L"two"]; }
    duSplitter* split() { return static_cast<duSplitter*>(w[L"split"]); }
    // Press on the splitter at x 103, move to x, release there.
    void DragTo(int x, int y = 50) {
        w.Move(103, y);
        w.Down(103, y);
        w.Move(x, y);
        w.Up(x, y);
    }
};

TEST(SplitterTest, DropMovesBothNeighboursAgainstIt) {
    SplitterWindowFixture f(SplitterWindow(kFixedOne, kStretchedTwo));
    ASSERT_TRUE(f.w.attached());
    ASSERT_TRUE(f.one() && f.two() && f.split());
    f.w.Move(103, 50);
    EXPECT_EQ(f.split()->GetState(), static_cast<UINT>(DU_STATE_OVER));
    f.w.Move(50, 50);
    EXPECT_EQ(f.split()->GetState(), static_cast<UINT>(DU_STATE_NORMAL));
    f.w.Move(103, 50);
    EXPECT_EQ(f.split()->GetState(), static_cast<UINT>(DU_STATE_OVER));
    f.w.Down(103, 50);
    EXPECT_TRUE(f.split()->IsDragging());
    EXPECT_EQ(f.split()->GetState(), static_cast<UINT>(DU_STATE_PRESS));
    EXPECT_EQ(GetCapture(), f.w.hwnd());
    f.w.Move(153, 300);  // below the window: only x counts, and the capture keeps the drag
    EXPECT_EQ(RectText(f.split()->TrackRect()), RectText({150, 0, 156, 200}));
    // Nothing moves before the drop.
    EXPECT_EQ(RectText(RectOf(f.one())), RectText({0, 0, 100, 200}));
    EXPECT_TRUE(f.w.Sent(DUM_SPLITTERMOVED).empty());
    f.w.Up(153, 300);

    EXPECT_FALSE(f.split()->IsDragging());
    EXPECT_EQ(f.split()->GetState(), static_cast<UINT>(DU_STATE_FOCUS));  // normal, and the press focused it
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(RectText(RectOf(f.one())), RectText({0, 0, 150, 200}));
    EXPECT_EQ(RectText(RectOf(f.split())), RectText({150, 0, 156, 200}));
    EXPECT_EQ(RectText(RectOf(f.two())), RectText({156, 0, 400, 200}));
    const auto moved = f.w.Sent(DUM_SPLITTERMOVED);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].plugin, f.split());
    EXPECT_EQ(moved[0].param1, 0);
    EXPECT_EQ(moved[0].param2, 0);

    // The window paints the new arrangement.
    Canvas canvas(400, 200);
    f.w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 149, 50), kNormal);
    EXPECT_EQ(ColorAt(canvas, 300, 50), kNormal);

    // The stretched neighbour still stretches when the window grows.
    SetWindowPos(f.w.hwnd(), nullptr, 0, 0, 500, 200, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(RectText(RectOf(f.two())), RectText({156, 0, 500, 200}));
    EXPECT_EQ(RectText(RectOf(f.one())), RectText({0, 0, 150, 200}));
}

TEST(SplitterTest, DragStopsAtTheMinimumSizes) {
    struct Case {
        int dropX;
        LONG splitterLeft;
    };
    const Case cases[] = {
        {0, 30},     // the first neighbour keeps 30 pixels
        {-50, 30},   // outside the window
        {399, 354},  // the second keeps 40: 400 - 40 - 6
        {2000, 354}, {64, 61},
    };
    for (const Case& c : cases) {
        SplitterWindowFixture f(SplitterWindow(kFixedOne, kStretchedTwo));
        ASSERT_TRUE(f.w.attached());
        f.DragTo(c.dropX);
        EXPECT_EQ(RectOf(f.one()).right, c.splitterLeft) << c.dropX;
        EXPECT_EQ(RectOf(f.split()).left, c.splitterLeft) << c.dropX;
        EXPECT_EQ(RectOf(f.two()).left, c.splitterLeft + 6) << c.dropX;
        EXPECT_EQ(RectOf(f.two()).right, 400) << c.dropX;
        EXPECT_EQ(f.w.Sent(DUM_SPLITTERMOVED).size(), 1u) << c.dropX;
    }
}

// Each anchor mode of the neighbours, as the skin gives it: after a drop at x 150 both lie against
// the splitter and keep their mode (a percentage becomes pixels).
TEST(SplitterTest, NeighboursKeepTheirAnchorModes) {
    struct Case {
        const wchar_t* one;
        const wchar_t* two;
        int oneAnchor, twoAnchor;
    };
    const Case cases[] = {
        {kFixedOne, kStretchedTwo, 0, 2},
        {L"horzanchor=\"1\" left=\"0\" width=\"25\"", L"horzanchor=\"0\" left=\"-294\" width=\"294\"", 0, 0},
        {L"horzanchor=\"2\" left=\"0\" right=\"300\"", L"horzanchor=\"3\" left=\"106\" width=\"294\"", 2, 3},
        {L"horzanchor=\"3\" left=\"0\" width=\"100\"", L"horzanchor=\"2\" left=\"-294\" right=\"0\"", 3, 2},
        {L"horzanchor=\"0\" left=\"-400\" width=\"100\"", L"horzanchor=\"2\" left=\"106\" right=\"-400\"", 0, 2},
    };
    for (const Case& c : cases) {
        SplitterWindowFixture f(SplitterWindow(c.one, c.two));
        ASSERT_TRUE(f.w.attached());
        ASSERT_EQ(RectText(RectOf(f.one())), RectText({0, 0, 100, 200})) << c.one;
        ASSERT_EQ(RectText(RectOf(f.two())), RectText({106, 0, 400, 200})) << c.two;
        f.DragTo(153);
        EXPECT_EQ(RectText(RectOf(f.one())), RectText({0, 0, 150, 200})) << c.one;
        EXPECT_EQ(RectText(RectOf(f.two())), RectText({156, 0, 400, 200})) << c.two;
        EXPECT_EQ(f.one()->GetPosHorzAnchor(), c.oneAnchor) << c.one;
        EXPECT_EQ(f.two()->GetPosHorzAnchor(), c.twoAnchor) << c.two;
        // Laid out again from their values alone, they stay where they are.
        Plugin_Resize(f.one(), nullptr);
        Plugin_Resize(f.two(), nullptr);
        Plugin_Resize(f.split(), nullptr);
        EXPECT_EQ(RectText(RectOf(f.one())), RectText({0, 0, 150, 200})) << c.one;
        EXPECT_EQ(RectText(RectOf(f.split())), RectText({150, 0, 156, 200})) << c.one;
        EXPECT_EQ(RectText(RectOf(f.two())), RectText({156, 0, 400, 200})) << c.two;
    }
}

// Rows: "top" at y 0..80 (fixed), the 4-pixel splitter at 80..84, "bottom" stretched to 200.
const wchar_t kRows[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
    L" <static name=\"top\" style=\"states\" left=\"0\" width=\"300\" top=\"0\" height=\"80\"/>"
    L" <splitter name=\"split\" style=\"states\" vert=\"true\" firstpluginname=\"top\" secondpluginname=\"bottom\""
    L"  firstminpixel=\"20\" secondminpixel=\"50\" left=\"0\" width=\"300\" top=\"80\" height=\"4\"/>"
    L" <static name=\"bottom\" style=\"states\" left=\"0\" width=\"300\" vertanchor=\"2\" top=\"84\" bottom=\"0\"/>"
    L"</duwindow>";

TEST(SplitterTest, VerticalSplitterMovesTheRowsAboveAndBelow) {
    ControlWindow w{kRows, ControlTheme()};
    ASSERT_TRUE(w.attached());
    auto* split = static_cast<duSplitter*>(w[L"split"]);
    duPlugin* top = w[L"top"];
    duPlugin* bottom = w[L"bottom"];
    ASSERT_TRUE(split && top && bottom);
    w.Move(150, 82);
    w.Down(150, 82);
    w.Move(400, 62);  // only y counts
    w.Up(400, 62);
    EXPECT_EQ(RectText(RectOf(top)), RectText({0, 0, 300, 60}));
    EXPECT_EQ(RectText(RectOf(split)), RectText({0, 60, 300, 64}));
    EXPECT_EQ(RectText(RectOf(bottom)), RectText({0, 64, 300, 200}));
    EXPECT_EQ(w.Sent(DUM_SPLITTERMOVED).size(), 1u);

    // The host moves it itself: limited the same way (200 - 50 - 4).
    EXPECT_TRUE(split->ApplyVertical(190));
    EXPECT_EQ(RectText(RectOf(split)), RectText({0, 146, 300, 150}));
    EXPECT_EQ(RectText(RectOf(top)), RectText({0, 0, 300, 146}));
    EXPECT_EQ(RectText(RectOf(bottom)), RectText({0, 150, 300, 200}));
    EXPECT_EQ(w.Sent(DUM_SPLITTERMOVED).size(), 2u);
    EXPECT_FALSE(split->ApplyVertical(146));  // already there: no move, no notification
    EXPECT_TRUE(split->ApplyVertical(0));
    EXPECT_EQ(RectOf(split).top, 20);
    EXPECT_EQ(w.Sent(DUM_SPLITTERMOVED).size(), 3u);
}

TEST(SplitterTest, NoMoveWithoutADragOrRoom) {
    struct Case {
        const wchar_t* what;
        std::wstring splitter;
    };
    const std::wstring place = L" left=\"100\" width=\"6\" top=\"0\" height=\"200\"";
    const Case cases[] = {
        {L"a missing neighbour", L"firstpluginname=\"one\" secondpluginname=\"nobody\"" + place},
        {L"no names", place},
        {L"itself as a neighbour", L"firstpluginname=\"split\" secondpluginname=\"two\"" + place},
        {L"minimums larger than the room",
         L"firstpluginname=\"one\" secondpluginname=\"two\" firstminpixel=\"200\" secondminpixel=\"200\"" + place},
    };
    for (const Case& c : cases) {
        SplitterWindowFixture f(SplitterWindow(kFixedOne, kStretchedTwo, c.splitter));
        ASSERT_TRUE(f.w.attached()) << c.what;
        f.w.Move(103, 50);
        f.w.Down(103, 50);
        EXPECT_FALSE(f.split()->IsDragging()) << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
        f.w.Move(150, 50);
        f.w.Up(150, 50);
        EXPECT_FALSE(f.split()->ApplyHorizontal(150)) << c.what;
        EXPECT_EQ(RectOf(f.split()).left, 100) << c.what;
        EXPECT_EQ(RectOf(f.one()).right, 100) << c.what;
        EXPECT_TRUE(f.w.Sent(DUM_SPLITTERMOVED).empty()) << c.what;
    }

    // A press and release in place moves nothing and tells nothing.
    SplitterWindowFixture f(SplitterWindow(kFixedOne, kStretchedTwo));
    ASSERT_TRUE(f.w.attached());
    f.DragTo(103);
    EXPECT_EQ(RectOf(f.split()).left, 100);
    EXPECT_TRUE(f.w.Sent(DUM_SPLITTERMOVED).empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST(SplitterTest, LosingTheCaptureEndsTheDragWithoutAMove) {
    SplitterWindowFixture f(SplitterWindow(kFixedOne, kStretchedTwo));
    ASSERT_TRUE(f.w.attached());
    f.w.Move(103, 50);
    f.w.Down(103, 50);
    f.w.Move(150, 50);
    ASSERT_TRUE(f.split()->IsDragging());
    Plugin_SetVisible(f.split(), FALSE);  // a hidden plugin loses the capture
    EXPECT_FALSE(f.split()->IsDragging());
    EXPECT_EQ(f.split()->GetState(), static_cast<UINT>(DU_STATE_NORMAL));  // hiding took the focus too
    f.w.Up(150, 50);
    EXPECT_EQ(RectOf(f.split()).left, 100);
    EXPECT_TRUE(f.w.Sent(DUM_SPLITTERMOVED).empty());
}

// The host deletes something inside DUM_SPLITTERMOVED (or while the drag runs): the splitter touches
// nothing it no longer has.
TEST(SplitterTest, HostDeletingControlsIsSafe) {
    const wchar_t* const deleted[] = {L"split", L"one", L"two"};
    for (const wchar_t* name : deleted) {
        SplitterWindowFixture f(SplitterWindow(kFixedOne, kStretchedTwo));
        ASSERT_TRUE(f.w.attached());
        duPlugin* victim = f.w[name];
        f.w.host().answer = [victim](const Notification& n) -> LRESULT {
            if (n.code == DUM_SPLITTERMOVED) Plugin_Delete(victim);
            return 0;
        };
        f.DragTo(153);
        EXPECT_EQ(f.w[name], nullptr) << name;
        EXPECT_EQ(f.w.Sent(DUM_SPLITTERMOVED).size(), 1u) << name;
        EXPECT_EQ(GetCapture(), nullptr) << name;
        Canvas canvas(400, 200);
        f.w.PaintInto(canvas);
        f.w.Move(120, 50);
    }

    // A neighbour deleted during the drag: the drop moves nothing.
    SplitterWindowFixture f(SplitterWindow(kFixedOne, kStretchedTwo));
    ASSERT_TRUE(f.w.attached());
    f.w.Move(103, 50);
    f.w.Down(103, 50);
    f.w.Move(150, 50);
    Plugin_Delete(f.two());
    f.w.Move(160, 50);
    f.w.Up(160, 50);
    EXPECT_FALSE(f.split()->IsDragging());
    EXPECT_EQ(RectOf(f.split()).left, 100);
    EXPECT_EQ(RectOf(f.one()).right, 100);
    EXPECT_TRUE(f.w.Sent(DUM_SPLITTERMOVED).empty());
}

}  // namespace
