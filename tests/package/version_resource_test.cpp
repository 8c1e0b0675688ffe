// The version information of the four shipped modules, read as Explorer and an installer read it
// (GetFileVersionInfoW / VerQueryValueW) from the files beside this program. Every module must carry
// the project's version (given to this test by the build) in its fixed part and in its texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Module {
    const wchar_t* file;
    DWORD fileType;
};

const Module kModules[] = {
    {L"TesselUI.dll", VFT_DLL},
    {L"LumoraCore.dll", VFT_DLL},
    {L"LumoraUpdate.exe", VFT_APP},
    {L"LumoraBugReport.exe", VFT_APP},
};

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::string Utf8(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// The whole version block of a file; empty when it has none.
std::vector<BYTE> ReadVersionBlock(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return {};
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return {};
    return block;
}

// One text in the first language the block names; empty when the block lacks it.
std::wstring ReadText(std::vector<BYTE>& block, const wchar_t* name) {
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length) ||
        length < sizeof(Translation))
        return {};
    wchar_t query[96];
    swprintf(query, ARRAYSIZE(query), L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language,
             translations[0].codePage, name);
    wchar_t* text = nullptr;
    if (!VerQueryValueW(block.data(), query, reinterpret_cast<void**>(&text), &length) || !text) return {};
    return std::wstring(text);
}

TEST(VersionResource, EveryModuleCarriesTheProjectVersion) {
    const std::wstring expectedText = L"" LUMORA_VERSION;
    const DWORD expectedMs = MAKELONG(LUMORA_VERSION_MINOR, LUMORA_VERSION_MAJOR);
    const DWORD expectedLs = MAKELONG(0, LUMORA_VERSION_PATCH);
    const std::wstring folder = ProgramFolder();
    for (const Module& module : kModules) {
        SCOPED_TRACE(Utf8(module.file));
        std::vector<BYTE> block = ReadVersionBlock(folder + module.file);
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        if (block.empty() || !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
            length < sizeof(VS_FIXEDFILEINFO)) {
            ADD_FAILURE() << "no version information";
            continue;
        }
        EXPECT_EQ(0xFEEF04BDu, fixed->dwSignature);
        EXPECT_EQ(expectedMs, fixed->dwFileVersionMS);
        EXPECT_EQ(expectedLs, fixed->dwFileVersionLS);
        EXPECT_EQ(expectedMs, fixed->dwProductVersionMS);
        EXPECT_EQ(expectedLs, fixed->dwProductVersionLS);
        EXPECT_EQ(module.fileType, fixed->dwFileType);

        EXPECT_EQ(expectedText, ReadText(block, L"FileVersion"));
        EXPECT_EQ(expectedText, ReadText(block, L"ProductVersion"));
        EXPECT_EQ(std::wstring(module.file), ReadText(block, L"OriginalFilename"));
        for (const wchar_t* name : {L"ProductName", L"FileDescription", L"CompanyName"})
            EXPECT_FALSE(ReadText(block, name).empty()) << Utf8(name);
    }
}

}  // namespace
