/*
 * Pumps a thread's window messages and routes them to dialog objects. Run offers each message to
 * the filters first and dispatches it only if none takes it; a dialog's message then reaches
 * DialogProc, which finds the object and calls its OnMessage. Loops and the module hold plain
 * pointers, so a filter, handler or loop must be unregistered before it is destroyed. Loops are
 * keyed by thread id, so each is added, found and removed on its own thread.
 */
#include "WindowFramework.h"

#include <algorithm>

namespace {

// As duplicates are refused, one removal is enough to drop an object.
template <class T>
bool AddUnique(std::vector<T*>& list, T* item) {
    if (!item || std::find(list.begin(), list.end(), item) != list.end()) return false;
    list.push_back(item);
    return true;
}

template <class T>
bool RemoveOne(std::vector<T*>& list, T* item) {
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

// Messages after which the loop runs its idle handlers again, as input and painting change what
// an idle handler may want to update.
bool IsIdleMessage(const MSG& msg) {
    switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
        case WM_PAINT:
        case 0x0118:  // WM_SYSTIMER, the caret blink
            return false;
        default:
            return true;
    }
}

}  // namespace

bool MessageLoop::AddMessageFilter(MessageFilter* filter) {
    return AddUnique(filters_, filter);
}

bool MessageLoop::RemoveMessageFilter(MessageFilter* filter) {
    return RemoveOne(filters_, filter);
}

bool MessageLoop::AddIdleHandler(IdleHandler* handler) {
    return AddUnique(idleHandlers_, handler);
}

bool MessageLoop::RemoveIdleHandler(IdleHandler* handler) {
    return RemoveOne(idleHandlers_, handler);
}

BOOL MessageLoop::PreTranslateMessage(MSG* msg) {
    const std::vector<MessageFilter*> filters = filters_;
    // Newest first: the tray menu registers during its Create, before the main window adds itself,
    // so the main window's filter runs ahead of the menu's.
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        // Skip a filter that an earlier one removed during this walk.
        if (std::find(filters_.begin(), filters_.end(), *it) == filters_.end()) continue;
        if ((*it)->PreTranslateMessage(msg)) return TRUE;
    }
    return FALSE;
}

BOOL MessageLoop::OnIdle() {
    BOOL again = FALSE;
    const std::vector<IdleHandler*> handlers = idleHandlers_;
    for (IdleHandler* handler : handlers) {
        if (std::find(idleHandlers_.begin(), idleHandlers_.end(), handler) == idleHandlers_.end()) continue;
        if (handler->OnIdle()) again = TRUE;
    }
    return again;
}

int MessageLoop::Run() {
    bool idle = true;
    MSG msg = {};
    for (;;) {
        // Idle work repeats only while the queue is empty and a handler asks for more; once OnIdle
        // returns FALSE the flag drops and GetMessageW blocks until a message comes.
        while (idle && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle()) idle = false;
        }
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // -1 counts as true, so the !got test below would not catch it.
        if (got == -1) return -1;
        if (!got) break;  // WM_QUIT
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (IsIdleMessage(msg)) idle = true;
    }
    return static_cast<int>(msg.wParam);
}

void AppModule::Init(HINSTANCE instance) {
    instance_ = instance;
}

void AppModule::Term() {
    std::lock_guard<std::mutex> guard(lock_);
    loops_.clear();
}

bool AppModule::AddMessageLoop(MessageLoop* loop) {
    std::lock_guard<std::mutex> guard(lock_);
    // emplace leaves an existing entry alone, so a second loop on the same thread is refused, not
    // swapped in.
    return loop && loops_.emplace(GetCurrentThreadId(), loop).second;
}

bool AppModule::RemoveMessageLoop() {
    std::lock_guard<std::mutex> guard(lock_);
    return loops_.erase(GetCurrentThreadId()) > 0;
}

MessageLoop* AppModule::GetMessageLoop() const {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = loops_.find(GetCurrentThreadId());
    return found == loops_.end() ? nullptr : found->second;
}

AppModule& Module() {
    static AppModule module;
    return module;
}

// Only a fallback: derived classes destroy the window in their own destructors, as OnMessage is
// pure virtual again by the time this body runs.
ModelessDialog::~ModelessDialog() {
    DestroyWindow();
}

HWND ModelessDialog::Create(HWND owner) {
    if (hwnd_) return nullptr;
    HINSTANCE instance = Module().instance() ? Module().instance() : GetModuleHandleW(nullptr);
    return CreateDialogParamW(instance, MAKEINTRESOURCEW(templateId_), owner, &ModelessDialog::DialogProc,
                              reinterpret_cast<LPARAM>(this));
}

BOOL ModelessDialog::DestroyWindow() {
    if (!hwnd_) return FALSE;
    return ::DestroyWindow(hwnd_);
}

INT_PTR CALLBACK ModelessDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ModelessDialog* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<ModelessDialog*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
    } else {
        self = reinterpret_cast<ModelessDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    }
    // Messages before WM_INITDIALOG (WM_SETFONT and the like) get the dialog manager's defaults.
    if (!self) return FALSE;

    LRESULT result = 0;
    // OnMessage must not delete the object, which is still used below.
    const bool handled = self->OnMessage(message, wParam, lParam, result);
    // This is the last message a window gets; clearing both links lets Create run again and makes
    // a later DestroyWindow do nothing.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        self->hwnd_ = nullptr;
    }
    if (!handled) return FALSE;
    // WM_INITDIALOG hands its result back as the return value itself, not through DWLP_MSGRESULT.
    if (message == WM_INITDIALOG) return static_cast<INT_PTR>(result);
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, static_cast<LONG_PTR>(result));
    return TRUE;
}
