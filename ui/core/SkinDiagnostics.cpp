/*
 * Writes skin problems to the debug output and checks whether attribute values are well formed.
 * The checks demand that the whole text fits, while the readers in skin:: take whatever leading
 * part they can use.
 */
#include "SkinDiagnostics.h"

#include <cwchar>
#include <cwctype>

#include "LibraryServices.h"

namespace skindiag {

namespace {

const wchar_t* SkipBlanks(const wchar_t* p) {
    while (*p && std::iswspace(*p)) ++p;
    return p;
}

// Reads an optional sign and at least one digit; the end of the digits, or null without one.
const wchar_t* ReadDigits(const wchar_t* p, bool sign) {
    if (sign && (*p == L'+' || *p == L'-')) ++p;
    if (!std::iswdigit(*p)) return nullptr;
    while (std::iswdigit(*p)) ++p;
    return p;
}

}  // namespace

void Report(const TiXmlBase* where, const std::wstring& message) {
    if (where)
        ReportAt(where->Row(), where->Column(), message);
    else
        ReportAt(0, 0, message);
}

void ReportAt(int row, int column, const std::wstring& message) {
    // A known row with an unknown column is written with column 1, keeping the row:column form:
    // row 12 gives "config.xml:12:1".
    if (row > 0)
        DuTrace(L"%s:%d:%d: %s\n", kDocumentFile, row, column > 0 ? column : 1, message.c_str());
    else
        DuTrace(L"%s: %s\n", kDocumentFile, message.c_str());
}

void ReportFile(const std::wstring& file, const std::wstring& message) {
    DuTrace(L"%s: %s\n", file.c_str(), message.c_str());
}

// " -12 " passes, "12px" and a lone "+" do not. The size of the number is not checked.
bool IsWholeNumber(const wchar_t* text) {
    if (!text) return false;
    const wchar_t* end = ReadDigits(SkipBlanks(text), true);
    return end && !*SkipBlanks(end);
}

bool IsDecimalNumber(const wchar_t* text) {
    if (!text) return false;
    const wchar_t* start = SkipBlanks(text);
    wchar_t* end = nullptr;
    wcstod(start, &end);
    // wcstod leaves `end` at `start` when it finds no number, which refuses empty text.
    return end && end != start && !*SkipBlanks(end);
}

bool IsColour(const wchar_t* text) {
    if (!text) return false;
    const wchar_t* start = SkipBlanks(text);
    int r = -1, g = -1, b = -1, used = -1;
    // %n is stored only when the closing parenthesis matched.
    if (swscanf(start, L"RGB(%d,%d,%d)%n", &r, &g, &b, &used) != 3 || used < 0) return false;
    const auto inRange = [](int v) { return v >= 0 && v <= 255; };
    // In "RGB(1,2,3)x" `used` is 10, so the check lands on the 'x' and fails.
    return inRange(r) && inRange(g) && inRange(b) && !*SkipBlanks(start + used);
}

}  // namespace skindiag
