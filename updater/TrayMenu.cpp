/*
 * Runs the skinned popup behind the tray icon, from its creation to the exit click. The window is
 * created once; PopupAtCursor places and shows it, and losing the focus or choosing exit hides it
 * again. While the window exists it is registered as filter and idle handler with its thread's
 * message loop, so that loop has to be known to Module() before Create. An exit click goes first
 * to the owner's callback, then to the host.
 */
#include "TrayMenu.h"

#include <cwchar>

#include "SkinArchive.h"
#include "UpdateJob.h"
#include "resource.h"

TrayMenu::TrayMenu(std::function<void()> onExit) : ModelessDialog(IDD_UPDATE), onExit_(std::move(onExit)) {}

// The window has to go while this class is still whole: WM_DESTROY must reach this OnMessage to
// unregister from the loop, and the base destructor comes too late for that.
TrayMenu::~TrayMenu() {
    // The skin outlives the windows attached to it.
    DestroyWindow();
    skin_.reset();
}

// The icons are loaded without LR_SHARED, so the caller's owners destroy them and must keep them
// as long as the window uses them.
void SetWindowIcons(HWND window, win32::unique_hicon& bigIcon, win32::unique_hicon& smallIcon) {
    HINSTANCE instance = Module().instance();
    bigIcon.reset(
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                      GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR)));
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon.get()));
    smallIcon.reset(
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon.get()));
}

void TrayMenu::PopupAtCursor() {
    if (!hwnd()) return;
    POINT cursor = {};
    GetCursorPos(&cursor);
    const int screenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
    RECT client = {};
    GetClientRect(hwnd(), &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // Flips to the other side of the cursor instead of clamping: with a menu 120 wide and a screen
    // width of 1920, a cursor at 1850 gives 1970 > 1920, so x becomes 1730.
    const int x = cursor.x + width > screenWidth ? cursor.x - width : cursor.x;
    const int y = cursor.y + height > screenHeight ? cursor.y - height : cursor.y;
    SetForegroundWindow(hwnd());
    SetWindowPos(hwnd(), HWND_TOPMOST, x, y, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE);
}

BOOL TrayMenu::PreTranslateMessage(MSG* msg) {
    return hwnd() && IsDialogMessageW(hwnd(), msg);
}

bool TrayMenu::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG:
            skin_.reset(LoadStyleZipMemory(SkinArchive(), SkinArchiveSize()));
            if (skin_) skin_.get()->Attach(hwnd(), L"traymenu_window");
            SetWindowIcons(hwnd(), bigIcon_, smallIcon_);
            if (MessageLoop* loop = Module().GetMessageLoop()) {
                loop->AddMessageFilter(this);
                loop->AddIdleHandler(this);
            }
            result = TRUE;
            return true;
        case WM_KILLFOCUS:
            ShowWindow(hwnd(), SW_HIDE);
            return true;
        case WM_DIRECTUI_NOTIFY:
            result = 0;
            return OnNotify(reinterpret_cast<duPlugin*>(wParam), reinterpret_cast<const DUNOTIFY*>(lParam));
        case WM_DESTROY:
            if (MessageLoop* loop = Module().GetMessageLoop()) {
                loop->RemoveMessageFilter(this);
                loop->RemoveIdleHandler(this);
            }
            return true;
        case WM_NCDESTROY:
            return true;
        default:
            return false;
    }
}

bool TrayMenu::OnNotify(duPlugin* plugin, const DUNOTIFY* notify) {
    if (!plugin || !notify || notify->code != DUM_BTNCLICK) return false;
    const wchar_t* name = plugin->GetName();
    if (!name || wcscmp(name, L"exit_btn") != 0) return false;
    // The click arrives from inside the button's own handler, so the window is not destroyed here:
    // the owner ends the message loop, and the windows are destroyed right after it.
    ShowWindow(hwnd(), SW_HIDE);
    // The owner's callback posts the quit message and returns, so the host is still told before
    // the loop ends.
    if (onExit_) onExit_();
    UpdateJob::Get().NotifyExit();
    return true;
}
