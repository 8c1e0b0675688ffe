/*
 * Supplies the program's version, build code and previous version, read once when the singleton is
 * constructed. The version comes from the encrypted version.dat beside the executable, the
 * previous version from the registry, and the build code from the registry with the file as
 * fallback.
 */
#include <lumora/QnVersionAPI.h>

#include "CoreInternal.h"
#include "IniReader.h"
#include "Locker.h"
#include "VersionFile.h"

#include <lumora/XorCrypt.h>

namespace lumora {

namespace {

const char kVersionFile[] = "version.dat";
const char kSection[] = "lumora";

// The parsed text of version.dat; a missing or unreadable file reads as an empty text.
IniReader ReadVersionFile(const std::string& datPath) {
    std::string text;
    XorCrypt::Decrypt(datPath, text, VersionFileKey());
    return IniReader(text);
}

}  // namespace

std::string ProgramVersionFilePath() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // With no complete module path, the bare file name is used, which resolves against the current
    // directory.
    if (length == 0 || length >= MAX_PATH) return kVersionFile;
    std::string folder(path, length);
    const size_t slash = folder.find_last_of("\\/");
    folder.erase(slash == std::string::npos ? 0 : slash + 1);
    return folder + kVersionFile;
}

VersionInfo ReadVersionInfo(const std::string& datPath) {
    VersionInfo info;
    info.version = AnsiToWide(ReadVersionFile(datPath).Get(kSection, "version", ""));

    win32::unique_hkey key;
    // Without the product key, only the version is filled in; code and prevVer keep their defaults
    // and nothing is written.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, ProductKeyPath().c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return info;

    const std::wstring storedCode = ReadProductValue(L"code", 520);
    // A stored code takes precedence over the file, so a changed code in version.dat has no effect
    // while the registry value exists.
    if (!storedCode.empty()) {
        info.code = parse::ParseInt(storedCode.c_str());
    } else {
        // The registry caches the build code; fill it from the file when it is missing.
        const std::wstring fileCode = AnsiToWide(ReadVersionFile(datPath).Get(kSection, "code", ""));
        info.code = parse::ParseInt(fileCode.c_str());
        WriteProductValue(L"code", fileCode);
    }
    info.prevVer = ReadProductValue(L"prever", 520);
    return info;
}

}  // namespace lumora

std::atomic<QnVersionAPI*> QnVersionAPI::instance{nullptr};
Locker QnVersionAPI::singletonLocker;

QnVersionAPI* QnVersionAPI::getInstance() {
    return GetOrCreateSingleton(instance, singletonLocker, [] { return new QnVersionAPI(); });
}

// Later changes to the file or registry are not seen by an existing instance.
QnVersionAPI::QnVersionAPI() : datPath(lumora::ProgramVersionFilePath()) {
    lumora::VersionInfo info = lumora::ReadVersionInfo(datPath);
    version = std::move(info.version);
    prevVer = std::move(info.prevVer);
    code = info.code;
}
