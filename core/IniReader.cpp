#include "IniReader.h"

#include <cstring>

namespace lumora {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

void TrimRight(std::string& text) {
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
}

// Position of the first character of `chars` in text, or of a ';' that follows a blank (the start of
// a comment at the end of a line); text.size() when there is neither.
size_t FindCharsOrComment(const std::string& text, size_t from, const char* chars) {
    bool afterBlank = false;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (chars && std::strchr(chars, c)) return i;
        if (afterBlank && c == ';') return i;
        afterBlank = IsBlank(c);
    }
    return text.size();
}

}  // namespace

IniReader::IniReader(const std::string& input) {
    // The text ends at its first zero byte, like a C string.
    std::string text = input.substr(0, std::strlen(input.c_str()));
    size_t pos = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    int lineNumber = 0;
    while (pos < text.size()) {
        // One line: up to and including its LF (or a lone CR), at most kMaxLine - 1 bytes.
        size_t end = pos;
        while (end < text.size() && end - pos < kMaxLine - 1) {
            const char c = text[end++];
            if (c == '\n') break;
            if (c == '\r') {
                if (end < text.size() && text[end] == '\n' && end - pos < kMaxLine - 1) ++end;
                break;
            }
        }
        ParseLine(text.substr(pos, end - pos), ++lineNumber);
        pos = end;
    }
}

void IniReader::ParseLine(std::string line, int lineNumber) {
    TrimRight(line);
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    if (start == line.size() || line[start] == ';' || line[start] == '#') return;

    if (!previousName_.empty() && start > 0) {
        // An indented line continues the previous entry.
        std::string value = line.substr(start);
        value.erase(FindCharsOrComment(value, 0, nullptr));
        TrimRight(value);
        AddValue(previousName_, value);
        return;
    }

    if (line[start] == '[') {
        const size_t close = FindCharsOrComment(line, start + 1, "]");
        if (close < line.size() && line[close] == ']') {
            section_ = line.substr(start + 1, close - start - 1).substr(0, kMaxSection - 1);
            previousName_.clear();
        } else if (!error_) {
            error_ = lineNumber;
        }
        return;
    }

    const size_t separator = FindCharsOrComment(line, start, "=:");
    if (separator < line.size() && (line[separator] == '=' || line[separator] == ':')) {
        std::string name = line.substr(start, separator - start);
        TrimRight(name);
        // The comment is looked for before the value's leading blanks are skipped, so "a = ;x" has an
        // empty value.
        std::string value = line.substr(separator + 1);
        value.erase(FindCharsOrComment(value, 0, nullptr));
        size_t valueStart = 0;
        while (valueStart < value.size() && IsBlank(value[valueStart]))
            ++valueStart;
        value.erase(0, valueStart);
        TrimRight(value);
        previousName_ = name.substr(0, kMaxName - 1);
        AddValue(name, value);
    } else if (!error_) {
        error_ = lineNumber;
    }
}

void IniReader::AddValue(const std::string& name, const std::string& value) {
    std::string& stored = values_[{Lower(section_), Lower(name)}];
    if (!stored.empty()) stored += '\n';
    stored += value;
}

std::string IniReader::Get(const std::string& section, const std::string& name, const std::string& defaultValue) const {
    const auto found = values_.find({Lower(section), Lower(name)});
    return found == values_.end() ? defaultValue : found->second;
}

}  // namespace lumora
