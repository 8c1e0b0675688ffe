// LumoraBugReport.exe: started by the player after a crash (see QnBugReportApp.h for the modes).
#include <windows.h>

#include "QnBugReportApp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    CQnBugReportApp app;
    return app.Run(instance, commandLine);
}
