/*
 * Splits a command line into plain arguments and a map of switches, and reads a window handle from
 * a switch value. The constructor does the parsing and passes switches to AppendSwitch, which
 * normalises their names; lookups lower the requested name in the same way so that both sides
 * match. Init must run before ForCurrentProcess gives a parser, and Reset invalidates pointers
 * obtained from it.
 */
#include "CommandLine.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstdint>
#include <cwctype>

#include <win32/Owners.h>

namespace {

// Tried in this order; the first that matches counts.
const wchar_t* const kSwitchPrefixes[] = {L"--", L"-", L"/"};
// Must list the same prefixes in the same order as kSwitchPrefixes, because AppendSwitch strips
// them after the name has become narrow.
const char* const kSwitchPrefixesNarrow[] = {"--", "-", "/"};
const wchar_t kSwitchTerminator[] = L"--";
const wchar_t kSwitchValueSeparator = L'=';

std::wstring TrimWhiteSpace(const std::wstring& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::iswspace(text[begin]))
        ++begin;
    while (end > begin && std::iswspace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Length of the prefix that `item` begins with, 0 for none.
std::size_t SwitchPrefixLength(const std::wstring& item) {
    for (const wchar_t* prefix : kSwitchPrefixes) {
        const std::size_t length = wcslen(prefix);
        if (item.compare(0, length, prefix) == 0) return length;
    }
    return 0;
}

// The length is passed explicitly, so the result counts no terminating null; a failed conversion
// gives an empty string.
std::string ToAnsi(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &result[0], size, nullptr, nullptr);
    return result;
}

// Only A to Z: the keys must not depend on the code page.
std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

std::unique_ptr<CommandLine> CommandLine::current_;

void CommandLine::Reset() {
    current_.reset();
}

bool CommandLine::Init() {
    if (current_) return false;
    current_ = std::make_unique<CommandLine>(GetCommandLineW());
    return true;
}

CommandLine* CommandLine::ForCurrentProcess() {
    return current_.get();
}

CommandLine::CommandLine(const std::wstring& commandLine) {
    const std::wstring text = TrimWhiteSpace(commandLine);
    // CommandLineToArgvW would answer an empty string with the path of the running executable, so
    // it must not be called here.
    if (text.empty()) return;

    int count = 0;
    LPWSTR* items = CommandLineToArgvW(text.c_str(), &count);
    if (!items) return;
    // The items and their array are one block from CommandLineToArgvW, released on return;
    // whatever is kept has to be copied.
    const win32::unique_hlocal itemBlock(items);
    if (count > 0) args_.emplace_back(items[0]);

    bool switchesAllowed = true;
    for (int i = 1; i < count; ++i) {
        const std::wstring item = TrimWhiteSpace(items[i]);
        // The terminator itself falls through to the plain arguments, as does a lone "-" or "/",
        // which has nothing after its prefix.
        if (item == kSwitchTerminator) switchesAllowed = false;
        const std::size_t prefix = switchesAllowed ? SwitchPrefixLength(item) : 0;
        if (prefix > 0 && item.size() > prefix) {
            // Only the first separator splits: "--link=x?a=b" gives the name "--link" and the
            // value "x?a=b".
            const std::size_t separator = item.find(kSwitchValueSeparator);
            if (separator == std::wstring::npos)
                AppendSwitch(item, std::wstring());
            else
                AppendSwitch(item.substr(0, separator), item.substr(separator + 1));
        } else {
            args_.push_back(item);
        }
    }
}

void CommandLine::AppendSwitch(const std::wstring& name, const std::wstring& value) {
    std::string key = LowerAscii(ToAnsi(name));
    // Strips one prefix at most, the longest first: trying "-" before "--" would turn "--silent"
    // into "-silent".
    for (const char* prefix : kSwitchPrefixesNarrow) {
        const std::size_t length = strlen(prefix);
        if (key.compare(0, length, prefix) == 0) {
            key.erase(0, length);
            break;
        }
    }
    switches_[key] = value;
}

bool CommandLine::HasSwitch(const std::string& name) const {
    return switches_.count(LowerAscii(name)) > 0;
}

std::wstring CommandLine::GetSwitchValue(const std::string& name) const {
    const auto found = switches_.find(LowerAscii(name));
    // A switch given without a value also yields an empty string; HasSwitch tells the two cases
    // apart.
    return found == switches_.end() ? std::wstring() : found->second;
}

HWND HostWindowFromSwitch(const std::wstring& value) {
    // "1A2B" becomes "0x1A2B", which is 6699, while "0123" is left alone and read as decimal 123.
    const std::wstring text = (!value.empty() && value[0] == L'0') ? value : L"0x" + value;
    LONGLONG number = 0;
    if (!StrToInt64ExW(text.c_str(), STIF_SUPPORT_HEX, &number)) number = 0;
    return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(static_cast<std::uint32_t>(number)));
}
