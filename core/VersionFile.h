// Reading the installed version: the work of QnVersionAPI's first getInstance, callable on any file.
#pragma once

#include <string>

namespace lumora {

struct VersionInfo {
    std::wstring version;
    std::wstring prevVer;
    int code = 0;
};

// Reads version.dat at datPath (scrambled with the version-file key) and the product's registry key;
// when the key exists without a value "code", the file's code entry is written there.
VersionInfo ReadVersionInfo(const std::string& datPath);

// The full path of version.dat beside the running program (ANSI).
std::string ProgramVersionFilePath();

}  // namespace lumora
