// Pieces shared inside LumoraCore: text conversions, the product's registry key and the per-user
// base folder, with the seams through which tests point them at throwaway places.
#pragma once

#include <windows.h>

#include <text/ParseInt.h>
#include <win32/Owners.h>

#include <functional>
#include <string>

namespace lumora {

// The build settings.
const char* VersionFileKey();
const char* IdentifySalt();
const wchar_t* BuiltInSearchEngine();

// Conversions through an ANSI code page (CP_ACP or CP_THREAD_ACP).
std::wstring AnsiToWide(const std::string& text, UINT codePage = CP_ACP);
std::string WideToAnsi(const std::wstring& text, UINT codePage = CP_ACP);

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

// One line to the debugger output (OutputDebugStringA), the library's only diagnostics channel.
void DebugLine(const std::string& line);
// Tests only: also hand every debug line to `sink` (empty: stop).
void SetDebugSinkForTest(std::function<void(const std::string& line)> sink);

}  // namespace lumora
