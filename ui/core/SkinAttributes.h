// Reading the attributes of skin elements, for every part of the library that reads them. Attribute
// names are ASCII and matched ignoring case; values are the UTF-8 texts the XML reader holds,
// converted to UTF-16 where they are kept.
#pragma once

#include <windows.h>

#include <string>

class TiXmlElement;

// UTF-8 <-> UTF-16. Invalid sequences become U+FFFD; null gives empty text.
std::wstring Utf8ToWide(const char* text);
std::string WideToUtf8(const wchar_t* text);

namespace skin {

// ASCII letters compared ignoring case (attribute, keyword and plugin type names are ASCII); null
// equals only null.
bool EqualsIgnoringCase(const char* a, const char* b);
bool EqualsIgnoringCase(const wchar_t* a, const wchar_t* b);

// The value of the attribute `name` (ignoring case) as UTF-8, or null when the element lacks it.
const char* FindAttribute(const TiXmlElement* element, const char* name);

// The attribute as UTF-16 text; false (and `value` untouched) when the attribute is missing.
bool GetAttribute(const TiXmlElement* element, const char* name, std::wstring* value);

// The attribute as UTF-16 text; empty when missing.
std::wstring ReadText(const TiXmlElement* element, const char* name);

// The attribute as a decimal integer (see parse::ReadLeadingInt); 0 when missing or without digits.
int ReadInt(const TiXmlElement* element, const char* name);

// "true" or "false" ignoring case; anything else (or a missing attribute) leaves `value`.
void ReadBool(const TiXmlElement* element, const char* name, BOOL* value);

// "RGB(r,g,b)": components that cannot be read stay 255, so a missing or unreadable attribute
// gives white.
COLORREF ReadColor(const TiXmlElement* element, const char* name);

// "(x,y)"; components that cannot be read stay 0.
POINT ReadPoint(const TiXmlElement* element, const char* name);

// Copies at most `capacity` - 1 characters of `source` and a terminator into a fixed field; a null
// source gives an empty text, a null field or no capacity writes nothing.
void CopyText(wchar_t* field, size_t capacity, const wchar_t* source);
template <size_t N>
void CopyText(wchar_t (&field)[N], const wchar_t* source) {
    CopyText(field, N, source);
}

// The same limit for texts kept as std::wstring: at most `maxChars` characters.
std::wstring LimitText(const wchar_t* source, size_t maxChars);

}  // namespace skin
