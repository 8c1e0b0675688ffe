// Reading the web service's JSON replies.
#pragma once

#include <json/json.h>

#include <memory>
#include <string>

namespace lumora {

// Parses a whole reply body (comments allowed and collected). False when it is not JSON.
inline bool ParseJsonReply(const std::string& body, Json::Value& root) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        return reader->parse(body.data(), body.data() + body.size(), &root, &errors);
    } catch (const std::exception&) {
        return false;
    }
}

// A member of an object (or null) root read as text: a missing or null member is the empty text,
// true/false are the texts "true"/"false". False for a number, an array or an object, which have no
// text form in the service's replies.
inline bool MemberText(const Json::Value& root, const char* name, std::string& out) {
    const Json::Value& value = root.isObject() ? root[name] : Json::Value::nullSingleton();
    switch (value.type()) {
        case Json::nullValue:
            out.clear();
            return true;
        case Json::stringValue:
            out = value.asString();
            return true;
        case Json::booleanValue:
            out = value.asBool() ? "true" : "false";
            return true;
        default:
            return false;
    }
}

}  // namespace lumora
