// Pieces shared inside LumoraCore: text conversions, the product's registry key and the per-user
// base folder, with the seams through which tests point them at throwaway places.
#pragma once

#include <windows.h>

#include <string>

namespace lumora {

// Owns a kernel handle (files, devices); INVALID_HANDLE_VALUE and null both mean none.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
    void reset() {
        if (*this) CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

// Owns an open registry key.
class UniqueRegKey {
public:
    UniqueRegKey() = default;
    ~UniqueRegKey() {
        if (key_) RegCloseKey(key_);
    }
    UniqueRegKey(const UniqueRegKey&) = delete;
    UniqueRegKey& operator=(const UniqueRegKey&) = delete;

    HKEY get() const { return key_; }
    HKEY* put() { return &key_; }

private:
    HKEY key_ = nullptr;
};

// The build settings.
const char* VersionFileKey();
const char* IdentifySalt();
const wchar_t* BuiltInSearchEngine();

// Conversions through an ANSI code page (CP_ACP or CP_THREAD_ACP).
std::wstring AnsiToWide(const std::string& text, UINT codePage = CP_ACP);
std::string WideToAnsi(const std::wstring& text, UINT codePage = CP_ACP);

// Decimal value of the leading "[blanks][sign]digits" of a text, as the C library's atoi reads it.
// ok (when given) is false when the text has no leading digits; values beyond the int range are
// clamped.
int ParseLeadingInt(const std::wstring& text, bool* ok = nullptr);

// The product's registry key below HKEY_CURRENT_USER: "SOFTWARE\Lumora", or the test override.
std::wstring ProductKeyPath();
// Tests only: use another key below HKEY_CURRENT_USER; empty restores the product's key.
void SetProductKeyPathForTest(const std::wstring& path);

// The product's text values. Reading fills a zeroed buffer of bufferBytes (a terminator always
// remains); any failure gives the empty text. Writing stores REG_SZ with twice the character count
// as the byte count and no terminator; 1 written, 0 failed.
std::wstring ReadProductValue(const wchar_t* name, DWORD bufferBytes);
int WriteProductValue(const wchar_t* name, const std::wstring& value);

// The user's roaming application-data folder, or the test override; empty when unknown.
std::wstring AppDataFolder();
// Tests only: use another folder as the application-data folder; empty restores the shell's.
void SetAppDataFolderForTest(const std::wstring& folder);

// Creates every missing folder of a backslash-separated path; failures are ignored.
void CreateFolderChain(const std::wstring& path);

}  // namespace lumora
