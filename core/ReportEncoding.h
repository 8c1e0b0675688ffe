// Encodings of the report requests: Base64, the scrambled environment text, the JSON texts of the
// bodies and the values of the crash report's header lines.
#pragma once

#include <json/value.h>

#include <string>

namespace lumora {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) of any bytes.
std::string Base64Encode(const std::string& bytes);

// The environment report's body: b = Base64(text); three characters drawn from b, then b, then three
// more drawn from b, all Base64-encoded again. The C library's random generator is seeded with the
// current time in seconds on every call. The service recovers text by decoding, dropping three
// characters at each end and decoding again.
std::string ScrambleEnvText(const std::string& text);

// JSON text of a value. Strings are written as the bytes they hold (texts in the ANSI code page stay
// those bytes instead of being read as UTF-8); only the quote, the backslash and control characters
// are escaped. compact: no blanks and a line feed after the value; otherwise indented with one member
// per line, also ending in a line feed.
std::string WriteJsonText(const Json::Value& value, bool compact);

// A text made fit for an HTTP header value: a line break (CR LF, CR or LF) and any other control
// character except the tab becomes one blank, so a multi-line text stays on its header line and
// cannot start a header of its own.
std::wstring HeaderSafeText(const std::wstring& text);

}  // namespace lumora
