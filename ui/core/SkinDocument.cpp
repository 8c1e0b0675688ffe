/*
 * Turns the bytes of a skin document into a TinyXML tree and finds elements in it.
 * ParseSkinDocument decodes the text, has NestingWithin measure its depth without recursion, and
 * only then lets the recursive reader see it, as UTF-8. Problems go to skindiag along the way.
 */
#include "SkinDocument.h"

#include <cwchar>

#include "SkinDiagnostics.h"

bool NestingWithin(const std::wstring& text, int maxDepth) {
    // Skips to just after `end`, or to the end of the text.
    auto skipPast = [&text](size_t from, const wchar_t* end) {
        const size_t found = text.find(end, from);
        return found == std::wstring::npos ? text.size() : found + wcslen(end);
    };
    int depth = 0;
    size_t i = text.find(L'<');
    while (i != std::wstring::npos && i < text.size()) {
        // Comments and CDATA sections are tested before the plain "<!", which they also begin
        // with. Their content is skipped whole, since a '<' in it opens no element.
        if (text.compare(i, 4, L"<!--") == 0) {
            i = skipPast(i + 4, L"-->");
        } else if (text.compare(i, 9, L"<![CDATA[") == 0) {
            i = skipPast(i + 9, L"]]>");
        } else if (text.compare(i, 2, L"<?") == 0) {
            i = skipPast(i + 2, L"?>");
        } else if (text.compare(i, 2, L"<!") == 0 || text.compare(i, 2, L"</") == 0) {
            if (text[i + 1] == L'/') --depth;
            i = skipPast(i + 2, L">");
        } else {
            // An element's start tag: its end is the first '>' outside quoted attribute values.
            wchar_t quote = 0;
            size_t j = i + 1;
            for (; j < text.size(); ++j) {
                const wchar_t c = text[j];
                if (quote) {
                    // Only the same kind of quote closes a value, so the '>' in a="it's > b" does
                    // not end the tag.
                    if (c == quote) quote = 0;
                } else if (c == L'"' || c == L'\'') {
                    quote = c;
                } else if (c == L'>') {
                    break;
                }
            }
            // An unfinished tag ends the scan without a verdict of its own; judging the broken XML
            // is left to the reader.
            if (j >= text.size()) break;
            // Self-closing tags add no level. With a limit of 2, <a><b><c/> passes, but <a><b><c>
            // reaches 3 and is refused.
            if (text[j - 1] != L'/' && ++depth > maxDepth) return false;
            i = j + 1;
        }
        i = text.find(L'<', i);
    }
    return true;
}

bool ParseSkinDocument(const void* bytes, size_t size, TiXmlDocument* document) {
    if (!document) return false;
    // The first two bytes are the byte-order mark; the rest is UTF-16 LE up to the first null
    // character (an odd trailing byte is not a character).
    std::wstring text;
    if (bytes && size > 2) {
        const auto* p = static_cast<const unsigned char*>(bytes) + 2;
        const size_t count = (size - 2) / 2;
        text.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            // Low byte first: 3C 00 gives '<'. Building each character from bytes asks no
            // alignment of the buffer.
            const wchar_t c = static_cast<wchar_t>(p[2 * i] | (p[2 * i + 1] << 8));
            if (c == L'\0') break;
            text.push_back(c);
        }
    }
    const auto* head = static_cast<const unsigned char*>(bytes);
    // A wrong mark is only reported; reading goes on with the two bytes skipped. The start of the
    // file is examined just to add a hint to the message.
    if (!head || size < 2 || head[0] != 0xFF || head[1] != 0xFE) {
        const bool utf8 = head && size >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF;
        const bool plain = head && size >= 1 && (head[0] == '<' || head[0] == ' ' || head[0] == '\r' || head[0] == '\n');
        skindiag::Report(nullptr, std::wstring(L"the document must be UTF-16 (little-endian, with a byte-order mark)") +
                                      (utf8 || plain ? L"; it looks like UTF-8 or ANSI text" : L""));
    }
    // The reader walks elements recursively: a document nested deeper than any skin needs is refused
    // before it could exhaust the stack.
    if (!NestingWithin(text, kMaxSkinNesting)) {
        skindiag::Report(nullptr, L"elements nest deeper than " + std::to_wstring(kMaxSkinNesting) +
                                      L" levels; the document is not read");
        return false;
    }
    const std::string utf8 = WideToUtf8(text.c_str());
    // Naming the encoding keeps the reader from taking it from the XML declaration, which may
    // still say UTF-16. Empty text, as from null bytes, is an error to TinyXML and so gives false.
    document->Parse(utf8.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document->Error()) {
        skindiag::ReportAt(document->ErrorRow(), document->ErrorCol(),
                           L"XML error: " + Utf8ToWide(document->ErrorDesc()) + L"; the skin is not loaded");
    }
    return !document->Error();
}

TiXmlElement* FirstChildElementExact(const TiXmlNode* parent, const char* tag) {
    if (!parent || !tag) return nullptr;
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // Case counts here, unlike in attribute names: "Window" does not match "window". The
        // element stays owned by its document.
        if (e->ValueStr() == tag) return const_cast<TiXmlElement*>(e);
    }
    return nullptr;
}

std::wstring ElementTag(const TiXmlElement* element) {
    return element ? Utf8ToWide(element->Value()) : std::wstring();
}
