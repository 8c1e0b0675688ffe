// The product's per-user folders: the user's roaming application-data folder followed by "\Lumora".
#pragma once

#include <lumora/LumoraCoreExport.h>

#include <string>

class LUMORACORE_API FileManager {
public:
    // Each returns the folder (or file) path without a trailing backslash and creates every missing
    // folder of the chain first; getConfigPath creates the base folder only, not the file. When the
    // application-data folder cannot be determined, the result is empty and nothing is created.
    static std::wstring getTempPath();
    static std::wstring getCachePath();
    static std::wstring getConfigPath();
    static std::wstring getCrashPath();
    static std::wstring getUpdatePath();
    static std::wstring getHistoryPath();
    static std::wstring getFavoritePath();
    static std::wstring getThumbPath();
    static std::wstring getReportPath();

private:
    // The base folder, not created.
    static std::wstring getBasePath();
};
