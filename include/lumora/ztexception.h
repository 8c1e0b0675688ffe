// The core library's exception object. It carries no message: the type alone says that a settings
// key was malformed or that a settings file or report file could not be used.
#pragma once

#include <lumora/LumoraCoreExport.h>

class LUMORACORE_API ztexception {
public:
    ztexception() = default;
};
