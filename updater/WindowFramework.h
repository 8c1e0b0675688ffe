// The small window framework of the updater: a module object that knows the message loop of each
// thread, a message loop with message filters (run before a message is dispatched) and idle
// handlers (run when the queue is empty), and a base class for modeless dialogs made from a dialog
// template of the program's resources, and the owner of a loaded skin. Only as much as the updater's two windows need.
#pragma once

#include <tesselui/TesselUI.h>

#include <windows.h>

#include <map>
#include <mutex>
#include <vector>

#include <win32/Owners.h>

// A skin loaded by TesselUI (LoadStyle...), given back with ReleaseStyle.
struct SkinTraits {
    using handle_type = duWindowManager*;
    static constexpr duWindowManager* empty() noexcept { return nullptr; }
    static bool is_valid(duWindowManager* skin) noexcept { return skin != nullptr; }
    static void close(duWindowManager* skin) noexcept { ReleaseStyle(skin); }
};
using UniqueSkin = win32::unique_any<SkinTraits>;

// Sees every message of the loop before it is translated and dispatched; TRUE keeps it from both.
class MessageFilter {
public:
    virtual BOOL PreTranslateMessage(MSG* msg) = 0;

protected:
    ~MessageFilter() = default;
};

// Called when the queue has run empty; TRUE asks to be called again before the loop waits.
class IdleHandler {
public:
    virtual BOOL OnIdle() = 0;

protected:
    ~IdleHandler() = default;
};

class MessageLoop {
public:
    // Each returns false when the object is already registered (add) or not registered (remove).
    bool AddMessageFilter(MessageFilter* filter);
    bool RemoveMessageFilter(MessageFilter* filter);
    bool AddIdleHandler(IdleHandler* handler);
    bool RemoveIdleHandler(IdleHandler* handler);

    // Runs until WM_QUIT and returns its exit code (-1 when GetMessage fails).
    int Run();

private:
    // The latest filter first; each walk works on a copy, so a filter may unregister itself or
    // another one while it runs.
    BOOL PreTranslateMessage(MSG* msg);
    BOOL OnIdle();

    std::vector<MessageFilter*> filters_;
    std::vector<IdleHandler*> idleHandlers_;
};

// The program's module object: its instance handle and the message loop of each thread.
class AppModule {
public:
    void Init(HINSTANCE instance);
    void Term();
    HINSTANCE instance() const { return instance_; }

    // Registers the loop of the calling thread; false when the thread already has one.
    bool AddMessageLoop(MessageLoop* loop);
    // Forgets the calling thread's loop; false when it had none.
    bool RemoveMessageLoop();
    // The loop of the calling thread, or null.
    MessageLoop* GetMessageLoop() const;

private:
    HINSTANCE instance_ = nullptr;
    mutable std::mutex lock_;
    std::map<DWORD, MessageLoop*> loops_;
};

// The process's module object.
AppModule& Module();

// A modeless dialog made from a dialog template of the program's resources. The object must
// outlive its window; the destructor destroys a window that still exists.
class ModelessDialog {
public:
    explicit ModelessDialog(UINT templateId) : templateId_(templateId) {}
    virtual ~ModelessDialog();
    ModelessDialog(const ModelessDialog&) = delete;
    ModelessDialog& operator=(const ModelessDialog&) = delete;

    // Creates the window (WM_INITDIALOG runs inside); null on failure.
    HWND Create(HWND owner);
    BOOL DestroyWindow();
    HWND hwnd() const { return hwnd_; }

protected:
    // One message of the window. Returns true when handled, with the message's result in `result`
    // (for WM_INITDIALOG: TRUE to let the system set the focus).
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    const UINT templateId_;
    HWND hwnd_ = nullptr;
};
