#include "QnBugReportMfcDlg.h"

#include <commctrl.h>

#include "CrashReport.h"

namespace {

const wchar_t kDescriptionHintText[] = L"请描述这个错误是如何出现的，以便我们更快的解决这个问题。";
const wchar_t kContactHintText[] = L"QQ/邮箱";
const COLORREF kCounterBackground = RGB(255, 255, 255);  // the counters sit inside the white edits
const COLORREF kHintColor = RGB(189, 189, 189);

// "n / limit", the text of a counter.
std::wstring CounterText(size_t length, int limit) {
    return std::to_wstring(length) + L" / " + std::to_wstring(limit);
}

std::wstring LoadText(HINSTANCE instance, UINT id) {
    const wchar_t* text = nullptr;
    // With a zero size the call gives a pointer into the resource itself (not terminated).
    const int length = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

}  // namespace

QnBugReportMfcDlg::QnBugReportMfcDlg(HWND parent, HINSTANCE instance)
    : BaseClass(instance, IDD_BUGREPORT_DIALOG, parent),
      message(LoadText(instance, IDS_REPORT_MESSAGE)),
      descriptionCount(CounterText(0, kDescriptionLimit)),
      contactCount(CounterText(0, kContactLimit)) {}

void QnBugReportMfcDlg::DoDataExchange(bugreport::DataExchange& dx) {
    dx.Text(IDC_MESSAGE, message);
    dx.Text(IDC_DESCRIPTION, description);
    dx.Text(IDC_CONTACT, contact);
    dx.Text(IDC_DESCRIPTION_COUNT, descriptionCount);
    dx.Text(IDC_CONTACT_COUNT, contactCount);
    dx.Check(IDC_RESTART, restart);
    dx.Text(IDC_DESCRIPTION_HINT, descriptionHint);
    dx.Text(IDC_CONTACT_HINT, contactHint);
}

BOOL QnBugReportMfcDlg::OnInitDialog() {
    BaseClass::OnInitDialog();

    // The program icon on the caption (shared icons need no clean-up).
    HANDLE bigIcon = LoadImageW(instance(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                GetSystemMetrics(SM_CYICON), LR_SHARED);
    HANDLE smallIcon = LoadImageW(instance(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                  GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED);
    if (bigIcon) SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
    if (smallIcon) SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));

    // AlphaBlend wants premultiplied colours; PNG stores them straight.
    if (icon.LoadFromResource(instance(), IDB_REPORT_PNG, L"PNG") && icon.bitsPerPixel() == 32) icon.Premultiply();

    for (int edit : {IDC_DESCRIPTION, IDC_CONTACT}) {
        SetWindowSubclass(GetDlgItem(edit), EditProc, static_cast<UINT_PTR>(edit), reinterpret_cast<DWORD_PTR>(this));
    }
    SendDlgItemMessageW(hwnd(), IDC_DESCRIPTION, EM_LIMITTEXT, kDescriptionLimit, 0);
    SendDlgItemMessageW(hwnd(), IDC_CONTACT, EM_LIMITTEXT, kContactLimit, 0);

    descriptionHint = kDescriptionHintText;
    contactHint = kContactHintText;
    UpdateData(false);
    return TRUE;
}

void QnBugReportMfcDlg::OnOK() {
    // The box "未检测到错误信息" has no owner, so the dialog still takes clicks while it shows: a
    // second OK would send (or show the box) again and start a second player, a cancel would close
    // the dialog under the running send. Both wait until this OK is done.
    if (busy) return;
    busy = true;
    UpdateData(true);
    bugreport::SendCrashReport(description, contact);
    // A player that cannot be started is not the reporter's concern: the dialog closes anyway.
    if (restart != BST_UNCHECKED) bugreport::StartPlayer();
    EndDialog(IDOK);
}

void QnBugReportMfcDlg::OnCancel() {
    if (!busy) BaseClass::OnCancel();
}

bool QnBugReportMfcDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    switch (msg) {
        case WM_PAINT:
            OnPaint();
            result = TRUE;
            return true;
        case WM_CTLCOLORSTATIC: {
            HBRUSH brush = OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
            if (!brush) return false;
            result = reinterpret_cast<INT_PTR>(brush);
            return true;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (id != IDC_DESCRIPTION && id != IDC_CONTACT) return false;
            OnEditCommand(id, HIWORD(wParam));
            result = TRUE;
            return true;
        }
        default:
            return false;
    }
}

void QnBugReportMfcDlg::OnPaint() {
    const win32::paint_dc dc(hwnd());
    if (!icon.IsNull()) icon.Draw(dc.get(), kImagePosition.x, kImagePosition.y);
}

HBRUSH QnBugReportMfcDlg::OnCtlColor(HDC dc, HWND control) {
    switch (GetDlgCtrlID(control)) {
        case IDC_DESCRIPTION_COUNT:
        case IDC_CONTACT_COUNT:
            SetBkColor(dc, kCounterBackground);
            return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        case IDC_DESCRIPTION_HINT:
        case IDC_CONTACT_HINT:
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, kHintColor);
            return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        default:
            return nullptr;  // the dialog's default brush
    }
}

void QnBugReportMfcDlg::OnEditCommand(int id, int code) {
    const bool isDescription = id == IDC_DESCRIPTION;
    std::wstring& hint = isDescription ? descriptionHint : contactHint;
    switch (code) {
        case EN_CHANGE:
            UpdateData(true);
            if (isDescription) {
                descriptionCount = CounterText(description.size(), kDescriptionLimit);
            } else {
                contactCount = CounterText(contact.size(), kContactLimit);
            }
            UpdateData(false);
            break;
        case EN_SETFOCUS:
            SetHint(hint, L"", id);
            break;
        case EN_KILLFOCUS:
            if ((isDescription ? description : contact).empty()) {
                SetHint(hint, isDescription ? kDescriptionHintText : kContactHintText, id);
            }
            break;
        default:
            break;
    }
}

void QnBugReportMfcDlg::SetHint(std::wstring& hint, const wchar_t* text, int editId) {
    hint = text;
    UpdateData(false);
    // The hint paints without a background: the edit beneath must repaint to wipe the old text.
    RECT rect = {};
    GetWindowRect(GetDlgItem(editId), &rect);
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&rect), 2);
    InvalidateRect(hwnd(), &rect, TRUE);
}

void QnBugReportMfcDlg::PaintOverlays(int editId) {
    const bool isDescription = editId == IDC_DESCRIPTION;
    for (int overlay : {isDescription ? IDC_DESCRIPTION_HINT : IDC_CONTACT_HINT,
                        isDescription ? IDC_DESCRIPTION_COUNT : IDC_CONTACT_COUNT}) {
        RedrawWindow(GetDlgItem(overlay), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

LRESULT CALLBACK QnBugReportMfcDlg::EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                             DWORD_PTR dialog) {
    switch (message) {
        case WM_PAINT: {
            // The counter and the hint lie on the edit and paint without a background. Whatever the
            // edit paints (typing, selecting, scrolling, which also moves the statics' pixels) covers
            // them: the edit repaints whole, then the statics paint again on top.
            InvalidateRect(edit, nullptr, TRUE);
            const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
            reinterpret_cast<QnBugReportMfcDlg*>(dialog)->PaintOverlays(static_cast<int>(id));
            return result;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(edit, EditProc, id);
            break;
        default:
            break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}
