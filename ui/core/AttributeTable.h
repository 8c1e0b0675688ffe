// One declaration per attribute: each control class lists its own attributes once, in a table that
// drives the reading of the skin element and that the skin authors' reference (docs/SKINS.md) is
// checked against.
#pragma once

#include <cstddef>
#include <iterator>

#include "duPropertyGroup.h"

class duPluginBase;

// One attribute of a control class.
struct AttributeDef {
    const wchar_t* name;  // as written in the skin (matched ignoring case)
    UINT type;            // DUPT_* code: how the text is read
    // The plugin's field the value goes to; called with a plugin of the table's class only.
    AttributeTarget (*field)(duPluginBase& plugin);
    const char* getter;  // the class's accessors of the attribute, null when it has none
    const char* setter;
    const wchar_t* meaning;  // one line for skin authors
};

// A class's attributes in binding order.
class AttributeList {
public:
    constexpr AttributeList() = default;
    template <size_t N>
    constexpr AttributeList(const AttributeDef (&rows)[N]) : rows_(rows), count_(N) {}
    // A table made at run time (a derived class's rows followed by its base's).
    constexpr AttributeList(const AttributeDef* rows, size_t count) : rows_(rows), count_(count) {}

    const AttributeDef* begin() const { return rows_; }
    const AttributeDef* end() const { return rows_ + count_; }
    size_t size() const { return count_; }

private:
    const AttributeDef* rows_ = nullptr;
    size_t count_ = 0;
};

namespace attributes {

inline AttributeTarget TargetOf(INT32& field) {
    return &field;
}
inline AttributeTarget TargetOf(float& field) {
    return &field;
}
inline AttributeTarget TargetOf(double& field) {
    return &field;
}
inline AttributeTarget TargetOf(COLORREF& field) {
    return &field;
}
template <size_t N>
AttributeTarget TargetOf(wchar_t (&field)[N]) {
    return TextField{field, N};
}

// The field `Member` of a plugin of class C.
template <class C, auto Member>
AttributeTarget FieldOf(duPluginBase& plugin) {
    return TargetOf(static_cast<C&>(plugin).*Member);
}
// The field `Member` of the attribute group `Group` of a plugin of class C.
template <class C, auto Group, auto Member>
AttributeTarget GroupFieldOf(duPluginBase& plugin) {
    return TargetOf((static_cast<C&>(plugin).*Group).*Member);
}

}  // namespace attributes

// A row of class `cls`'s table: attribute `name` of code `type` in field `member`, read and written
// by the accessors `getter` and `setter` (names, or nullptr).
#define DU_ATTRIBUTE(cls, name, type, member, getter, setter, meaning)               \
    AttributeDef {                                                                   \
        name, type, &attributes::FieldOf<cls, &cls::member>, getter, setter, meaning \
    }
#define DU_GROUP_ATTRIBUTE(cls, group, name, type, member, getter, setter, meaning)                             \
    AttributeDef {                                                                                              \
        name, type, &attributes::GroupFieldOf<cls, &cls::group, &decltype(cls::group)::member>, getter, setter, \
            meaning                                                                                             \
    }
