#include "QnBugReportApp.h"

#include <lumora/QnConfiguration.h>

#include "CrashReport.h"
#include "QnBugReportMfcDlg.h"

bool CQnBugReportApp::InitInstance() {
    BaseClass::InitInstance();
    // Nothing of the settings is used, but loading them creates the per-user folder.
    QnConfiguration::getInstance()->load();

    const std::wstring& command = commandLine();
    if (command.empty()) return false;
    if (command.find(L"showUI") != std::wstring::npos) {
        QnBugReportMfcDlg dialog(nullptr, instance());
        dialog.DoModal();
    } else {
        bugreport::SendCrashReport(std::wstring(), std::wstring());
    }
    return false;
}
