#include "duWindow.h"

#include "Drawing.h"
#include "PluginFactory.h"

namespace {

// WM_SYSCOMMAND that moves the window with the mouse: SC_MOVE with a non-zero low nibble, which
// tells the system that the move follows the mouse.
constexpr WPARAM kMoveWithMouse = 0xF019;

bool Within(LONG value, LONG low, LONG high) {
    return value >= low && value < high;
}

}  // namespace

void duWindow::OnCreate() {
    BindAttribute(DUPT_INT, L"captionheight", &captionHeight_);
    BindAttribute(DUPT_INT, L"minwidth", &minWidth_);
    BindAttribute(DUPT_INT, L"minheight", &minHeight_);
    BindAttribute(DUPT_INT, L"maxwidth", &maxWidth_);
    BindAttribute(DUPT_INT, L"maxheight", &maxHeight_);
    BindAttribute(DUPT_INT, L"x", &x_);
    BindAttribute(DUPT_INT, L"y", &y_);
    BindAttribute(DUPT_INT, L"bordersize", &borderSize_);
    BindAttribute(DUPT_RGN, L"rgn", rgn_, kTextFieldChars);
    BindAttribute(DUPT_BOOL, L"layered", &layered_);
}

void duWindow::OnInit() {
    SetCached(TRUE);
    HWND hwnd = GetHwnd();
    if (layered_ && hwnd) SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
}

void duWindow::OnMouseLDown(POINT pt) {
    HWND hwnd = GetHwnd();
    if (captionHeight_ <= 0 || !hwnd || IsZoomed(hwnd)) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    const RECT caption{-borderSize_, 0, client.right + borderSize_, captionHeight_};
    if (!PtInRect(&caption, pt)) return;
    if (GetCapture() == hwnd) ReleaseCapture();
    POINT screen = pt;
    ClientToScreen(hwnd, &screen);
    SendMessageW(hwnd, WM_SYSCOMMAND, kMoveWithMouse, MAKELPARAM(screen.x, screen.y));
}

void duWindow::DrawObject(HDC hdc) {
    DrawPluginDefault(this, hdc);
}

UINT duWindow::NcHitTest(POINT pt) {
    RECT client{};
    if (HWND hwnd = GetHwnd()) GetClientRect(hwnd, &client);
    const LONG w = client.right, h = client.bottom, b = borderSize_;
    UINT code = HTCLIENT;
    if (b > 0) {
        const bool top = Within(pt.y, 0, b), bottom = Within(pt.y, h - b, h);
        const bool left = Within(pt.x, 0, b), right = Within(pt.x, w - b, w);
        const RECT rightEdge{w - b, 0, w, h}, bottomEdge{0, h - b, w, h};
        if (top && left)
            code = HTTOPLEFT;
        else if (top && right)
            code = HTTOPRIGHT;
        else if (bottom && left)
            code = HTBOTTOMLEFT;
        else if (bottom && right)
            code = HTBOTTOMRIGHT;
        else if (top && Within(pt.x, 0, w))
            code = HTTOP;
        else if (Within(pt.y, 0, h) && left)
            code = HTLEFT;
        else if (PtInRect(&rightEdge, pt))
            code = HTRIGHT;
        else if (PtInRect(&bottomEdge, pt))
            code = HTBOTTOM;
    }
    hitCode_ = code;
    return code;
}

namespace {

const PluginClass kCorePluginClasses[] = {
    {L"duwindow", &MakePlugin<duWindow>},
};

}  // namespace

void RegisterCorePluginClasses() {
    RegisterPluginClasses(kCorePluginClasses, sizeof kCorePluginClasses / sizeof kCorePluginClasses[0]);
}
