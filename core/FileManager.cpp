#include <lumora/FileManager.h>

#include "CoreInternal.h"

namespace {

// base + "\" + name. Creates the folder chain of that path first, or only of the base when the name
// is a file; an unknown base gives the empty text and creates nothing.
std::wstring Below(const std::wstring& base, const wchar_t* name, bool createItself) {
    if (base.empty()) return {};
    const std::wstring path = base + L"\\" + name;
    lumora::CreateFolderChain(createItself ? path : base);
    return path;
}

}  // namespace

std::wstring FileManager::getBasePath() {
    const std::wstring appData = lumora::AppDataFolder();
    if (appData.empty()) return {};
    return appData + L"\\Lumora";
}

std::wstring FileManager::getTempPath() {
    return Below(getBasePath(), L"Temp", true);
}
std::wstring FileManager::getCachePath() {
    return Below(getBasePath(), L"Cache", true);
}
std::wstring FileManager::getConfigPath() {
    return Below(getBasePath(), L"config.ini", false);
}
std::wstring FileManager::getCrashPath() {
    return Below(getBasePath(), L"Crash", true);
}
std::wstring FileManager::getUpdatePath() {
    return Below(getBasePath(), L"Update", true);
}
std::wstring FileManager::getHistoryPath() {
    return Below(getBasePath(), L"History", true);
}
std::wstring FileManager::getFavoritePath() {
    return Below(getBasePath(), L"Favorite", true);
}
std::wstring FileManager::getThumbPath() {
    return Below(getBasePath(), L"Thumb", true);
}
std::wstring FileManager::getReportPath() {
    return Below(getBasePath(), L"Report", true);
}
