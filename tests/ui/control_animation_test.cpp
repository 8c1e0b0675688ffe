// Moving pictures: the animation's frame thread (posting, painting, stopping cleanly when the
// control or its window goes) and the animated picture played by its timer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_fixture.h"
#include "controls/duAnimation.h"

namespace {

using controltest::Canvas;
using controltest::ColorAt;
using controltest::ControlTheme;
using controltest::ControlWindow;

// Removes the frame messages waiting for `hwnd` (dispatching them when asked) and counts them.
int DrainFrameMessages(HWND hwnd, bool dispatch) {
    int count = 0;
    MSG msg;
    while (PeekMessageW(&msg, hwnd, WM_DUANIMATION_FRAME, WM_DUANIMATION_FRAME, PM_REMOVE)) {
        ++count;
        if (dispatch) DispatchMessageW(&msg);
    }
    return count;
}

// Frame messages that arrive within `ms` milliseconds.
int FrameMessagesWithin(HWND hwnd, DWORD ms, bool dispatch = true) {
    int count = 0;
    const DWORD end = GetTickCount() + ms;
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        count += DrainFrameMessages(hwnd, dispatch);
        Sleep(5);
    }
    return count + DrainFrameMessages(hwnd, dispatch);
}

// Dispatches frame messages until `wanted` of them arrived (or a generous time passed); their number.
int WaitForFrames(HWND hwnd, int wanted) {
    int count = 0;
    const DWORD end = GetTickCount() + 5000;
    while (count<wanted&& static_cast<LONG>(end - GetTickCount())> 0) {
        count += DrainFrameMessages(hwnd, true);
        Sleep(5);
    }
    return count;
}

bool ThreadHasEnded(DWORD threadId) {
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, threadId);
    if (!thread) return true;  // no such thread any more
    const bool ended = WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
    CloseHandle(thread);
    return ended;
}

// A strip of three 10x10 frames: red, green, blue.
std::string StripPng() {
    return controltest::PngBytes(
        30, 10, [](int x, int) -> DWORD { return x < 10 ? 0xFFFF0000 : (x < 20 ? 0xFF00FF00 : 0xFF0000FF); });
}

const COLORREF kFrameColors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};

class AnimationTest : public ::testing::Test {
protected:
    ControlWindow w{
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <animation name=\"anim\" animation=\"strip\" frame=\"3\" time=\"90\" left=\"0\" top=\"0\""
        L"  width=\"10\" height=\"10\"/>"
        L" <animation name=\"nopic\" animation=\"missing\" frame=\"3\"/>"
        L" <animation name=\"noframes\" animation=\"strip\"/>"
        L"</duwindow>",
        ControlTheme(L"", L"<image name=\"strip\" value=\"strip.png\"/>"),
        {{"strip.png", StripPng()}}};
    duAnimation* anim = static_cast<duAnimation*>(w[L"anim"]);

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        ASSERT_TRUE(anim);
    }
};

TEST_F(AnimationTest, RunsOnlyAfterStartAndPostsFrames) {
    EXPECT_EQ(anim->GetTime(), 90);
    EXPECT_FALSE(anim->IsRunning());
    EXPECT_EQ(FrameMessagesWithin(w.hwnd(), 100), 0);
    anim->Start();
    ASSERT_TRUE(anim->IsRunning());
    EXPECT_GE(WaitForFrames(w.hwnd(), 3), 3);
    anim->Stop();
    EXPECT_FALSE(anim->IsRunning());
    EXPECT_EQ(anim->FrameIndex(), 0);
}

TEST_F(AnimationTest, EachFrameIsTheNextPartOfTheStrip) {
    Canvas canvas(10, 10);
    controltest::DrawAlone(anim, canvas);
    EXPECT_EQ(ColorAt(canvas, 5, 5), kFrameColors[0]);
    anim->Start();
    // Wait until the thread has moved to another frame, then paint what it points at.
    const DWORD end = GetTickCount() + 2000;
    while (anim->FrameIndex() == 0 && static_cast<LONG>(end - GetTickCount()) > 0)
        Sleep(5);
    const int shown = anim->FrameIndex();
    ASSERT_GE(shown, 1);
    controltest::DrawAlone(anim, canvas);
    // The thread may move on while we paint: the colour is that frame's or the next one's.
    const COLORREF c = ColorAt(canvas, 5, 5);
    EXPECT_TRUE(c == kFrameColors[shown] || c == kFrameColors[(shown + 1) % 3]) << "frame " << shown;
    anim->Stop();
    controltest::DrawAlone(anim, canvas);
    EXPECT_EQ(ColorAt(canvas, 5, 5), kFrameColors[0]);
}

TEST_F(AnimationTest, MissingPictureOrNoFramesRefuseToStart) {
    auto* nopic = static_cast<duAnimation*>(w[L"nopic"]);
    auto* noframes = static_cast<duAnimation*>(w[L"noframes"]);
    nopic->Start();
    noframes->Start();
    EXPECT_FALSE(nopic->IsRunning());
    EXPECT_FALSE(noframes->IsRunning());
    EXPECT_EQ(FrameMessagesWithin(w.hwnd(), 50), 0);
}

TEST_F(AnimationTest, DeletingTheControlEndsItsThreadAndItsMessages) {
    anim->Start();
    ASSERT_GE(WaitForFrames(w.hwnd(), 2), 2);
    const DWORD thread = anim->WorkerThreadId();
    ASSERT_NE(thread, 0u);
    Plugin_Delete(anim);
    EXPECT_FALSE(Plugin_IsValid(anim));
    EXPECT_TRUE(ThreadHasEnded(thread));
    // What was posted before the thread ended may still wait in the queue (and must do no harm when
    // dispatched); after that nothing more comes.
    DrainFrameMessages(w.hwnd(), true);
    EXPECT_EQ(FrameMessagesWithin(w.hwnd(), 150), 0);
}

TEST_F(AnimationTest, DestroyingTheWindowEndsTheThread) {
    anim->Start();
    const DWORD thread = anim->WorkerThreadId();
    ASSERT_NE(thread, 0u);
    const HWND hwnd = w.hwnd();
    w.host().Destroy();
    EXPECT_TRUE(ThreadHasEnded(thread));
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, hwnd, WM_DUANIMATION_FRAME, WM_DUANIMATION_FRAME, PM_REMOVE));
}

// A GIF89a of 4x4 frames in solid palette colours with their delays (hundredths of a second).
std::string MakeGif(const std::vector<std::pair<int, int>>& frames) {
    std::string out = "GIF89a";
    auto u16 = [&out](int v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    u16(4);
    u16(4);
    out += static_cast<char>(0x91);  // global table of 4 colours
    out += '\0';
    out += '\0';
    const unsigned char palette[] = {0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 0};
    out.append(reinterpret_cast<const char*>(palette), sizeof(palette));
    for (const auto& [colour, delay] : frames) {
        out += "\x21\xF9\x04";
        out += static_cast<char>(0x04);  // keep the frame
        u16(delay);
        out += '\0';
        out += '\0';
        out += '\x2C';
        u16(0);
        u16(0);
        u16(4);
        u16(4);
        out += '\0';
        out += '\x02';  // minimum code size: 2 bits
        // 3-bit codes, a clear code before every two pixels so the code size never grows.
        std::string data;
        unsigned bits = 0, count = 0;
        auto put = [&](unsigned code) {
            bits |= code << count;
            count += 3;
            while (count >= 8) {
                data += static_cast<char>(bits & 0xFF);
                bits >>= 8;
                count -= 8;
            }
        };
        for (int i = 0; i < 16; ++i) {
            if (i % 2 == 0) put(4);
            put(static_cast<unsigned>(colour));
        }
        put(5);
        if (count) data += static_cast<char>(bits & 0xFF);
        out += static_cast<char>(data.size());
        out += data;
        out += '\0';
    }
    out += '\x3B';
    return out;
}

class GifTest : public ::testing::Test {
protected:
    ControlWindow w{
        L"<duwindow name=\"main\" width=\"300\" height=\"200\">"
        L" <gifctrl name=\"gif\" gif=\"movie\" left=\"0\" top=\"0\" width=\"4\" height=\"4\"/>"
        L" <gifctrl name=\"still\" gif=\"still\" left=\"10\" top=\"0\" width=\"4\" height=\"4\"/>"
        L"</duwindow>",
        ControlTheme(L"", L"<image name=\"movie\" value=\"movie.gif\"/><image name=\"still\" value=\"still.gif\"/>"),
        {{"movie.gif", MakeGif({{1, 5}, {2, 7}})}, {"still.gif", MakeGif({{1, 5}})}}};
    duGifCtrl* gif = static_cast<duGifCtrl*>(w[L"gif"]);

    void SetUp() override {
        ASSERT_TRUE(w.attached());
        ASSERT_TRUE(gif);
    }
    bool TimerRuns(duGifCtrl* control) { return w.context()->timers().count(control->TimerId()) == 1; }
};

TEST_F(GifTest, TicksStepThroughTheFrames) {
    ASSERT_TRUE(TimerRuns(gif));
    EXPECT_FALSE(TimerRuns(static_cast<duGifCtrl*>(w[L"still"])));  // one frame: nothing to play
    Canvas canvas(4, 4);
    controltest::DrawAlone(gif, canvas);
    EXPECT_EQ(ColorAt(canvas, 1, 1), RGB(255, 0, 0));
    w.Tick(gif->TimerId());
    EXPECT_EQ(gif->CurrentFrame(), 1);
    controltest::DrawAlone(gif, canvas);
    EXPECT_EQ(ColorAt(canvas, 1, 1), RGB(0, 0, 255));
    w.Tick(gif->TimerId());
    EXPECT_EQ(gif->CurrentFrame(), 0);
    EXPECT_TRUE(TimerRuns(gif));

    // Hidden, the picture stands still.
    Plugin_SetVisible(gif, FALSE);
    w.Tick(gif->TimerId());
    EXPECT_EQ(gif->CurrentFrame(), 0);
    Plugin_SetVisible(gif, TRUE);

    w.Tick(gif->TimerId());
    gif->Stop();
    EXPECT_EQ(gif->CurrentFrame(), 0);
    EXPECT_FALSE(TimerRuns(gif));
    gif->Start();
    EXPECT_TRUE(TimerRuns(gif));
}

TEST_F(GifTest, PressAndReleaseIsAClick) {
    w.Click(1, 1);
    EXPECT_EQ(w.Sent(DUM_GIFCLICK).size(), 1u);
    EXPECT_EQ(gif->GetState(), DU_STATE_FOCUS);  // normal, with the focus the click gave it
    w.Down(100, 100);
    w.Move(1, 1);
    w.Up(1, 1);
    EXPECT_EQ(w.Sent(DUM_GIFCLICK).size(), 1u);
}

}  // namespace
