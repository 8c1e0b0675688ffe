/*
 * Turns a skin's window settings into behaviour of the real window. OnCreate binds the attribute
 * table to the fields, and the other methods read those fields: OnInit applies the layered style,
 * OnMouseLDown uses the caption height, and NcHitTest uses the border size. The size limits,
 * initial position and region are only held here for callers to read. The end of the code ties the
 * element name to the class for the plugin factory.
 */
#include "duWindow.h"

#include "AttributeTable.h"
#include "Drawing.h"
#include "PluginFactory.h"

namespace {

// WM_SYSCOMMAND that moves the window with the mouse: SC_MOVE with a non-zero low nibble, which
// tells the system that the move follows the mouse.
constexpr WPARAM kMoveWithMouse = 0xF019;

// Half-open range: `low` is inside, `high` is not, which matches how PtInRect treats the right and
// bottom edges.
bool Within(LONG value, LONG low, LONG high) {
    return value >= low && value < high;
}

}  // namespace

AttributeList duWindow::Attributes() {
    // Static, so one table serves all instances and outlives the call.
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duWindow, L"captionheight", DUPT_INT, captionHeight_, nullptr, nullptr,
                     L"height of the drag area at the top; 0: none"),
        DU_ATTRIBUTE(duWindow, L"minwidth", DUPT_INT, minWidth_, nullptr, nullptr, L"smallest tracking width"),
        DU_ATTRIBUTE(duWindow, L"minheight", DUPT_INT, minHeight_, nullptr, nullptr, L"smallest tracking height"),
        DU_ATTRIBUTE(duWindow, L"maxwidth", DUPT_INT, maxWidth_, nullptr, nullptr,
                     L"largest width (cut to the work area); 0: the work area"),
        DU_ATTRIBUTE(duWindow, L"maxheight", DUPT_INT, maxHeight_, nullptr, nullptr,
                     L"largest height (cut to the work area); 0: the work area"),
        DU_ATTRIBUTE(duWindow, L"x", DUPT_INT, x_, nullptr, nullptr, L"initial left edge; -1 centres the window"),
        DU_ATTRIBUTE(duWindow, L"y", DUPT_INT, y_, nullptr, nullptr, L"initial top edge; -1 centres the window"),
        DU_ATTRIBUTE(duWindow, L"bordersize", DUPT_INT, borderSize_, nullptr, nullptr,
                     L"width of the resize margin inside the client area; 0: not resizable"),
        DU_ATTRIBUTE(duWindow, L"rgn", DUPT_RGN, rgn_, nullptr, nullptr, L"region resource that shapes the window"),
        DU_ATTRIBUTE(duWindow, L"layered", DUPT_BOOL, layered_, nullptr, nullptr,
                     L"a layered window (per-pixel alpha, painted with UpdateLayeredWindow)"),
    };
    return rows;
}

void duWindow::OnCreate() {
    BindAttributes(Attributes());
}

void duWindow::OnInit() {
    SetCached(TRUE);
    HWND hwnd = GetHwnd();
    // OR-ing into the current value keeps the window's other extended styles. layered_ must have
    // been read from the skin by now.
    if (layered_ && hwnd) SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
}

void duWindow::OnMouseLDown(POINT pt) {
    HWND hwnd = GetHwnd();
    if (captionHeight_ <= 0 || !hwnd || IsZoomed(hwnd)) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    // Widened by the border on both sides: with a border of 4 and a client width of 200, x from -4
    // to 203 counts.
    const RECT caption{-borderSize_, 0, client.right + borderSize_, captionHeight_};
    if (!PtInRect(&caption, pt)) return;
    // The system's move loop takes the mouse capture itself, so the window gives up its own first.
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
        // Corners go before edges, since a corner point also meets the edge tests. With a border
        // of 4 in a 200x100 client, (198, 2) is both top and right and gives HTTOPRIGHT; (198, 50)
        // falls through to HTRIGHT.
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
    // The row count comes from the array's size, so a new row needs no change here.
    RegisterPluginClasses(kCorePluginClasses, sizeof kCorePluginClasses / sizeof kCorePluginClasses[0]);
}
