/*
 * Copies the text attributes of one skin element into the typed fields of a control. Binding only
 * records a name, a type code and a pointer; no value is read until Fill walks the bindings in the
 * order they were made and converts each value by its code. The untyped entry point first turns
 * its pointer into a typed variant, so both ways of binding pass the same checks and Fill can pick
 * the variant member by code alone. The fields stay the control's own and must outlive the last
 * Fill.
 */
#include "duPropertyGroup.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <type_traits>

#include "SkinDiagnostics.h"
#include "SkinDocument.h"

namespace {

constexpr UINT kLastTypeCode = 21;

// These codes lie inside 1..21, so IsFilled alone would let them through and Fill would treat them
// as text; Bind turns them away before they are stored.
bool IsRefusedType(UINT type) {
    return type == 7 || (type >= 10 && type <= 15);
}

bool IsFilled(UINT type) {
    return type >= 1 && type <= kLastTypeCode;
}

// The field type each code fills; text for every code that is not a number.
bool FitsType(UINT type, const AttributeTarget& target) {
    // A code such as 0 or 22 passes with whatever field type it comes with: Fill skips it before
    // touching the variant, so a mismatch has no effect.
    if (!IsFilled(type)) return true;  // kept, never filled
    switch (type) {
        case DUPT_INT:
        case DUPT_BOOL:
            return std::holds_alternative<INT32*>(target);
        case DUPT_FLOAT:
            return std::holds_alternative<float*>(target);
        case DUPT_DOUBLE:
            return std::holds_alternative<double*>(target);
        case DUPT_COLOR:
            return std::holds_alternative<COLORREF*>(target);
        default:
            return std::holds_alternative<TextField>(target);
    }
}

// The typed field behind an untyped pointer, as the code says.
AttributeTarget TargetOf(UINT type, void* field, size_t capacity) {
    // The caller must pass a field of exactly the type the code names, because a void pointer
    // carries none: a one-byte bool bound as DUPT_BOOL would have four bytes written over it.
    switch (type) {
        case DUPT_INT:
        case DUPT_BOOL:
            return static_cast<INT32*>(field);
        case DUPT_FLOAT:
            return static_cast<float*>(field);
        case DUPT_DOUBLE:
            return static_cast<double*>(field);
        case DUPT_COLOR:
            return static_cast<COLORREF*>(field);
        default:
            return TextField{static_cast<wchar_t*>(field), capacity};
    }
}

// Scanning stops at the first mismatch and the parts not reached stay 0: "RGB(10,20)" gives 10,
// 20, 0 and a word such as "red" gives black. The BYTE casts keep the low eight bits, so a part of
// 300 becomes 44.
COLORREF ParseColor(const std::wstring& value) {
    int r = 0, g = 0, b = 0;
    swscanf(value.c_str(), L"RGB(%d,%d,%d)", &r, &g, &b);
    return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
}

}  // namespace

BOOL duPropertyGroup::BindAttribute(UINT type, LPCWSTR name, void* field, size_t capacity) {
    if (!field) return FALSE;
    return Bind(type, name, TargetOf(type, field, capacity)) ? TRUE : FALSE;
}

bool duPropertyGroup::Bind(UINT type, LPCWSTR name, AttributeTarget target) {
    if (IsRefusedType(type) || !name || !*name || !FitsType(type, target)) return false;
    // The variant itself is never empty, so a null must be looked for inside it: in the chars
    // pointer of a text field, in the pointer itself for the others.
    const bool hasField = std::visit(
        [](const auto& field) {
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, TextField>)
                return field.chars != nullptr;
            else
                return field != nullptr;
        },
        target);
    if (!hasField) return false;
    // Names are not checked for duplicates: two bindings of one name both stay, and Fill writes
    // both fields.
    bindings_.push_back({WideToUtf8(name), type, target});
    return true;
}

namespace {

// Tells the skin's author when a value does not read as its attribute's type (it is read all the same,
// as the library always reads it).
void ReportUnreadable(const TiXmlElement* element, const std::string& name, UINT type, const std::wstring& value) {
    const wchar_t* problem = nullptr;
    switch (type) {
        case DUPT_INT:
            if (!skindiag::IsWholeNumber(value.c_str())) problem = L"is not a whole number";
            break;
        case DUPT_FLOAT:
        case DUPT_DOUBLE:
            if (!skindiag::IsDecimalNumber(value.c_str())) problem = L"is not a number";
            break;
        case DUPT_COLOR:
            if (!skindiag::IsColour(value.c_str())) problem = L"is not a colour RGB(r,g,b) with parts 0 to 255";
            break;
        case DUPT_BOOL:
            if (value != L"true" && value != L"false") problem = L"is neither true nor false: the default stays";
            break;
        default:
            break;
    }
    if (!problem) return;
    skindiag::Report(element, L"<" + ElementTag(element) + L"> attribute " + Utf8ToWide(name.c_str()) + L"=\"" +
                                  value + L"\" " + problem);
}

}  // namespace

bool duPropertyGroup::IsBound(const char* name) const {
    if (!name) return false;
    for (const Binding& binding : bindings_) {
        if (EqualsIgnoringCase(binding.name.c_str(), name)) return true;
    }
    return false;
}

// Uses the same present-and-not-empty test as Fill but also lists codes Fill skips, so an entry
// here does not prove that its field was written.
std::vector<duPropertyGroup::GivenAttribute> duPropertyGroup::GivenAttributes() const {
    std::vector<GivenAttribute> given;
    for (const Binding& binding : bindings_) {
        const char* raw = FindAttribute(element_, binding.name.c_str());
        if (raw && *raw) given.push_back({binding.name, binding.type, Utf8ToWide(raw)});
    }
    return given;
}

void duPropertyGroup::Fill() {
    for (const Binding& binding : bindings_) {
        if (!IsFilled(binding.type)) continue;
        const char* raw = FindAttribute(element_, binding.name.c_str());
        // The field keeps the value the control gave it, so an empty attribute cannot clear a
        // default text.
        if (!raw || !*raw) continue;
        const std::wstring value = Utf8ToWide(raw);
        ReportUnreadable(element_, binding.name, binding.type, value);
        switch (binding.type) {
            case DUPT_INT:
                *std::get<INT32*>(binding.target) = ParseSkinInt(value.c_str());
                break;
            // wcstod takes the longest numeric start and gives 0 when there is none: "12x" stores
            // 12, while "abc" replaces the control's default with 0.
            case DUPT_FLOAT:
                *std::get<float*>(binding.target) = static_cast<float>(wcstod(value.c_str(), nullptr));
                break;
            case DUPT_DOUBLE:
                *std::get<double*>(binding.target) = wcstod(value.c_str(), nullptr);
                break;
            case DUPT_COLOR:
                *std::get<COLORREF*>(binding.target) = ParseColor(value);
                break;
            case DUPT_BOOL:
                // Exactly these two words; anything else keeps the control's default.
                if (value == L"true") *std::get<INT32*>(binding.target) = 1;
                if (value == L"false") *std::get<INT32*>(binding.target) = 0;
                break;
            default: {  // DUPT_STRING, the resource names and the other text codes
                // Cannot throw: for the codes that get here, Bind accepted nothing but a
                // TextField.
                const TextField& field = std::get<TextField>(binding.target);
                skin::CopyText(field.chars, field.capacity, value.c_str());
                break;
            }
        }
    }
}
