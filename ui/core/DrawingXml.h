// Reading skin attributes for resources and draw items. Attribute names are ASCII and matched
// ignoring case; values are the UTF-8 texts that TinyXML holds, converted to UTF-16 where kept.
#pragma once

#include <windows.h>

#include <string>

class TiXmlElement;

namespace drawing {

// The value of the attribute `name` (ignoring case) as UTF-8, or null when the element lacks it.
const char* FindAttribute(const TiXmlElement* element, const char* name);

// UTF-8 to UTF-16; null gives an empty text.
std::wstring Utf8ToWide(const char* text);

// The attribute as UTF-16 text; empty when missing.
std::wstring ReadText(const TiXmlElement* element, const char* name);

// Decimal integer: leading white space, optional sign, digits up to the first other character;
// no digits (or a missing attribute) give 0.
int ParseInt(const char* text);
int ReadInt(const TiXmlElement* element, const char* name);

// "true" or "false" ignoring case; anything else (or a missing attribute) leaves `value`.
void ReadBool(const TiXmlElement* element, const char* name, BOOL* value);

// "RGB(%d,%d,%d)": components that cannot be read stay 255, so a missing or unreadable attribute
// gives white.
COLORREF ReadColor(const TiXmlElement* element, const char* name);

// "(%d,%d)" as x, y; components that cannot be read stay 0.
POINT ReadPoint(const TiXmlElement* element, const char* name);

// ASCII-only comparison ignoring case (skin keywords are ASCII).
bool EqualsNoCase(const wchar_t* a, const wchar_t* b);
bool EqualsNoCase(const char* a, const char* b);

// Copies at most `size` - 1 characters and a terminator; null gives an empty text.
void CopyText(wchar_t* target, size_t size, const wchar_t* source);
template <size_t N>
void CopyText(wchar_t (&target)[N], const wchar_t* source) {
    CopyText(target, N, source);
}

// The same limit for texts kept as std::wstring.
std::wstring LimitText(const wchar_t* source, size_t maxChars);

}  // namespace drawing
