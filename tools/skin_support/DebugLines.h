// The library's debug lines, caught inside a host program for a skin's author. The library writes
// them with OutputDebugString, which raises an exception meant for a debugger; with no debugger
// attached, a vectored handler of the program takes it, hands the line on and lets the program go on.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>

namespace skinsupport {

// The exception OutputDebugStringW raises first on systems that pass wide text to debuggers.
constexpr DWORD kWideDebugPrint = 0x4001000A;

inline std::function<void(const std::wstring&)>& DebugLineSink() {
    static std::function<void(const std::wstring&)> sink;
    return sink;
}

inline LONG CALLBACK CatchDebugLine(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    std::wstring line;
    if (record->ExceptionCode == kWideDebugPrint && record->NumberParameters >= 2) {
        const auto* text = reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]);
        if (text) line = text;
    } else if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2) {
        const auto* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
        const int size = text ? MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0) : 0;
        if (size > 1) {
            line.resize(static_cast<size_t>(size));
            MultiByteToWideChar(CP_ACP, 0, text, -1, line.data(), size);
            line.resize(static_cast<size_t>(size - 1));
        }
    } else {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) line.pop_back();
    if (DebugLineSink()) DebugLineSink()(line);
    return EXCEPTION_CONTINUE_EXECUTION;
}

// While it lives, every debug line of the process goes to `sink` (without its line end).
class DebugLineCapture {
public:
    explicit DebugLineCapture(std::function<void(const std::wstring&)> sink) {
        DebugLineSink() = std::move(sink);
        handler_ = AddVectoredExceptionHandler(1, &CatchDebugLine);
    }
    ~DebugLineCapture() {
        if (handler_) RemoveVectoredExceptionHandler(handler_);
        DebugLineSink() = nullptr;
    }
    DebugLineCapture(const DebugLineCapture&) = delete;
    DebugLineCapture& operator=(const DebugLineCapture&) = delete;

private:
    void* handler_ = nullptr;
};

// A library line as a skin's author reads it: the message counter "[n]" taken off; the library's
// older picture line, which a placed line repeats, dropped (empty); a line without a file of its
// own placed in the skin document.
inline std::wstring AuthorLine(std::wstring line) {
    if (!line.empty() && line[0] == L'[') {
        const size_t end = line.find(L']');
        if (end != std::wstring::npos) line.erase(0, end + 1);
    }
    if (line.empty() || line.compare(0, 24, L"failed to loading image[") == 0) return {};
    // "file.ext:..." or "file.ext: ..." already names its file.
    const size_t colon = line.find(L':');
    const size_t dot = line.find(L'.');
    const size_t space = line.find(L' ');
    if (colon != std::wstring::npos && dot < colon && space > colon) return line;
    return L"config.xml: " + line;
}

inline std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? static_cast<size_t>(size - 1) : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace skinsupport
