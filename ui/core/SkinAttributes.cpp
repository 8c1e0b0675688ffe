/*
 * Finds attributes on TinyXML elements and converts their text into the types the library keeps.
 * Every reader reaches its value through FindAttribute, so all share the same case-blind match and
 * treat a missing attribute as null text, from which each derives its own default. The text
 * helpers at either end convert between UTF-8 and UTF-16 and cut texts to a limit.
 */
#include "SkinAttributes.h"

#include <tinyxml.h>

#include <cstdio>

#include <text/ParseInt.h>

std::wstring Utf8ToWide(const char* text) {
    if (!text || !*text) return {};
    // A length of -1 counts the terminator as well: "ab" gives 3, so the string gets 2 characters
    // and the second call writes its zero onto the string's own terminator. A size of 0 means
    // failure and must not reach the subtraction.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (size <= 1) return {};
    std::wstring out(static_cast<size_t>(size - 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
    return out;
}

std::string WideToUtf8(const wchar_t* text) {
    if (!text || !*text) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<size_t>(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

namespace skin {

namespace {

template <class Char>
Char FoldAscii(Char c) {
    // Letters beyond ASCII pass unchanged, so the bytes of a UTF-8 sequence are never altered and
    // no locale plays a part.
    return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <class Char>
bool EqualsFolded(const Char* a, const Char* b) {
    if (!a || !b) return a == b;
    for (; *a && *b; ++a, ++b) {
        if (FoldAscii(*a) != FoldAscii(*b)) return false;
    }
    // At least one text has ended here; "ab" against "abc" compares the terminator with 'c' and
    // differs.
    return *a == *b;
}

}  // namespace

bool EqualsIgnoringCase(const char* a, const char* b) {
    return EqualsFolded(a, b);
}
bool EqualsIgnoringCase(const wchar_t* a, const wchar_t* b) {
    return EqualsFolded(a, b);
}

const char* FindAttribute(const TiXmlElement* element, const char* name) {
    if (!element || !name) return nullptr;
    // The first match in document order wins. The text returned belongs to the element and lives
    // no longer than it does.
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        if (EqualsIgnoringCase(a->Name(), name)) return a->Value();
    }
    return nullptr;
}

bool GetAttribute(const TiXmlElement* element, const char* name, std::wstring* value) {
    const char* raw = FindAttribute(element, name);
    if (!raw) return false;
    if (value) *value = Utf8ToWide(raw);
    return true;
}

std::wstring ReadText(const TiXmlElement* element, const char* name) {
    return Utf8ToWide(FindAttribute(element, name));
}

int ReadInt(const TiXmlElement* element, const char* name) {
    return parse::ParseInt(ReadText(element, name).c_str());
}

void ReadBool(const TiXmlElement* element, const char* name, BOOL* value) {
    const char* text = FindAttribute(element, name);
    if (!text || !value) return;
    if (EqualsIgnoringCase(text, "true")) {
        *value = TRUE;
    } else if (EqualsIgnoringCase(text, "false")) {
        *value = FALSE;
    }
}

COLORREF ReadColor(const TiXmlElement* element, const char* name) {
    int red = 255, green = 255, blue = 255;
    // sscanf stops at the first mismatch and keeps what it has stored: "RGB(10,20" gives 10, 20,
    // 255. The prefix is case-sensitive, so "rgb(1,2,3)" stays white.
    if (const char* text = FindAttribute(element, name)) std::sscanf(text, "RGB(%d,%d,%d)", &red, &green, &blue);
    // The casts keep the low eight bits: 256 becomes 0 and -1 becomes 255.
    return RGB(static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue));
}

POINT ReadPoint(const TiXmlElement* element, const char* name) {
    int x = 0, y = 0;
    if (const char* text = FindAttribute(element, name)) std::sscanf(text, "(%d,%d)", &x, &y);
    return POINT{x, y};
}

void CopyText(wchar_t* field, size_t capacity, const wchar_t* source) {
    if (!field || capacity == 0) return;
    size_t i = 0;
    if (source) {
        // One place is held back for the terminator: a capacity of 4 takes "abc" from "abcdef".
        for (; i + 1 < capacity && source[i]; ++i)
            field[i] = source[i];
    }
    field[i] = L'\0';
}

std::wstring LimitText(const wchar_t* source, size_t maxChars) {
    if (!source) return std::wstring();
    std::wstring text(source);
    if (text.size() > maxChars) text.resize(maxChars);
    return text;
}

}  // namespace skin
