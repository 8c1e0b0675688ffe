// The small dialog framework of the crash reporter: an application object with a start-up
// operation, a modal dialog built from a dialog template whose members are exchanged with its
// controls. It holds what the reporter needs and nothing more.
#pragma once

#include <windows.h>

#include <string>

namespace bugreport {

// The application object: Run calls InitInstance, then ends the program with the result of
// ExitInstance. There is no message loop after the start-up: the reporter's work (a modal dialog
// or a silent send) is over when InitInstance returns, which it tells by returning false.
class WinApp {
public:
    virtual ~WinApp() = default;
    WinApp() = default;
    WinApp(const WinApp&) = delete;
    WinApp& operator=(const WinApp&) = delete;

    // Runs the application with the text after the program name; returns the exit code.
    int Run(HINSTANCE instance, const wchar_t* commandLine);

    HINSTANCE instance() const { return instance_; }
    // The text after the program name, as the system gave it.
    const std::wstring& commandLine() const { return commandLine_; }

protected:
    // Default start-up: registers the common control classes that dialogs use. Returns true.
    virtual bool InitInstance();
    // Exit code of the program.
    virtual int ExitInstance() { return 0; }

private:
    HINSTANCE instance_ = nullptr;
    std::wstring commandLine_;
};

// One pass of data exchange between a dialog's members and its controls.
class DataExchange {
public:
    DataExchange(HWND dialog, bool save) : dialog_(dialog), save_(save) {}

    // True when the pass reads the controls into the members.
    bool saving() const { return save_; }

    // The window text of control id. A control is written only when its text differs: writing an
    // edit's text moves its caret and makes it report a change, which would call the change
    // handler that is pushing the members right now.
    void Text(int id, std::wstring& value) const;
    // The check state of button id (BST_UNCHECKED 0, BST_CHECKED 1, BST_INDETERMINATE 2).
    void Check(int id, int& value) const;

private:
    HWND dialog_;
    bool save_;
};

// A modal dialog from a dialog template of the instance's resources. A derived class lists its
// member exchange in DoDataExchange and handles messages in OnMessage (its message map).
class Dialog {
public:
    Dialog(HINSTANCE instance, UINT templateId, HWND parent)
        : instance_(instance), templateId_(templateId), parent_(parent) {}
    virtual ~Dialog() = default;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Creates the dialog and runs it until EndDialog; returns the value given to EndDialog, or -1
    // when the dialog could not be created.
    INT_PTR DoModal();

    // The dialog window while it exists, else null.
    HWND hwnd() const { return hwnd_; }
    HWND GetDlgItem(int id) const { return ::GetDlgItem(hwnd_, id); }

    // Reads the controls into the members (save true) or writes the members to the controls.
    void UpdateData(bool save);
    void EndDialog(INT_PTR result) { ::EndDialog(hwnd_, result); }

protected:
    HINSTANCE instance() const { return instance_; }

    virtual void DoDataExchange(DataExchange& dx) {}
    // Default initialisation: centres the dialog over its parent (or the work area) and writes the
    // members to the controls. The result is that of WM_INITDIALOG: true lets the system focus the
    // first tab stop.
    virtual BOOL OnInitDialog();
    // The OK command: reads the controls and closes with IDOK.
    virtual void OnOK();
    // The cancel command (Escape, close box): closes with IDCANCEL.
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // The message map. Returns true when the message was handled; result is then what the dialog
    // procedure returns (for WM_CTLCOLOR* the brush, for most messages TRUE).
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) { return false; }

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CenterWindow();

    HINSTANCE instance_;
    UINT templateId_;
    HWND parent_;
    HWND hwnd_ = nullptr;
};

}  // namespace bugreport
