// Request addresses of the web client: a base (the service address and a script name such as
// "check_update.php?") followed by query fields in the order of their keys.
#pragma once

#include <map>
#include <string>

namespace lumora {

class UrlBuilder {
public:
    // base is narrow text in the system's ANSI code page.
    explicit UrlBuilder(const std::string& base);

    // Adds a field; a key that is already present keeps its first value.
    void add(const std::wstring& key, const std::wstring& text);
    // Adds a number in decimal ("-5" for -5).
    void add(const std::wstring& key, int number);

    // base, then "key=value&" for every field in key order (UTF-16 code-unit order), without the last
    // character (the final "&", or with no fields the last character of the base), in the system's
    // ANSI code page. Values are percent-encoded byte by byte after conversion: RFC 3986 unreserved
    // characters stay as they are, so a blank, "&", "=", "#" or a non-ASCII character cannot change
    // what the address says. Keys are the library's own ASCII names and go as they are.
    std::string toUrl() const;

private:
    std::wstring base_;
    std::map<std::wstring, std::wstring> query_;
};

// Percent-encoding of bytes: RFC 3986 unreserved characters (letters, digits, "-", ".", "_", "~")
// unchanged, every other byte as "%" and two upper-case hexadecimal digits.
std::string PercentEncode(const std::string& bytes);

}  // namespace lumora
