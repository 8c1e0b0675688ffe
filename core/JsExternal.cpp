// The script command bridge. The command is parsed from a UTF-8 copy of the host's UTF-16 text, not
// from its ANSI form: in a double-byte code page such as 936 a character's second byte can be 0x5C,
// the backslash, which escapes the closing quote of a JSON string and breaks the parse, and
// characters the code page cannot hold would already be lost as '?'. Only the content text handed
// to the handler is put into the thread's ANSI code page, the single place the interface is narrow.
#include <lumora/JsExternal.h>

#include "JsonReply.h"
#include "Locker.h"

#include <json/writer.h>

#include <windows.h>

#include <string>

namespace {

std::string WideToUtf8(const wchar_t* text) {
    if (!text || !*text) return {};
    const int count = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (count <= 1) return {};
    std::string out(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], count, nullptr, nullptr);
    out.resize(static_cast<size_t>(count) - 1);  // without the terminator
    return out;
}

std::wstring Utf8ToWide(const std::string& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (count <= 0) return {};
    std::wstring out(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, &out[0], count);
    return out;
}

// The bytes of one character (one UTF-16 unit or a surrogate pair) in the thread's ANSI code page,
// or false when they would not serve inside a JSON string: the code page cannot hold the character
// (it would come back as '?' or as a look-alike), or one of its bytes is a quote, a backslash or a
// control byte, which a reader that walks the text byte by byte would take for JSON syntax.
bool AnsiBytesOf(const wchar_t* character, int units, std::string& bytes) {
    char buffer[16];
    const int count = WideCharToMultiByte(CP_THREAD_ACP, 0, character, units, buffer, sizeof buffer, nullptr, nullptr);
    if (count <= 0) return false;
    wchar_t back[4];
    const int backCount = MultiByteToWideChar(CP_THREAD_ACP, 0, buffer, count, back, 4);
    if (backCount != units || wmemcmp(back, character, static_cast<size_t>(units)) != 0) return false;
    for (int i = 0; i < count; ++i) {
        const unsigned char byte = static_cast<unsigned char>(buffer[i]);
        if (byte == '"' || byte == '\\' || byte < 0x20) return false;
    }
    bytes.assign(buffer, static_cast<size_t>(count));
    return true;
}

void AppendUnicodeEscape(std::string& out, wchar_t unit) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(unit >> shift) & 0xF];
}

// The UTF-8 JSON text in the thread's ANSI code page. The writer escapes every quote, backslash and
// control character and leaves the rest raw, so every non-ASCII character stands inside a string,
// where a \uXXXX escape means the same character to any JSON reader.
std::string JsonToAnsi(const std::string& utf8) {
    const std::wstring wide = Utf8ToWide(utf8);
    std::string out;
    out.reserve(wide.size() * 2);
    std::string bytes;
    for (size_t i = 0; i < wide.size(); ++i) {
        const wchar_t c = wide[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const bool pair = IS_HIGH_SURROGATE(c) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1]);
        const int units = pair ? 2 : 1;
        if (AnsiBytesOf(&wide[i], units, bytes)) {
            out += bytes;
        } else {
            AppendUnicodeEscape(out, c);
            if (pair) AppendUnicodeEscape(out, wide[i + 1]);
        }
        i += static_cast<size_t>(units - 1);
    }
    return out;
}

// The content member as compact JSON: no blanks, members in key order, a line feed at the end;
// strings keep their characters (UTF-8 here) and comments collected by the reader are left out.
std::string CompactJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["commentStyle"] = "None";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value) + "\n";
}

}  // namespace

std::atomic<JsExternal*> JsExternal::instance{nullptr};
Locker JsExternal::singletonLocker;

JsExternal* JsExternal::getInstance() {
    return GetOrCreateSingleton(instance, singletonLocker, [] { return new JsExternal(); });
}

void JsExternal::addCommander(IJsCommander* commander) {
    commanders.push_back(commander);
}

JsExternalCode JsExternal::doCommand(const wchar_t* command) {
    try {
        Json::Value parsed;
        if (!lumora::ParseJsonReply(WideToUtf8(command), parsed)) return JsExternal_Error;
        const Json::Value& root = parsed;  // member lookup without adding members
        if (!root.isObject() && !root.isNull()) return JsExternal_Error;
        const Json::Value& cmd = root["cmd"];
        if (cmd.isNull()) return JsExternal_Error;
        const int id = cmd.asInt();  // throws for a text, an array, an object or a number out of range

        IJsCommander* handler = nullptr;
        for (IJsCommander* candidate : commanders) {
            if (candidate->GetCommandId() == id) {
                handler = candidate;
                break;
            }
        }
        if (!handler) return JsExternal_NoCommander;

        const Json::Value& content = root["content"];
        const std::string text = content.isNull() ? std::string() : JsonToAnsi(CompactJson(content));
        if (!handler->Execute(text.c_str())) return JsExternal_Error;
        return handler->ResultFlag() ? JsExternal_DoneFlag : JsExternal_Done;
    } catch (...) {
        // A "cmd" that cannot be read as an integer, or anything a handler throws.
        return JsExternal_Error;
    }
}
