// LumoraUpdate.exe: downloads the build that the host program names on the command line, records it
// for installation at the host's next start, and tells the host the outcome by posted messages. In
// windowed mode a small skinned window at the corner of the screen and a tray icon show the progress;
// with --silent nothing is shown.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <memory>

#include "CommandLine.h"
#include "MainDlg.h"
#include "UpdateJob.h"
#include "WindowFramework.h"

namespace {

// `link` or `hwnd` missing or empty.
constexpr int kExitBadCommandLine = -1;

int RunWindowed() {
    MessageLoop loop;
    Module().AddMessageLoop(&loop);
    int exitCode = 0;
    {
        // Creating the window starts the first download attempt.
        auto dialog = std::make_unique<CMainDlg>();
        if (dialog->Create(nullptr)) {
            dialog->ShowAtCorner();
            exitCode = loop.Run();
            dialog->DestroyWindow();
        }
    }
    Module().RemoveMessageLoop();
    return exitCode;
}

int Run() {
    CommandLine::Reset();
    CommandLine::Init();
    const CommandLine& commandLine = *CommandLine::ForCurrentProcess();
    const std::wstring link = commandLine.GetSwitchValue("link");
    const std::wstring target = commandLine.GetSwitchValue("target");
    const std::wstring newVersion = commandLine.GetSwitchValue("newver");
    const std::wstring host = commandLine.GetSwitchValue("hwnd");
    const bool silent = commandLine.HasSwitch("silent");
    if (link.empty() || host.empty()) return kExitBadCommandLine;

    UpdateJob& job = UpdateJob::Get();
    job.link = link;
    job.target = target;
    job.newVersion = newVersion;
    job.hostWindow = HostWindowFromSwitch(host);
    job.silent = silent;
    if (silent) {
        job.Download();
        job.Finish();
        return 0;
    }
    return RunWindowed();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const HRESULT com = CoInitialize(nullptr);
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    Module().Init(instance);

    const int exitCode = Run();

    Module().Term();
    if (SUCCEEDED(com)) CoUninitialize();
    return exitCode;
}
