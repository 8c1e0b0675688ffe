// The application object of LumoraBugReport. The command line (the text after the program name)
// chooses the mode: empty does nothing, any text containing "showUI" shows the report dialog, any
// other text sends the report silently with an empty description and contact.
#pragma once

#include "DialogFramework.h"

class CQnBugReportApp : public bugreport::WinApp {
public:
    typedef bugreport::WinApp BaseClass;

protected:
    // Does the whole work of the program and returns false, so that it ends afterwards.
    bool InitInstance() override;
};
