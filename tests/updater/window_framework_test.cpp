// The updater's small window framework: the message loop with its filters and idle handlers, and
// the per-thread registry of loops.
#include "WindowFramework.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr UINT kProbe = WM_APP + 1;

class Filter : public MessageFilter {
public:
    explicit Filter(std::function<BOOL(MSG*)> body) : body_(std::move(body)) {}
    BOOL PreTranslateMessage(MSG* msg) override { return body_(msg); }

private:
    std::function<BOOL(MSG*)> body_;
};

class Idle : public IdleHandler {
public:
    explicit Idle(std::function<BOOL()> body) : body_(std::move(body)) {}
    BOOL OnIdle() override { return body_(); }

private:
    std::function<BOOL()> body_;
};

// The counter's address is read from the window's user data, which is set only after
// CreateWindowExW has returned. Messages sent during creation therefore have to take the
// DefWindowProcW path, and a probe arriving that early would write through a null pointer.
LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kProbe) {
        ++*reinterpret_cast<int*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A message-only window that counts the probes dispatched to it.
class ProbeWindow {
public:
    ProbeWindow() {
        // The static initializer registers the class once per process, and every later ProbeWindow
        // reuses the atom. Registering the same name again would fail and return 0.
        static const ATOM atom = [] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = &ProbeProc;
            wc.lpszClassName = L"FrameworkProbe";
            return RegisterClassW(&wc);
        }();
        hwnd = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(atom)), L"", 0, 0, 0, 0, 0,
                               HWND_MESSAGE, nullptr, nullptr, nullptr);
        // The window keeps a raw pointer to this object's counter, so the object must stay at the
        // same address while the window exists.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&dispatched));
    }
    ~ProbeWindow() { DestroyWindow(hwnd); }
    HWND hwnd = nullptr;
    int dispatched = 0;
};

TEST(MessageLoop, FiltersRunLatestFirstAndKeepWhatTheyTakeFromDispatch) {
    ProbeWindow window;
    MessageLoop loop;
    std::vector<char> order;
    Filter early([&](MSG* msg) {
        if (msg->message == kProbe) order.push_back('e');
        return FALSE;
    });
    // Takes every second probe.
    Filter late([&](MSG* msg) {
        // Other messages pass untouched, so order holds probes only.
        if (msg->message != kProbe) return FALSE;
        order.push_back('l');
        return msg->wParam % 2 == 1 ? TRUE : FALSE;
    });
    EXPECT_TRUE(loop.AddMessageFilter(&early));
    EXPECT_TRUE(loop.AddMessageFilter(&late));
    EXPECT_FALSE(loop.AddMessageFilter(&late));
    for (WPARAM i = 0; i < 4; ++i)
        PostMessageW(window.hwnd, kProbe, i, 0);
    // WM_QUIT is retrieved only once the posted messages are drained, so all four probes are
    // handled before Run returns 7.
    PostQuitMessage(7);
    EXPECT_EQ(7, loop.Run());
    EXPECT_EQ(2, window.dispatched);
    // Probes 0 and 2 pass late, reach early and are dispatched, giving "le" each. Probes 1 and 3
    // stop at late, giving a lone "l" each and leaving the dispatch count at 2.
    EXPECT_EQ((std::vector<char>{'l', 'e', 'l', 'l', 'e', 'l'}), order);
    EXPECT_TRUE(loop.RemoveMessageFilter(&late));
    EXPECT_FALSE(loop.RemoveMessageFilter(&late));
}

TEST(MessageLoop, AFilterMayUnregisterAnotherWhileTheLoopWalksThem) {
    ProbeWindow window;
    MessageLoop loop;
    int removedCalls = 0;
    Filter removed([&](MSG*) {
        ++removedCalls;
        return FALSE;
    });
    // Registered last, so it runs first and drops the other filter before that one's turn in the
    // same walk. Returning FALSE still lets the probe be dispatched.
    Filter remover([&](MSG*) {
        loop.RemoveMessageFilter(&removed);
        return FALSE;
    });
    loop.AddMessageFilter(&removed);
    loop.AddMessageFilter(&remover);
    PostMessageW(window.hwnd, kProbe, 0, 0);
    PostQuitMessage(0);
    EXPECT_EQ(0, loop.Run());
    EXPECT_EQ(0, removedCalls);
    EXPECT_EQ(1, window.dispatched);
}

TEST(MessageLoop, IdleHandlersRunWhenTheQueueIsEmpty) {
    MessageLoop loop;
    int calls = 0;
    // Asks to be called again twice, then ends the loop.
    Idle idle([&] {
        // Calls 1 and 2 return TRUE to be called again with no new message. Call 3 posts the quit
        // and returns FALSE. If the loop stopped calling sooner, nothing would end Run and the
        // test would hang.
        if (++calls == 3) PostQuitMessage(3);
        return calls < 3 ? TRUE : FALSE;
    });
    EXPECT_TRUE(loop.AddIdleHandler(&idle));
    EXPECT_EQ(3, loop.Run());
    EXPECT_EQ(3, calls);
    EXPECT_TRUE(loop.RemoveIdleHandler(&idle));
}

// Looks up the loop of the thread it runs on.
struct LoopLookup {
    AppModule* module;
    MessageLoop* seen;

    static DWORD WINAPI Run(void* parameter) {
        auto* lookup = static_cast<LoopLookup*>(parameter);
        lookup->seen = lookup->module->GetMessageLoop();
        return 0;
    }
};

TEST(AppModule, KeepsOneLoopPerThread) {
    AppModule module;
    MessageLoop mine, another;
    EXPECT_EQ(nullptr, module.GetMessageLoop());
    EXPECT_TRUE(module.AddMessageLoop(&mine));
    EXPECT_FALSE(module.AddMessageLoop(&another));
    EXPECT_EQ(&mine, module.GetMessageLoop());

    // seen starts as &mine, so the null checked later must have been written by the thread.
    LoopLookup lookup = {&module, &mine};
    HANDLE thread = CreateThread(nullptr, 0, &LoopLookup::Run, &lookup, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    // lookup lives on this stack and is written by the thread, so the wait must come before seen
    // is read.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(nullptr, lookup.seen);

    EXPECT_TRUE(module.RemoveMessageLoop());
    EXPECT_FALSE(module.RemoveMessageLoop());
    EXPECT_EQ(nullptr, module.GetMessageLoop());
}

}  // namespace
