// The installed version, the previous version and the build code, read once from version.dat beside
// the program and from the product's registry key HKEY_CURRENT_USER\SOFTWARE\Lumora.
#pragma once

#include <lumora/LumoraCoreExport.h>

#include <atomic>
#include <string>

class LUMORACORE_API QnVersionAPI {
public:
    // The process-wide instance; reads the file and the registry on first use. Never freed.
    static QnVersionAPI* getInstance();

    std::wstring GetVersion() const { return version; }
    std::wstring GetPrevVer() const { return prevVer; }
    int GetCode() const { return code; }

private:
    QnVersionAPI();
    ~QnVersionAPI() = default;
    QnVersionAPI(const QnVersionAPI&) = delete;
    QnVersionAPI& operator=(const QnVersionAPI&) = delete;

    std::wstring version;  // installed version ("version" entry of version.dat)
    std::wstring prevVer;  // registry value "prever", written by the installer
    int code = 0;          // build code: registry value "code", else the "code" entry of version.dat
    std::string datPath;   // full path of version.dat (ANSI)

    static std::atomic<QnVersionAPI*> instance;
    static Locker singletonLocker;
};
