/*
 * Gathers query fields as wide text and builds one address from them in the system's ANSI code
 * page. Both add overloads end in the same sorted map, and toUrl only reads it, so fields can be
 * added between calls.
 */
#include "UrlBuilder.h"

#include "CoreInternal.h"

namespace lumora {

UrlBuilder::UrlBuilder(const std::string& base) : base_(AnsiToWide(base, CP_ACP)) {}

void UrlBuilder::add(const std::wstring& key, const std::wstring& text) {
    query_.emplace(key, text);
}

void UrlBuilder::add(const std::wstring& key, int number) {
    add(key, std::to_wstring(number));
}

std::string UrlBuilder::toUrl() const {
    // Without fields the base loses its last character (the "?" of a script name).
    if (query_.empty()) return WideToAnsi(base_.substr(0, base_.empty() ? 0 : base_.size() - 1), CP_ACP);
    std::string url = WideToAnsi(base_, CP_ACP);
    for (const auto& [key, value] : query_) {
        url += WideToAnsi(key, CP_ACP);
        url += '=';
        // Converted first, because the encoding works on bytes: under code page 1252 "é" is the
        // single byte E9 and becomes "%E9".
        url += PercentEncode(WideToAnsi(value, CP_ACP));
        url += '&';
    }
    // The map is not empty here, so url ends in "&": "a=1&b=2&" becomes "a=1&b=2".
    url.pop_back();  // the final "&"
    return url;
}

std::string PercentEncode(const std::string& bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative and byte >> 4 would index
        // before the start of kHex.
        const unsigned char byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

}  // namespace lumora
