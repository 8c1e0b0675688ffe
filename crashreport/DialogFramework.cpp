/*
 * Runs an application's start-up and exit steps and drives a modal dialog made from a resource
 * template. DoModal hands the object through window creation to DialogProc, which stores it in the
 * window and passes messages on to HandleMessage. There the derived class's OnMessage goes first,
 * then the defaults for initialisation, OK and cancel. Members and controls are exchanged through
 * UpdateData, which works only while hwnd_ is set, from WM_INITDIALOG until WM_NCDESTROY.
 */
#include "DialogFramework.h"

#include <commctrl.h>

namespace bugreport {

int WinApp::Run(HINSTANCE instance, const wchar_t* commandLine) {
    instance_ = instance;
    commandLine_ = commandLine ? commandLine : L"";
    InitInstance();
    return ExitInstance();
}

bool WinApp::InitInstance() {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    return true;
}

void DataExchange::Text(int id, std::wstring& value) const {
    HWND control = GetDlgItem(dialog_, id);
    // A missing control leaves value as it was, in both directions.
    if (!control) return;
    const int length = GetWindowTextLengthW(control);
    // One extra unit holds the terminator, and the resize to the copied count drops it again: for
    // "hello" the buffer has 6 units and current ends with 5.
    std::wstring current(static_cast<size_t>(length) + 1, L'\0');
    current.resize(static_cast<size_t>(GetWindowTextW(control, &current[0], length + 1)));
    if (save_) {
        value = current;
    } else if (current != value) {
        SetWindowTextW(control, value.c_str());
    }
}

void DataExchange::Check(int id, int& value) const {
    HWND control = GetDlgItem(dialog_, id);
    if (!control) return;
    if (save_) {
        value = static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
    } else {
        SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

INT_PTR Dialog::DoModal() {
    return DialogBoxParamW(instance_, MAKEINTRESOURCEW(templateId_), parent_, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

void Dialog::UpdateData(bool save) {
    if (!hwnd_) return;
    DataExchange dx(hwnd_, save);
    DoDataExchange(dx);
}

BOOL Dialog::OnInitDialog() {
    CenterWindow();
    // Runs before a derived class's own initialisation if that calls this first, so members it
    // sets later need another UpdateData(false).
    UpdateData(false);
    return TRUE;
}

void Dialog::OnOK() {
    UpdateData(true);
    EndDialog(IDOK);
}

void Dialog::CenterWindow() {
    RECT area = {};
    // A hidden or minimised parent gives no useful place to centre on, so the monitor's work area
    // is used instead.
    if (parent_ && IsWindowVisible(parent_) && !IsIconic(parent_)) {
        GetWindowRect(parent_, &area);
    } else {
        MONITORINFO monitor = {sizeof(monitor)};
        GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
        area = monitor.rcWork;
    }
    RECT own = {};
    GetWindowRect(hwnd_, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    // Screen coordinates: a 400 wide dialog in an area from 0 to 1920 gets x = 760.
    const int x = area.left + (area.right - area.left - width) / 2;
    const int y = area.top + (area.bottom - area.top - height) / 2;
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK Dialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Dialog* dialog = nullptr;
    if (message == WM_INITDIALOG) {
        dialog = reinterpret_cast<Dialog*>(lParam);
        dialog->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    } else {
        dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    }
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no stored object yet.
    if (!dialog) return FALSE;
    const INT_PTR result = dialog->HandleMessage(message, wParam, lParam);
    // The window's last message: the link is cut only after the handler ran, so the handler can
    // still use hwnd_.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        dialog->hwnd_ = nullptr;
    }
    return result;
}

INT_PTR Dialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = 0;
    if (OnMessage(message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog();
        case WM_COMMAND:
            // Buttons, accelerators and the dialog manager (Return, Escape, close box) all arrive here.
            if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
                OnOK();
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == BN_CLICKED) {
                OnCancel();
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace bugreport
