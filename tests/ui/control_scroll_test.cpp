// The scroll bar, the scrolled view and the scrolled container driven through real window messages:
// the bar's layout, arrow and page clicks with their repeat, the thumb drag under capture, the wheel
// and its notification, a parent that deletes the bar while it is told of a move; the view's bars,
// its content painted at the offsets and its mouse in content coordinates; the container's size
// notification and its moved child.
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "controls/duScroll.h"
#include "core/LibraryServices.h"
#include "core/PluginFactory.h"

namespace {

using controltest::Canvas;
using controltest::ColorAt;
using controltest::ControlTheme;
using controltest::ControlWindow;
using controltest::RectOf;

constexpr COLORREF kTrack = RGB(128, 128, 128);

// One call of OnVScroll or OnHScroll as the parent heard it.
struct ScrollCall {
    char axis;  // 'v' or 'h'
    int code;
    int position;
    bool operator==(const ScrollCall& o) const { return axis == o.axis && code == o.code && position == o.position; }
};

std::ostream& operator<<(std::ostream& out, const ScrollCall& c) {
    return out << c.axis << ' ' << c.code << ' ' << c.position;
}

// A parent that writes down what its scroll bars tell it; it can delete the bar that tells it.
class ScrollOwner : public duPluginBase {
    DU_DECLARE_CLASS(ScrollOwner)

public:
    using BaseClass = duPluginBase;

    void OnCreate() override {}
    void OnInit() override {}
    void DrawObject(HDC) override {}
    void OnVScroll(int code, int position) override { Heard('v', code, position); }
    void OnHScroll(int code, int position) override { Heard('h', code, position); }

    std::vector<ScrollCall> calls;
    duPlugin* deleteOnScroll = nullptr;

private:
    ~ScrollOwner() = default;
    void Heard(char axis, int code, int position) {
        calls.push_back({axis, code, position});
        if (deleteOnScroll) {
            duPlugin* victim = deleteOnScroll;
            deleteOnScroll = nullptr;
            Plugin_Delete(victim);
        }
    }
};

const bool kOwnerRegistered = RegisterPluginClass(L"scrollowner", &MakePlugin<ScrollOwner>);

// The styles of the bars: the track gray, arrows and thumbs in the state colours of "states".
std::wstring ScrollTheme(const std::wstring& images = L"") {
    return ControlTheme(L"<style name=\"track\">" + controltest::FillItem(L"all", kTrack) + L"</style>", images);
}

// A vertical bar "v" of the numbers M = 100, P = 20, A = 20, h = 200 at pos 40 (thumb 84..116), and
// a horizontal bar "h" of the same numbers, both children of a recording parent.
const wchar_t kBars[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"300\">"
    L" <scrollowner name=\"owner\" left=\"0\" top=\"0\" width=\"300\" height=\"300\">"
    L"  <scrollbar name=\"v\" style=\"track\" upstyle=\"states\" downstyle=\"states\" thumbstyle=\"states\""
    L"   left=\"10\" top=\"0\" width=\"20\" height=\"200\" maxpos=\"100\" page=\"20\" arrowheight=\"20\" pos=\"40\"/>"
    L"  <scrollbar name=\"h\" style=\"track\" upstyle=\"states\" downstyle=\"states\" thumbstyle=\"states\""
    L"   vert=\"false\" left=\"50\" top=\"250\" width=\"200\" height=\"16\" maxpos=\"100\" page=\"20\""
    L"   arrowheight=\"20\" pos=\"40\"/>"
    L"  <static name=\"elsewhere\" left=\"200\" top=\"0\" width=\"50\" height=\"50\"/>"
    L" </scrollowner>"
    L"</duwindow>";

class ScrollBarTest : public ::testing::Test {
protected:
    ControlWindow w{kBars, ScrollTheme(), {}, 300, 300};
    duScroll* v = Bar(L"v");
    duScroll* h = Bar(L"h");
    ScrollOwner* owner = static_cast<ScrollOwner*>(AsPluginBase(w[L"owner"]));

    void SetUp() override {
        ASSERT_TRUE(kOwnerRegistered);
        ASSERT_TRUE(w.attached());
        ASSERT_TRUE(v && h && owner);
    }

    duScroll* Bar(const wchar_t* name) { return static_cast<duScroll*>(AsPluginBase(w[name])); }
};

// Thumb span along the bar.
std::pair<LONG, LONG> ThumbSpan(duScroll* bar) {
    const RECT r = bar->ThumbRect();
    return bar->IsVert() ? std::make_pair(r.top, r.bottom) : std::make_pair(r.left, r.right);
}

TEST_F(ScrollBarTest, LayoutPlacesArrowsPagesAndThumb) {
    EXPECT_EQ(v->MinThumbSize(), 10);  // 0 in the skin
    const RECT up = v->UpArrowRect(), down = v->DownArrowRect();
    EXPECT_EQ(up.top, 0);
    EXPECT_EQ(up.bottom, 20);
    EXPECT_EQ(up.right, 20);
    EXPECT_EQ(down.top, 180);
    EXPECT_EQ(down.bottom, 200);
    // L = 160, T = 32: 20 + trunc(40 / 80 * 128) = 84.
    EXPECT_EQ(ThumbSpan(v), std::make_pair(84L, 116L));
    EXPECT_EQ(v->PageUpRect().top, 20);
    EXPECT_EQ(v->PageUpRect().bottom, 84);
    EXPECT_EQ(v->PageDownRect().top, 116);
    EXPECT_EQ(v->PageDownRect().bottom, 180);
    // The horizontal bar exchanges x and y.
    EXPECT_EQ(ThumbSpan(h), std::make_pair(84L, 116L));
    EXPECT_EQ(h->ThumbRect().top, 0);
    EXPECT_EQ(h->ThumbRect().bottom, 16);
    EXPECT_EQ(h->DownArrowRect().left, 180);
}

TEST_F(ScrollBarTest, LayoutTable) {
    struct Case {
        int maxPos, page, pos;
        LONG top, bottom;  // 0, 0: no thumb and no page areas
    };
    const Case cases[] = {
        {100, 20, 0, 20, 52},      {100, 20, 80, 148, 180},
        {1000, 20, 0, 20, 30},      // T = 3.2: the thumb is minthumbsize long
        {1000, 20, 980, 170, 180},  // ... and kept above the down arrow
        {100, 20, 200, 170, 180},   // a position past the range stops at the down arrow
        {0, 0, 0, 0, 0},            // no range
        {100, 100, 0, 0, 0},        // everything visible
        {100, 150, 30, 0, 0},       // a page larger than the range: no division by a negative range
        {50, 50, 10, 0, 0},         // M - P = 0 is tested before the division
    };
    for (const Case& c : cases) {
        v->SetMaxPos(c.maxPos);
        v->SetPage(c.page);
        v->SetPos(c.pos);
        SCOPED_TRACE(std::to_string(c.maxPos) + " " + std::to_string(c.page) + " " + std::to_string(c.pos));
        EXPECT_EQ(ThumbSpan(v), std::make_pair(c.top, c.bottom));
        if (c.top == 0) {
            const RECT pu = v->PageUpRect(), pd = v->PageDownRect();
            EXPECT_TRUE(IsRectEmpty(&pu));
            EXPECT_TRUE(IsRectEmpty(&pd));
        }
    }
}

TEST_F(ScrollBarTest, PaintsTrackArrowsAndThumbInTheirStates) {
    Canvas canvas(300, 300);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 20, 10), controltest::kNormal);    // up arrow
    EXPECT_EQ(ColorAt(canvas, 20, 50), kTrack);                  // page-up area
    EXPECT_EQ(ColorAt(canvas, 20, 100), controltest::kNormal);   // thumb
    EXPECT_EQ(ColorAt(canvas, 20, 150), kTrack);                 // page-down area
    EXPECT_EQ(ColorAt(canvas, 20, 190), controltest::kNormal);   // down arrow
    EXPECT_EQ(ColorAt(canvas, 200, 258), kTrack);                // the horizontal bar's page-down area
    EXPECT_EQ(ColorAt(canvas, 140, 258), controltest::kNormal);  // ... and its thumb (134..166)

    w.Move(20, 100);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 20, 100), controltest::kOver);
    EXPECT_EQ(v->HotPart(), duScroll::kThumb);
    w.Move(20, 10);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 20, 10), controltest::kOver);
    EXPECT_EQ(ColorAt(canvas, 20, 100), controltest::kNormal);
    w.Down(20, 10);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 20, 10), controltest::kPress);
    w.Up(20, 10);
    EXPECT_EQ(v->UpState(), static_cast<UINT>(DU_STATE_OVER));
    // Leaving returns every part to normal.
    w.Move(220, 20);
    EXPECT_EQ(v->UpState(), static_cast<UINT>(DU_STATE_NORMAL));
    EXPECT_EQ(v->HotPart(), duScroll::kNone);
}

TEST_F(ScrollBarTest, PressOnEachPartMovesAndTellsTheParent) {
    struct Case {
        int y;
        int pos;
        int code;
    };
    const Case cases[] = {
        {10, 39, duScroll::kLineUp},
        {190, 41, duScroll::kLineDown},
        {30, 20, duScroll::kPageUpCode},     // page index 0: max(40 - 20, 0)
        {170, 60, duScroll::kPageDownCode},  // page index 4: min(80, 80, 40 + 20)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        v->SetPos(40);
        owner->calls.clear();
        w.Move(20, c.y);
        w.Down(20, c.y);
        w.Up(20, c.y);
        EXPECT_EQ(v->GetPos(), c.pos);
        EXPECT_EQ(owner->calls, (std::vector<ScrollCall>{{'v', c.code, c.pos}}));
        EXPECT_EQ(ThumbSpan(v).first, 20 + (c.pos * 128) / 80);  // laid out again
    }
    // Moves of the bar tell only the parent, not the host.
    EXPECT_TRUE(w.Sent(DUM_VSCROLL).empty());
    // The arrows stop at the ends of the range.
    v->SetPos(0);
    w.Move(20, 10);
    w.Down(20, 10);
    w.Up(20, 10);
    EXPECT_EQ(v->GetPos(), 0);
    v->SetPos(80);
    w.Move(20, 190);
    w.Down(20, 190);
    w.Up(20, 190);
    EXPECT_EQ(v->GetPos(), 80);
}

TEST_F(ScrollBarTest, HeldArrowRepeatsOnTheTimerUntilReleaseOrLeave) {
    ASSERT_NE(v->TimerId(), 0u);
    w.Move(20, 190);
    w.Down(20, 190);
    EXPECT_EQ(v->GetPos(), 41);
    EXPECT_EQ(v->DownState(), static_cast<UINT>(DU_STATE_PRESS));
    w.Tick(v->TimerId());
    w.Tick(v->TimerId());
    EXPECT_EQ(v->GetPos(), 43);
    EXPECT_EQ(owner->calls.back(), (ScrollCall{'v', duScroll::kLineDown, 43}));
    w.Up(20, 190);
    w.Tick(v->TimerId());  // the timer is gone: the window no longer routes it
    EXPECT_EQ(v->GetPos(), 43);

    w.Down(20, 190);
    EXPECT_EQ(v->GetPos(), 44);
    w.Move(220, 20);  // onto another control: the bar hears the leave
    w.Tick(v->TimerId());
    EXPECT_EQ(v->GetPos(), 44);
    w.Up(220, 20);
}

// A held arrow that the pointer slides off (onto a page area of the same bar) stops repeating and
// stays let go when the pointer comes back.
TEST_F(ScrollBarTest, HeldArrowSlidOffStopsAndStaysLetGo) {
    w.Move(20, 190);
    w.Down(20, 190);
    EXPECT_EQ(v->GetPos(), 41);
    EXPECT_EQ(w.context()->timers().count(v->TimerId()), 1u);
    w.Move(20, 150);
    EXPECT_EQ(v->DownState(), static_cast<UINT>(DU_STATE_NORMAL));
    EXPECT_EQ(v->HotPart(), duScroll::kPageDown);
    EXPECT_EQ(w.context()->timers().count(v->TimerId()), 0u);
    w.Move(20, 190);
    EXPECT_EQ(v->DownState(), static_cast<UINT>(DU_STATE_OVER));
    w.Tick(v->TimerId());
    w.Up(20, 190);
    EXPECT_EQ(v->GetPos(), 41);
    EXPECT_EQ(owner->calls, (std::vector<ScrollCall>{{'v', duScroll::kLineDown, 41}}));
}

TEST_F(ScrollBarTest, HeldPageAreaRepeatsAndStopsAtThePointersPage) {
    v->SetPos(0);
    // y 120: page index (120 - 20) / 32 = 3, so the repeat stops at 3 x 20 = 60.
    w.Move(20, 120);
    w.Down(20, 120);
    EXPECT_EQ(v->GetPos(), 20);
    // The window's own timer repeats the step; pump until the thumb has reached the pointer's page.
    const DWORD start = GetTickCount();
    MSG msg;
    while (v->GetPos() < 60 && GetTickCount() - start < 10000) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
    EXPECT_EQ(v->GetPos(), 60);
    // Further ticks keep it on that page: the thumb (116..148) now lies under the pointer.
    w.Tick(v->TimerId());
    w.Tick(v->TimerId());
    EXPECT_EQ(v->GetPos(), 60);
    EXPECT_EQ(ThumbSpan(v), std::make_pair(116L, 148L));
    std::vector<int> positions;
    for (const ScrollCall& c : owner->calls) {
        EXPECT_EQ(c.code, duScroll::kPageDownCode);
        positions.push_back(c.position);
    }
    ASSERT_GE(positions.size(), 3u);
    EXPECT_EQ(std::vector<int>(positions.begin(), positions.begin() + 3), (std::vector<int>{20, 40, 60}));
    w.Up(20, 120);
}

TEST_F(ScrollBarTest, ThumbDragKeepsTheCaptureOutsideTheBar) {
    w.Move(20, 100);
    w.Down(20, 100);  // 16 pixels into the thumb
    EXPECT_TRUE(v->IsDragging());
    EXPECT_EQ(v->ThumbState(), static_cast<UINT>(DU_STATE_PRESS));
    EXPECT_EQ(GetCapture(), w.hwnd());
    EXPECT_TRUE(owner->calls.empty());  // the press alone moves nothing

    // Thumb top = pointer - 16; position = 80 x (top - 20) / 128, clamped to 0..80.
    struct Move {
        int x, y, pos;
    };
    const Move moves[] = {
        {200, 116, 50},  // far right of the bar: the drag goes on
        {200, 500, 80},  // below the window's controls: clamped to the end
        {-40, 20, 0},    // above the start: clamped to 0
        {20, 68, 20},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.y);
        w.Move(m.x, m.y);
        EXPECT_EQ(v->GetPos(), m.pos);
        EXPECT_EQ(owner->calls.back(), (ScrollCall{'v', duScroll::kThumbTrack, m.pos}));
    }
    w.Up(200, 300);
    EXPECT_FALSE(v->IsDragging());
    EXPECT_EQ(v->ThumbState(), static_cast<UINT>(DU_STATE_NORMAL));
    EXPECT_NE(GetCapture(), w.hwnd());
    const size_t heard = owner->calls.size();
    w.Move(20, 150);
    EXPECT_EQ(v->GetPos(), 20);
    EXPECT_EQ(owner->calls.size(), heard);
}

TEST_F(ScrollBarTest, DragEndsWhenTheCaptureIsTakenAway) {
    w.Move(20, 100);
    w.Down(20, 100);
    ASSERT_TRUE(v->IsDragging());
    Plugin_SetVisible(v, FALSE);  // a hidden control loses the capture
    EXPECT_FALSE(v->IsDragging());
    EXPECT_EQ(v->ThumbState(), static_cast<UINT>(DU_STATE_NORMAL));
    Plugin_SetVisible(v, TRUE);
    w.Move(20, 150);
    w.Up(20, 150);
    EXPECT_EQ(v->GetPos(), 40);
    EXPECT_TRUE(owner->calls.empty());
}

TEST_F(ScrollBarTest, WheelStepsAndNotifiesTheHost) {
    struct Case {
        duScroll* bar;
        int x, y;
        int step, start, delta;
        int pos, code;
        UINT message;
    };
    const Case cases[] = {
        {v, 20, 100, 1, 40, -120, 41, duScroll::kWheelDown, DUM_VSCROLL},
        {v, 20, 100, 1, 40, 240, 38, duScroll::kWheelUp, DUM_VSCROLL},
        {v, 20, 100, 5, 40, -360, 55, duScroll::kWheelDown, DUM_VSCROLL},
        {v, 20, 100, 5, 78, -120, 80, duScroll::kWheelDown, DUM_VSCROLL},  // stops at the end
        {v, 20, 100, 5, 2, 120, 0, duScroll::kWheelUp, DUM_VSCROLL},       // ... and at the start
        {v, 20, 100, 1, 40, -60, 40, duScroll::kWheelDown, DUM_VSCROLL},   // less than a notch: no step
        {h, 100, 258, 1, 40, -120, 41, duScroll::kWheelDown, DUM_HSCROLL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.delta) + " from " + std::to_string(c.start));
        // A click on the thumb gives the bar the focus without moving it.
        c.bar->SetPos(c.start);
        const RECT thumb = c.bar->ThumbRect(), at = RectOf(c.bar);
        const int tx = at.left + (thumb.left + thumb.right) / 2, ty = at.top + (thumb.top + thumb.bottom) / 2;
        w.Click(tx, ty);
        ASSERT_EQ(GetFocusPlugin(w.hwnd()), c.bar);
        c.bar->SetStep(c.step);
        w.ClearNotifications();
        owner->calls.clear();
        w.Wheel(c.x, c.y, c.delta);
        EXPECT_EQ(c.bar->GetPos(), c.pos);
        const auto sent = w.Sent(c.message);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].plugin, c.bar);
        EXPECT_EQ(sent[0].param1, c.code);
        EXPECT_EQ(sent[0].param2, c.pos);
        EXPECT_EQ(owner->calls, (std::vector<ScrollCall>{{c.bar == v ? 'v' : 'h', c.code, c.pos}}));
    }
}

TEST_F(ScrollBarTest, SettersNeitherClampNorNotify) {
    v->SetPos(500);
    EXPECT_EQ(v->GetPos(), 500);
    v->SetPos(0);
    EXPECT_EQ(ThumbSpan(v).first, 20);
    v->SetArrowHeight(30);
    EXPECT_EQ(v->UpArrowRect().bottom, 30);
    v->SetVert(FALSE);
    EXPECT_EQ(v->UpArrowRect().right, 30);  // laid out along x now
    v->SetStep(-3);
    EXPECT_EQ(v->GetStep(), 1);
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_TRUE(w.Sent(DUM_VSCROLL).empty());
}

TEST_F(ScrollBarTest, FullRangeBarOnlyHovers) {
    v->SetPage(100);
    w.Move(20, 100);
    w.Down(20, 100);
    w.Up(20, 100);
    w.Move(20, 190);
    EXPECT_EQ(v->DownState(), static_cast<UINT>(DU_STATE_OVER));
    w.Down(20, 190);
    w.Up(20, 190);
    w.Wheel(20, 100, -120);
    EXPECT_EQ(v->GetPos(), 40);
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_TRUE(w.Sent(DUM_VSCROLL).empty());
}

// With `page` at its default 0 the thumb has no length to divide the pointer's offset by: the page
// areas move nothing, the rest works.
TEST_F(ScrollBarTest, ZeroPageDividesByNothing) {
    v->SetPage(0);
    EXPECT_EQ(ThumbSpan(v), std::make_pair(84L, 94L));  // 20 + 40 / 100 x 160, minthumbsize long
    for (int y : {50, 150}) {
        w.Move(20, y);
        w.Down(20, y);
        w.Tick(v->TimerId());
        w.Up(20, y);
        EXPECT_EQ(v->GetPos(), 40) << y;
    }
    w.Move(20, 190);
    w.Down(20, 190);
    w.Up(20, 190);
    EXPECT_EQ(v->GetPos(), 41);
}

// A bar that shrinks to its arrows during a drag has no track left to divide by: the drag holds.
TEST_F(ScrollBarTest, DragOnABarNoLongerThanItsArrowsHolds) {
    w.Move(20, 100);
    w.Down(20, 100);
    ASSERT_TRUE(v->IsDragging());
    v->SetArrowHeight(100);
    w.Move(20, 150);
    EXPECT_EQ(v->GetPos(), 40);
    w.Up(20, 150);
    EXPECT_FALSE(v->IsDragging());
}

// A parent may delete the bar while it hears of a move: the bar touches nothing of itself afterwards.
TEST_F(ScrollBarTest, ParentDeletingTheBarDuringTheScrollCall) {
    enum Action { kArrow, kWheel, kDrag, kTick };
    for (Action action : {kArrow, kWheel, kDrag, kTick}) {
        SCOPED_TRACE(static_cast<int>(action));
        ControlWindow fresh{kBars, ScrollTheme(), {}, 300, 300};
        ASSERT_TRUE(fresh.attached());
        duPlugin* bar = fresh[L"v"];
        auto* parent = static_cast<ScrollOwner*>(AsPluginBase(fresh[L"owner"]));
        const UINT timer = static_cast<duScroll*>(AsPluginBase(bar))->TimerId();
        if (action == kWheel) {
            fresh.Click(20, 100);
        } else if (action == kTick) {
            fresh.Move(20, 190);
            fresh.Down(20, 190);
        } else if (action == kDrag) {
            fresh.Move(20, 100);
            fresh.Down(20, 100);
        }
        parent->deleteOnScroll = bar;
        switch (action) {
            case kArrow:
                fresh.Move(20, 190);
                fresh.Down(20, 190);
                break;
            case kWheel:
                fresh.Wheel(20, 100, -120);
                break;
            case kDrag:
                fresh.Move(20, 150);
                break;
            case kTick:
                fresh.Tick(timer);
                break;
        }
        EXPECT_FALSE(Plugin_IsValid(bar));
        EXPECT_EQ(fresh[L"v"], nullptr);
        EXPECT_TRUE(fresh.Sent(DUM_VSCROLL).empty());
        fresh.Up(20, 190);
        fresh.Tick(timer);
        fresh.Move(100, 100);
    }
}

// ---- the scrolled view

// A 300 x 300 picture whose red and green bytes tell the content coordinates: R = x / 2, G = y / 2.
std::string CoordinatePng() {
    return controltest::PngBytes(300, 300, [](int x, int y) {
        return 0xFF000000u | (static_cast<DWORD>(x / 2) << 16) | (static_cast<DWORD>(y / 2) << 8) | 77u;
    });
}

bool ShowsContent(const Canvas& canvas, int x, int y, int cx, int cy) {
    const COLORREF c = ColorAt(canvas, x, y);
    return GetRValue(c) == cx / 2 && GetGValue(c) == cy / 2 && GetBValue(c) == 77;
}

// One content mouse call of the probe.
struct ContentCall {
    std::string event;
    POINT pt;
};

// A view subclass that writes down its content mouse calls, like the list controls built on it.
class ContentProbe : public duScrollView {
    DU_DECLARE_CLASS(ContentProbe)

public:
    using BaseClass = duScrollView;

    void OnContentMouseLDown(POINT pt) override { calls.push_back({"ldown", pt}); }
    void OnContentMouseLUp(POINT pt) override { calls.push_back({"lup", pt}); }
    void OnContentMouseRDown(POINT pt) override { calls.push_back({"rdown", pt}); }
    void OnContentMouseRUp(POINT pt) override { calls.push_back({"rup", pt}); }
    void OnContentMouseHover(POINT pt) override { calls.push_back({"hover", pt}); }
    void OnContentMouseMove(POINT pt) override { calls.push_back({"move", pt}); }
    void OnContentMouseDbClick(POINT pt) override { calls.push_back({"dbclick", pt}); }
    BOOL OnContentSetCursor(int x, int y) override {
        calls.push_back({"setcursor", POINT{x, y}});
        return TRUE;
    }
    // Content of its own size: the bars follow this, not a picture.
    void GetContentSize(LPSIZE size) override {
        size->cx = 250;
        size->cy = 1000;
    }

    std::vector<ContentCall> calls;

private:
    ~ContentProbe() = default;
};

const bool kContentProbeRegistered = RegisterPluginClass(L"contentprobe", &MakePlugin<ContentProbe>);

const wchar_t kViewImages[] = L"<image name=\"pic\" value=\"pic.png\"/>";

// A 200 x 290 view of the 300 x 300 picture with a 16-pixel vertical and a 12-pixel horizontal bar.
// The bars have no style: what lies under them shows whether the content was clipped.
const wchar_t kView[] =
    L"<duwindow name=\"main\" width=\"320\" height=\"320\">"
    L" <scrollview name=\"view\" image=\"pic\" vertscrollbar=\"vbar\" horzscrollbar=\"hbar\" left=\"10\""
    L"  top=\"10\" width=\"200\" height=\"290\">"
    L"  <scrollbar name=\"vbar\" step=\"10\" horzanchor=\"0\" left=\"-16\" width=\"16\" vertanchor=\"2\"/>"
    L"  <scrollbar name=\"hbar\" vert=\"false\" step=\"30\" vertanchor=\"0\" top=\"-12\" height=\"12\""
    L"   horzanchor=\"2\"/>"
    L" </scrollview>"
    L" <static name=\"elsewhere\" left=\"250\" top=\"0\" width=\"50\" height=\"50\"/>"
    L"</duwindow>";

class ScrollViewTest : public ::testing::Test {
protected:
    ControlWindow w{kView, ScrollTheme(kViewImages), {{"pic.png", CoordinatePng()}}, 320, 320};
    duScrollView* view = static_cast<duScrollView*>(AsPluginBase(w[L"view"]));
    duScroll* vbar = static_cast<duScroll*>(AsPluginBase(w[L"vbar"]));
    duScroll* hbar = static_cast<duScroll*>(AsPluginBase(w[L"hbar"]));

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        ASSERT_TRUE(view && vbar && hbar);
    }
};

TEST_F(ScrollViewTest, BothBarsWhenTheHorizontalBarCostsTheVerticalRoom) {
    // 200 < 300 needs the horizontal bar; then 290 < 300 + 12 needs the vertical one too.
    EXPECT_TRUE(view->IsHorzBarShown());
    EXPECT_TRUE(view->IsVertBarShown());
    EXPECT_TRUE(vbar->IsVisible());
    EXPECT_TRUE(hbar->IsVisible());
    EXPECT_EQ(vbar->GetMaxPos(), 300);
    EXPECT_EQ(vbar->GetPage(), 278);
    EXPECT_EQ(hbar->GetMaxPos(), 300);
    EXPECT_EQ(hbar->GetPage(), 184);
    EXPECT_EQ(hbar->GetPosRight(), 16);
    EXPECT_EQ(RectOf(hbar).right, 10 + 184);
    const RECT viewRect = view->ViewRect();
    EXPECT_EQ(viewRect.right, 184);
    EXPECT_EQ(viewRect.bottom, 278);
    EXPECT_TRUE(view->IsCached());
}

TEST_F(ScrollViewTest, BarsFollowTheViewSize) {
    struct Case {
        int width, height;
        bool vert, horz;
    };
    const Case cases[] = {
        {400, 400, false, false}, {300, 300, false, false}, {200, 400, false, true}, {200, 290, true, true},
        {400, 200, true, false},  {310, 200, true, true},   {200, 311, true, true},  {200, 312, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        vbar->SetPos(1);
        view->SetPosWidth(c.width);
        view->SetPosHeight(c.height);
        Plugin_Resize(view, nullptr);
        EXPECT_EQ(view->IsVertBarShown(), c.vert);
        EXPECT_EQ(view->IsHorzBarShown(), c.horz);
        EXPECT_EQ(vbar->IsVisible() != FALSE, c.vert);
        EXPECT_EQ(hbar->IsVisible() != FALSE, c.horz);
        // A hidden bar goes back to the start; a shown one keeps its position.
        EXPECT_EQ(view->VertOffset(), c.vert ? 1 : 0);
        EXPECT_EQ(vbar->GetPos(), c.vert ? 1 : 0);
    }
}

TEST_F(ScrollViewTest, PositionIsLimitedToTheRange) {
    vbar->SetPos(250);
    view->UpdateScrollBars();
    EXPECT_EQ(vbar->GetPos(), 300 - 278);
    EXPECT_EQ(view->VertOffset(), 22);
}

TEST_F(ScrollViewTest, ContentIsPaintedAtTheOffsetsAndClippedToTheView) {
    Canvas canvas(320, 320);
    w.PaintInto(canvas);
    EXPECT_TRUE(ShowsContent(canvas, 15, 15, 5, 5));
    EXPECT_TRUE(ShowsContent(canvas, 10 + 183, 10 + 277, 183, 277));
    // Under the bars (which paint nothing here) the content is clipped away.
    EXPECT_EQ(canvas.At(10 + 190, 20) & 0xFFFFFF, 0u);
    EXPECT_EQ(canvas.At(20, 10 + 285) & 0xFFFFFF, 0u);

    // The wheel on the focused view goes to its vertical bar: one notch is the bar's step of 10.
    w.Click(50, 50);
    w.Wheel(50, 50, -120);
    EXPECT_EQ(vbar->GetPos(), 10);
    EXPECT_EQ(view->VertOffset(), 10);
    ASSERT_EQ(w.Sent(DUM_VSCROLL).size(), 1u);
    EXPECT_EQ(w.Sent(DUM_VSCROLL)[0].plugin, static_cast<duPlugin*>(vbar));
    // A click in the horizontal bar's page-down area moves by a page.
    const RECT hr = RectOf(hbar);
    w.Click(hr.right - 20, hr.top + 5);
    EXPECT_EQ(view->HorzOffset(), hbar->GetPos());
    EXPECT_EQ(hbar->GetPos(), 300 - 184);
    w.PaintInto(canvas);
    EXPECT_TRUE(ShowsContent(canvas, 15, 15, 5 + 116, 5 + 10));
    EXPECT_TRUE(ShowsContent(canvas, 10 + 100, 10 + 200, 100 + 116, 200 + 10));
    // Another notch stops at the end of the range (300 - 278).
    w.Click(50, 50);
    w.Wheel(50, 50, -360);
    EXPECT_EQ(view->VertOffset(), 22);
    w.PaintInto(canvas);
    EXPECT_TRUE(ShowsContent(canvas, 10 + 100, 10 + 277, 100 + 116, 277 + 22));
}

TEST_F(ScrollViewTest, ScrollCodesSetTheOffsets) {
    struct Case {
        int code, position, expected;
    };
    const Case cases[] = {{1, 30, 30}, {7, 50, 50}, {0, 99, 0}, {3, 12, 12}, {8, 70, 12}, {-1, 70, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        view->OnVScroll(c.code, c.position);
        view->OnHScroll(c.code, c.position);
        EXPECT_EQ(view->VertOffset(), c.expected);
        EXPECT_EQ(view->HorzOffset(), c.expected);
    }
}

TEST(ScrollViewProbeTest, MouseReachesTheContentAtTheOffsets) {
    ASSERT_TRUE(kContentProbeRegistered);
    ControlWindow w(
        L"<duwindow name=\"main\" width=\"300\" height=\"300\">"
        L" <contentprobe name=\"view\" vertscrollbar=\"vbar\" horzscrollbar=\"hbar\" left=\"20\" top=\"30\""
        L"  width=\"200\" height=\"200\">"
        L"  <scrollbar name=\"vbar\" step=\"40\" horzanchor=\"0\" left=\"-16\" width=\"16\" vertanchor=\"2\"/>"
        L"  <scrollbar name=\"hbar\" vert=\"false\" vertanchor=\"0\" top=\"-12\" height=\"12\" horzanchor=\"2\"/>"
        L" </contentprobe>"
        L"</duwindow>",
        ScrollTheme(), {}, 300, 300);
    ASSERT_TRUE(w.attached());
    auto* probe = dynamic_cast<ContentProbe*>(AsPluginBase(w[L"view"]));
    ASSERT_NE(probe, nullptr);
    auto* vbar = static_cast<duScroll*>(AsPluginBase(w[L"vbar"]));
    auto* hbar = static_cast<duScroll*>(AsPluginBase(w[L"hbar"]));
    // The subclass's content size drives the bars: 1000 high needs the vertical bar, and 250 wide
    // then needs the horizontal one (200 < 250).
    EXPECT_TRUE(probe->IsVertBarShown());
    EXPECT_TRUE(probe->IsHorzBarShown());
    EXPECT_EQ(vbar->GetMaxPos(), 1000);
    EXPECT_EQ(hbar->GetMaxPos(), 250);

    vbar->SetPos(120);
    hbar->SetPos(30);
    probe->UpdateScrollBars();
    ASSERT_EQ(probe->VertOffset(), 120);
    ASSERT_EQ(probe->HorzOffset(), 30);
    probe->calls.clear();

    // Window (25, 35) is 5, 5 inside the view: content (35, 125).
    const std::pair<UINT, const char*> messages[] = {
        {WM_MOUSEMOVE, "move"},    {WM_LBUTTONDOWN, "ldown"}, {WM_LBUTTONUP, "lup"},
        {WM_RBUTTONDOWN, "rdown"}, {WM_RBUTTONUP, "rup"},     {WM_LBUTTONDBLCLK, "dbclick"},
    };
    for (const auto& m : messages) {
        SCOPED_TRACE(m.second);
        probe->calls.clear();
        SendMessageW(w.hwnd(), m.first, 0, MAKELPARAM(25, 35));
        ASSERT_FALSE(probe->calls.empty());
        const ContentCall& call = probe->calls.back();
        EXPECT_EQ(call.event, m.second);
        EXPECT_EQ(call.pt.x, 35);
        EXPECT_EQ(call.pt.y, 125);
    }
    // The wheel (the probe has the focus since the press) scrolls the content under the same point.
    w.Wheel(25, 35, -120);
    EXPECT_EQ(probe->VertOffset(), 160);
    probe->calls.clear();
    w.Move(26, 35);
    ASSERT_FALSE(probe->calls.empty());
    EXPECT_EQ(probe->calls.back().pt.x, 36);
    EXPECT_EQ(probe->calls.back().pt.y, 165);

    // The cursor is asked with the content point under the pointer.
    POINT screen{27, 36};
    ClientToScreen(w.hwnd(), &screen);
    SetCursorPos(screen.x, screen.y);
    probe->calls.clear();
    EXPECT_TRUE(probe->OnSetCursor());
    ASSERT_FALSE(probe->calls.empty());
    EXPECT_EQ(probe->calls.back().event, "setcursor");
    EXPECT_EQ(probe->calls.back().pt.x, 37);
    EXPECT_EQ(probe->calls.back().pt.y, 166);
}

// The usual view has only a vertical bar; a name that is missing, or that names another kind of
// control, counts as a bar that is never needed.
TEST(ScrollViewBarsTest, ViewWithOnlyAVerticalBarScrolls) {
    const wchar_t* const horzNames[] = {L"", L"nosuchbar", L"label"};
    for (const wchar_t* horz : horzNames) {
        SCOPED_TRACE(std::string(horz, horz + wcslen(horz)));
        ControlWindow w(
            std::wstring(L"<duwindow name=\"main\" width=\"320\" height=\"320\">"
                         L" <scrollview name=\"view\" image=\"pic\" vertscrollbar=\"vbar\" horzscrollbar=\"") +
                horz +
                L"\" left=\"0\" top=\"0\" width=\"200\" height=\"200\">"
                L"  <scrollbar name=\"vbar\" step=\"40\" horzanchor=\"0\" left=\"-16\" width=\"16\""
                L"   vertanchor=\"2\"/>"
                L"  <static name=\"label\" left=\"0\" top=\"0\" width=\"10\" height=\"10\"/>"
                L" </scrollview>"
                L"</duwindow>",
            ScrollTheme(kViewImages), {{"pic.png", CoordinatePng()}}, 320, 320);
        ASSERT_TRUE(w.attached());
        auto* view = static_cast<duScrollView*>(AsPluginBase(w[L"view"]));
        auto* vbar = static_cast<duScroll*>(AsPluginBase(w[L"vbar"]));
        EXPECT_TRUE(view->IsVertBarShown());
        EXPECT_FALSE(view->IsHorzBarShown());
        EXPECT_EQ(vbar->GetPage(), 200);
        EXPECT_EQ(view->ViewRect().right, 184);
        w.Click(50, 50);
        w.Wheel(50, 50, -120);
        EXPECT_EQ(view->VertOffset(), 40);
        Canvas canvas(320, 320);
        w.PaintInto(canvas);
        EXPECT_TRUE(ShowsContent(canvas, 5, 5, 5, 45));
    }
}

// A bar of a class derived from the scroll bar serves a view as well.
class DerivedBar : public duScroll {
    DU_DECLARE_CLASS(DerivedBar)

public:
    using BaseClass = duScroll;

private:
    ~DerivedBar() = default;
};

const bool kDerivedBarRegistered = RegisterPluginClass(L"derivedbar", &MakePlugin<DerivedBar>);

TEST(ScrollViewBarsTest, BarOfADerivedClassCounts) {
    ASSERT_TRUE(kDerivedBarRegistered);
    ControlWindow w(
        L"<duwindow name=\"main\" width=\"320\" height=\"320\">"
        L" <scrollview name=\"view\" image=\"pic\" vertscrollbar=\"vbar\" left=\"0\" top=\"0\" width=\"200\""
        L"  height=\"200\">"
        L"  <derivedbar name=\"vbar\" horzanchor=\"0\" left=\"-16\" width=\"16\" vertanchor=\"2\"/>"
        L" </scrollview>"
        L"</duwindow>",
        ScrollTheme(kViewImages), {{"pic.png", CoordinatePng()}}, 320, 320);
    ASSERT_TRUE(w.attached());
    auto* view = static_cast<duScrollView*>(AsPluginBase(w[L"view"]));
    EXPECT_TRUE(view->IsVertBarShown());
    EXPECT_EQ(static_cast<duScroll*>(AsPluginBase(w[L"vbar"]))->GetMaxPos(), 300);
}

// ---- the scrolled container

// A 200 x 150 container of a 180 x 400 child: only the vertical bar is needed (200 >= 180 + 16).
const wchar_t kContainer[] =
    L"<duwindow name=\"main\" width=\"300\" height=\"300\">"
    L" <scrollcontainer name=\"box\" vertscrollbar=\"vbar\" horzscrollbar=\"hbar\" view=\"inner\" left=\"10\""
    L"  top=\"20\" width=\"200\" height=\"150\">"
    L"  <static name=\"inner\" style=\"states\" left=\"7\" top=\"9\" width=\"180\" height=\"400\">"
    L"   <static name=\"mark\" style=\"track\" left=\"0\" top=\"30\" width=\"50\" height=\"10\"/>"
    L"  </static>"
    L"  <scrollbar name=\"vbar\" style=\"track\" step=\"25\" horzanchor=\"0\" left=\"-16\" width=\"16\""
    L"   vertanchor=\"2\"/>"
    L"  <scrollbar name=\"hbar\" style=\"track\" vert=\"false\" vertanchor=\"0\" top=\"-12\" height=\"12\""
    L"   horzanchor=\"2\"/>"
    L" </scrollcontainer>"
    L" <static name=\"elsewhere\" left=\"250\" top=\"250\" width=\"40\" height=\"40\"/>"
    L"</duwindow>";

class ScrollContainerTest : public ::testing::Test {
protected:
    ControlWindow w{kContainer, ScrollTheme(), {}, 300, 300};
    duScrollContainer* box = static_cast<duScrollContainer*>(AsPluginBase(w[L"box"]));
    duPlugin* inner = w[L"inner"];
    duScroll* vbar = static_cast<duScroll*>(AsPluginBase(w[L"vbar"]));

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        ASSERT_TRUE(box && inner && vbar);
    }
};

TEST_F(ScrollContainerTest, ViewIsPinnedToTheTopLeftAndBarsFollowItsSize) {
    EXPECT_EQ(RectOf(inner).left, 10);
    EXPECT_EQ(RectOf(inner).top, 20);
    EXPECT_EQ(inner->GetPosHorzAnchor(), 3);
    EXPECT_EQ(inner->GetPosVertAnchor(), 3);
    SIZE size{};
    box->GetContentSize(&size);
    EXPECT_EQ(size.cx, 180);
    EXPECT_EQ(size.cy, 400);
    EXPECT_TRUE(box->IsVertBarShown());
    EXPECT_FALSE(box->IsHorzBarShown());
    EXPECT_EQ(vbar->GetMaxPos(), 400);
    EXPECT_EQ(vbar->GetPage(), 150);
}

TEST_F(ScrollContainerTest, WheelWhileActiveMovesTheView) {
    Canvas canvas(300, 300);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 30, 30), controltest::kNormal);  // the child; its mark lies at 50..60
    EXPECT_EQ(ColorAt(canvas, 30, 55), kTrack);
    w.Click(150, 100);  // inside, on the child: the container becomes active
    EXPECT_TRUE(box->IsActive());
    w.Wheel(150, 100, -120);
    EXPECT_EQ(vbar->GetPos(), 25);
    EXPECT_EQ(box->VertOffset(), 25);
    EXPECT_EQ(RectOf(inner).top, 20 - 25);
    w.PaintInto(canvas);
    EXPECT_EQ(ColorAt(canvas, 30, 30), kTrack);  // the mark moved up by 25 pixels
    EXPECT_EQ(ColorAt(canvas, 30, 55), controltest::kFocus);

    // A drag of the bar's thumb moves the view as well.
    const RECT bar = RectOf(vbar), thumb = vbar->ThumbRect();
    const int x = bar.left + 8, y = bar.top + (thumb.top + thumb.bottom) / 2;
    w.Move(x, y);
    w.Down(x, y);
    EXPECT_FALSE(box->IsActive());  // a press on the shown bar
    w.Move(x, y + 40);
    w.Up(x, y + 40);
    EXPECT_GT(vbar->GetPos(), 25);
    EXPECT_EQ(RectOf(inner).top, 20 - vbar->GetPos());
}

TEST_F(ScrollContainerTest, InactiveContainerIgnoresTheWheel) {
    w.Click(260, 260);  // another control
    EXPECT_FALSE(box->IsActive());
    w.Wheel(260, 260, -120);
    EXPECT_EQ(vbar->GetPos(), 0);
    EXPECT_EQ(RectOf(inner).top, 20);
}

TEST_F(ScrollContainerTest, ResizeSendsItsSize) {
    w.ClearNotifications();
    box->SetPosHeight(120);
    Plugin_Resize(box, nullptr);
    const auto sent = w.Sent(DUM_SCROLLCONTAINERSIZE);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().plugin, static_cast<duPlugin*>(box));
    EXPECT_EQ(sent.back().param1, 200);
    EXPECT_EQ(sent.back().param2, 120);
    // The bars wait for the host: the vertical page is still the old height.
    EXPECT_EQ(vbar->GetPage(), 150);
    box->UpdateScrollBars();
    EXPECT_EQ(vbar->GetPage(), 120);
}

TEST_F(ScrollContainerTest, ScrollCodesMoveTheView) {
    box->OnVScroll(duScroll::kPageDownCode, 100);
    EXPECT_EQ(RectOf(inner).top, 20 - 100);
    box->OnHScroll(duScroll::kLineDown, 15);
    EXPECT_EQ(RectOf(inner).left, 10 - 15);
    box->OnVScroll(42, 5);  // not a scroll code
    EXPECT_EQ(RectOf(inner).top, 20 - 100);
    box->OnVScroll(duScroll::kToStart, 77);
    EXPECT_EQ(RectOf(inner).top, 20);
}

}  // namespace
