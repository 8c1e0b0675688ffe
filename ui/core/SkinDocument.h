// The skin document: config.xml as UTF-16 text, read with a UTF-8 XML reader, and the rules for
// finding elements and attributes in it.
#pragma once

#include <windows.h>

#include <string>

#include <tinyxml.h>

#include <text/ParseInt.h>

#include "SkinAttributes.h"

// Deepest element nesting a skin document may have (real skins stay far below).
constexpr int kMaxSkinNesting = 256;

// False when the elements of the XML `text` nest deeper than `maxDepth`.
bool NestingWithin(const std::wstring& text, int maxDepth);

// Parses a skin text file (UTF-16 LE behind a 2-byte byte-order mark, which is skipped whatever it
// holds) into `document`. The text ends at its first null character. False when the XML does not
// parse or nests deeper than kMaxSkinNesting; the document then holds what the reader made of it.
bool ParseSkinDocument(const void* bytes, size_t size, TiXmlDocument* document);

// The first child element of `parent` whose tag is exactly `tag` (structural names), or null.
TiXmlElement* FirstChildElementExact(const TiXmlNode* parent, const char* tag);

// The element's tag as wide text.
std::wstring ElementTag(const TiXmlElement* element);

// The attribute readers (skin::) under the names the object model's files call them by.
using skin::EqualsIgnoringCase;
using skin::FindAttribute;
using skin::GetAttribute;

// Decimal integer as the skin writes it: leading white space skipped, optional sign, digits up to the
// first other character; no digits give 0; values beyond 32 bits are held at the nearest limit.
inline int ParseSkinInt(const wchar_t* text) {
    return parse::ParseInt(text);
}
