/*
 * Finds attributes on TinyXML elements without regard to case and turns their UTF-8 values into
 * integers, flags, colours, points and UTF-16 text. The typed readers go through FindAttribute,
 * and a null from it selects their default. No state is kept between calls. Two helpers at the end
 * copy or cut UTF-16 text to a given length.
 */
#include "DrawingXml.h"

#include <tinyxml.h>

#include <climits>
#include <cstdio>

namespace drawing {

namespace {

template <class Char>
Char LowerAscii(Char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <class Char>
bool EqualsNoCaseImpl(const Char* a, const Char* b) {
    // Two null pointers count as equal; null and an empty text do not.
    if (!a || !b) return a == b;
    while (*a && LowerAscii(*a) == LowerAscii(*b)) {
        ++a;
        ++b;
    }
    // The loop stops at the end of `a` or at the first difference, so this is true only when both
    // texts end together: "skin" against "Skins" compares the terminator with 's' and fails.
    return LowerAscii(*a) == LowerAscii(*b);
}

}  // namespace

bool EqualsNoCase(const wchar_t* a, const wchar_t* b) {
    return EqualsNoCaseImpl(a, b);
}
bool EqualsNoCase(const char* a, const char* b) {
    return EqualsNoCaseImpl(a, b);
}

const char* FindAttribute(const TiXmlElement* element, const char* name) {
    if (!element || !name) return nullptr;
    for (const TiXmlAttribute* attr = element->FirstAttribute(); attr; attr = attr->Next()) {
        // The first match wins if names differ only in case. The text still belongs to the
        // element, so callers must not free it.
        if (EqualsNoCase(attr->Name(), name)) return attr->Value();
    }
    return nullptr;
}

std::wstring Utf8ToWide(const char* text) {
    if (!text || !*text) return std::wstring();
    int count = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    // The count includes the terminator: 0 means failure and 1 an empty text, while "abc" gives 4
    // and is cut to 3 below.
    if (count <= 1) return std::wstring();
    std::wstring result(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, &result[0], count);
    result.resize(static_cast<size_t>(count) - 1);
    return result;
}

std::wstring ReadText(const TiXmlElement* element, const char* name) {
    return Utf8ToWide(FindAttribute(element, name));
}

int ParseInt(const char* text) {
    if (!text) return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = (*text++ == '-');
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // Saturate instead of overflowing on absurdly long numbers.
        if (value < static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*text - '0');
    }
    if (negative) value = -value;
    // "99999999999" stops growing at 9999999999 and ends here as INT_MAX.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int ReadInt(const TiXmlElement* element, const char* name) {
    return ParseInt(FindAttribute(element, name));
}

void ReadBool(const TiXmlElement* element, const char* name, BOOL* value) {
    const char* text = FindAttribute(element, name);
    if (!text) return;
    if (EqualsNoCase(text, "true")) {
        *value = TRUE;
    } else if (EqualsNoCase(text, "false")) {
        *value = FALSE;
    }
}

COLORREF ReadColor(const TiXmlElement* element, const char* name) {
    int red = 255, green = 255, blue = 255;
    if (const char* text = FindAttribute(element, name)) {
        std::sscanf(text, "RGB(%d,%d,%d)", &red, &green, &blue);
    }
    // The cast keeps the low 8 bits, so 256 becomes 0.
    return RGB(static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue));
}

POINT ReadPoint(const TiXmlElement* element, const char* name) {
    int x = 0, y = 0;
    if (const char* text = FindAttribute(element, name)) std::sscanf(text, "(%d,%d)", &x, &y);
    return POINT{x, y};
}

void CopyText(wchar_t* target, size_t size, const wchar_t* source) {
    if (!target || size == 0) return;
    size_t i = 0;
    if (source) {
        // One place stays free for the terminator: size 4 turns "abcdef" into "abc".
        for (; i + 1 < size && source[i]; ++i)
            target[i] = source[i];
    }
    target[i] = L'\0';
}

std::wstring LimitText(const wchar_t* source, size_t maxChars) {
    if (!source) return std::wstring();
    std::wstring text(source);
    if (text.size() > maxChars) text.resize(maxChars);
    return text;
}

}  // namespace drawing
