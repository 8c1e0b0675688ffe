// Fixture for tests of LumoraCore that touch the per-user folder or the product's registry key: both
// are pointed at throwaway places for the life of the object, so every test starts from a fresh
// profile whatever ran before it in the same Wine prefix.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "CoreInternal.h"
#include "TestZip.h"

class FreshProfile {
public:
    FreshProfile() {
        static int counter = 0;
        key_ = L"SOFTWARE\\LumoraTest\\" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
        RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
        lumora::SetProductKeyPathForTest(key_);
        appData_ = dir_.path().substr(0, dir_.path().size() - 1);  // without the trailing backslash
        lumora::SetAppDataFolderForTest(appData_);
    }
    ~FreshProfile() {
        lumora::SetProductKeyPathForTest(L"");
        lumora::SetAppDataFolderForTest(L"");
        RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
    }
    FreshProfile(const FreshProfile&) = delete;
    FreshProfile& operator=(const FreshProfile&) = delete;

    // The stand-in for the roaming application-data folder.
    const std::wstring& appData() const { return appData_; }
    // The stand-in for HKEY_CURRENT_USER\SOFTWARE\Lumora.
    const std::wstring& key() const { return key_; }

    bool KeyExists() const {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
    void CreateKey() const {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
            ERROR_SUCCESS)
            RegCloseKey(key);
    }
    // Reads a value as stored (REG_SZ); null result (false) when it is missing.
    bool Read(const wchar_t* name, std::wstring& out) const {
        wchar_t buffer[1024] = {};
        DWORD size = sizeof buffer - sizeof(wchar_t);
        DWORD type = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, buffer, &size) !=
            ERROR_SUCCESS)
            return false;
        out = buffer;
        return true;
    }
    std::wstring Value(const wchar_t* name) const {
        std::wstring out;
        return Read(name, out) ? out : L"<missing>";
    }
    void Write(const wchar_t* name, const std::wstring& value) const {
        CreateKey();
        RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name, REG_SZ, value.c_str(),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

private:
    TempDir dir_;
    std::wstring appData_;
    std::wstring key_;
};

inline bool PathExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
inline bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The slot of a virtual operation in its class's table, for tests that pin the order hosts rely on.
// A pointer to a virtual member holds 1 + the byte offset of its slot (Itanium C++ ABI, which
// mingw-w64 follows).
template <class Member>
size_t SlotOf(Member member) {
    struct {
        uintptr_t ptr;
        ptrdiff_t adjust;
    } raw;
    static_assert(sizeof raw == sizeof member, "pointer to member layout");
    memcpy(&raw, &member, sizeof raw);
    return (raw.ptr - 1) / sizeof(void*);
}
