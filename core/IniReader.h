// A reader of INI text in memory (the unscrambled version.dat). The rules are those of the classic
// small INI parsers:
// - an optional UTF-8 byte-order mark at the very start is skipped;
// - lines end at LF, CR or CRLF; the text ends at its first zero byte; a line longer than
//   kMaxLine - 1 bytes is read in pieces of that length, each piece parsed as a line of its own;
// - blank lines and lines whose first non-blank character is ';' or '#' are ignored;
// - "[name]" opens a section (the name is taken as written up to the first ']' and cut to
//   kMaxSection - 1 bytes); a line starting with '[' without ']' is an error;
// - "name = value" or "name : value" (whichever of '=' and ':' comes first) sets an entry: the name
//   and the value are trimmed of blanks, and a ';' preceded by a blank starts a comment at the end of
//   the value; a line without '=' or ':' is an error;
// - an indented non-blank line after an entry continues it: its text is joined to the entry's value
//   with a line feed, and so is a repeated entry of the same section;
// - section and entry names are compared without regard to ASCII case.
// An error line is skipped; the first one is reported by ParseError and parsing goes on.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace lumora {

class IniReader {
public:
    static constexpr size_t kMaxLine = 200;
    static constexpr size_t kMaxSection = 50;
    static constexpr size_t kMaxName = 50;

    IniReader() = default;
    // Parses the text (bytes in any single-byte or ANSI code page).
    explicit IniReader(const std::string& text);

    // 0 when every line was understood, else the number (from 1) of the first line that was not.
    int ParseError() const { return error_; }

    // The entry's value, or defaultValue when the section or the entry is missing.
    std::string Get(const std::string& section, const std::string& name, const std::string& defaultValue) const;

private:
    void ParseLine(std::string line, int lineNumber);
    void AddValue(const std::string& name, const std::string& value);

    std::map<std::pair<std::string, std::string>, std::string> values_;
    std::string section_;
    std::string previousName_;
    int error_ = 0;
};

}  // namespace lumora
