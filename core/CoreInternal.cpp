#include "CoreInternal.h"

#include <shlobj.h>

#include <mutex>
#include <vector>

namespace lumora {

namespace {

const wchar_t kProductKey[] = L"SOFTWARE\\Lumora";

std::wstring& ProductKeyOverride() {
    static std::wstring path;
    return path;
}

std::wstring& AppDataOverride() {
    static std::wstring folder;
    return folder;
}

// The test sink of DebugLine. Downloads write their lines on worker threads, hence the lock; both
// live for the whole process so a thread still running at exit never finds them gone.
std::mutex& DebugSinkLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

std::function<void(const std::string&)>& DebugSink() {
    static auto* sink = new std::function<void(const std::string&)>();
    return *sink;
}

}  // namespace

const char* VersionFileKey() {
    return LUMORA_VERSION_KEY;
}
const char* IdentifySalt() {
    return LUMORA_UID_SALT;
}
const wchar_t* BuiltInSearchEngine() {
    return L"" LUMORA_SEARCH_ENGINE;
}

std::wstring AnsiToWide(const std::string& text, UINT codePage) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int count = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    if (count <= 0) return {};
    std::wstring out(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, &out[0], count);
    return out;
}

std::string WideToAnsi(const std::wstring& text, UINT codePage) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int count = WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (count <= 0) return {};
    std::string out(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), size, &out[0], count, nullptr, nullptr);
    return out;
}

std::wstring ProductKeyPath() {
    const std::wstring& path = ProductKeyOverride();
    return path.empty() ? std::wstring(kProductKey) : path;
}

void SetProductKeyPathForTest(const std::wstring& path) {
    ProductKeyOverride() = path;
}

std::wstring ReadProductValue(const wchar_t* name, DWORD bufferBytes) {
    win32::unique_hkey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, ProductKeyPath().c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return {};
    // One character more than the buffer the value may fill, so the text always ends in a terminator
    // even when the stored value has none.
    std::vector<wchar_t> buffer(bufferBytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = bufferBytes;
    const LONG result =
        RegQueryValueExW(key.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size);
    if (result != ERROR_SUCCESS) return {};
    return std::wstring(buffer.data());
}

int WriteProductValue(const wchar_t* name, const std::wstring& value) {
    win32::unique_hkey key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, ProductKeyPath().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                        nullptr) != ERROR_SUCCESS)
        return 0;
    const LONG result = RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>(value.size() * sizeof(wchar_t)));
    return result == ERROR_SUCCESS ? 1 : 0;
}

std::wstring AppDataFolder() {
    const std::wstring& folder = AppDataOverride();
    if (!folder.empty()) return folder;
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return path;
}

void SetAppDataFolderForTest(const std::wstring& folder) {
    AppDataOverride() = folder;
}

void CreateFolderChain(const std::wstring& path) {
    // Walks the path piece by piece: "C:\", "C:\Users\", ... and creates each level that does not
    // exist yet, so the drive prefix is found to exist and only the missing levels are made.
    std::wstring prefix;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos) end = path.size();
        prefix.append(path, start, end - start);
        prefix.push_back(L'\\');
        if (GetFileAttributesW(prefix.c_str()) == INVALID_FILE_ATTRIBUTES) CreateDirectoryW(prefix.c_str(), nullptr);
        start = end + 1;
    }
}

void DebugLine(const std::string& line) {
    OutputDebugStringA(line.c_str());
    const std::lock_guard<std::mutex> guard(DebugSinkLock());
    if (DebugSink()) DebugSink()(line);
}

void SetDebugSinkForTest(std::function<void(const std::string& line)> sink) {
    const std::lock_guard<std::mutex> guard(DebugSinkLock());
    DebugSink() = std::move(sink);
}

}  // namespace lumora
