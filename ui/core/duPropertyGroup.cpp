#include "duPropertyGroup.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "SkinDocument.h"

namespace {

constexpr UINT kLastTypeCode = 21;

bool IsRefusedType(UINT type) {
    return type == 7 || (type >= 10 && type <= 15);
}

COLORREF ParseColor(const std::wstring& value) {
    int r = 0, g = 0, b = 0;
    swscanf(value.c_str(), L"RGB(%d,%d,%d)", &r, &g, &b);
    return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
}

}  // namespace

BOOL duPropertyGroup::BindAttribute(UINT type, LPCWSTR name, void* field, size_t capacity) {
    if (IsRefusedType(type) || !field || !name || !*name) return FALSE;
    bindings_.push_back({WideToUtf8(name), type, field, capacity});
    return TRUE;
}

void duPropertyGroup::Fill() {
    for (const Binding& binding : bindings_) {
        if (binding.type < 1 || binding.type > kLastTypeCode) continue;
        const char* raw = FindAttribute(element_, binding.name.c_str());
        if (!raw || !*raw) continue;
        const std::wstring value = Utf8ToWide(raw);
        switch (binding.type) {
            case DUPT_INT:
                *static_cast<INT32*>(binding.field) = ParseSkinInt(value.c_str());
                break;
            case DUPT_FLOAT:
                *static_cast<float*>(binding.field) = static_cast<float>(wcstod(value.c_str(), nullptr));
                break;
            case DUPT_DOUBLE:
                *static_cast<double*>(binding.field) = wcstod(value.c_str(), nullptr);
                break;
            case DUPT_COLOR:
                *static_cast<COLORREF*>(binding.field) = ParseColor(value);
                break;
            case DUPT_BOOL:
                // Exactly these two words; anything else keeps the control's default.
                if (value == L"true") *static_cast<INT32*>(binding.field) = 1;
                if (value == L"false") *static_cast<INT32*>(binding.field) = 0;
                break;
            default:  // DUPT_STRING, the resource names and the other text codes
                skin::CopyText(static_cast<wchar_t*>(binding.field), binding.capacity, value.c_str());
                break;
        }
    }
}
