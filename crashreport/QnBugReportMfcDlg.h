// The report dialog (template 129): the apology, a description and a contact with their counters
// and grey hints, the restart check box and the OK button that sends the report.
#pragma once

#include <windows.h>

#include <string>

#include "AlphaImage.h"
#include "DialogFramework.h"
#include "resource.h"

class QnBugReportMfcDlg : public bugreport::Dialog {
public:
    typedef bugreport::Dialog BaseClass;

    static constexpr int kDescriptionLimit = 500;      // characters (UTF-16 units) of the description
    static constexpr int kContactLimit = 100;          // characters of the contact
    static constexpr POINT kImagePosition = {30, 20};  // of the badge, in client pixels

    // The dialog from template 129 of instance's resources (the program itself by default).
    explicit QnBugReportMfcDlg(HWND parent = nullptr, HINSTANCE instance = GetModuleHandleW(nullptr));

protected:
    void DoDataExchange(bugreport::DataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

private:
    void OnPaint();
    HBRUSH OnCtlColor(HDC dc, HWND control);
    void OnEditCommand(int id, int code);
    // Paints the hint and the counter that lie on edit editId again.
    void PaintOverlays(int editId);
    // Subclass of both edits: after the edit paints, its hint and counter paint on top again.
    static LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR dialog);
    // Empties or restores a hint and repaints the edit it lies on.
    void SetHint(std::wstring& hint, const wchar_t* text, int editId);

    std::wstring message;           // 1002: the apology (string 500)
    bugreport::AlphaImage icon;     // PNG resource 131
    std::wstring description;       // 1003
    std::wstring contact;           // 1001
    std::wstring descriptionCount;  // 1004
    std::wstring contactCount;      // 1005
    int restart = BST_CHECKED;      // 1006
    std::wstring descriptionHint;   // 1007
    std::wstring contactHint;       // 1008
    bool busy = false;              // OK is sending and restarting
};
