// The one reader of decimal integers in texts that people write (skin attributes, settings, version
// records), shared by every module.
#pragma once

#include <cerrno>
#include <climits>
#include <cwchar>

namespace parse {

// A number read from the start of a text.
struct LeadingInt {
    int value = 0;               // 0 when no digits were found
    bool found = false;          // whether there were digits
    const wchar_t* end = nullptr;  // the first character after the number; the text itself when none
};

// Reads "[blanks][sign]digits" from the start of `text` as wcstol does in base 10: blanks and digits
// are the C library's (beyond ASCII too: an ideographic space is a blank, full-width digits are
// digits), the digits run to the first other character, and a value beyond the 32-bit range is held
// at the nearest limit. No hexadecimal or octal forms: "0x1A" reads as 0 and "010" as 10. A null text
// reads as no number.
inline LeadingInt ReadLeadingInt(const wchar_t* text) {
    static_assert(sizeof(long) == sizeof(int), "wcstol's range is the 32-bit range on Windows");
    LeadingInt result;
    result.end = text;
    if (!text) return result;
    const int savedErrno = errno;
    wchar_t* end = nullptr;
    const long value = std::wcstol(text, &end, 10);
    errno = savedErrno;  // the clamped value says all a caller needs about overflow
    if (end == text) return result;
    result.value = static_cast<int>(value);
    result.found = true;
    result.end = end;
    return result;
}

// The value alone: 0 when the text does not start with a number.
inline int ParseInt(const wchar_t* text) {
    return ReadLeadingInt(text).value;
}

}  // namespace parse
