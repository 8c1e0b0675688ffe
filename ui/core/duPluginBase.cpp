#include "duPluginBase.h"

#include <cwctype>

#include "AttributeTable.h"
#include "Automation.h"
#include "LibraryServices.h"
#include "PluginHost.h"
#include "SkinAttributes.h"
#include "SkinDocument.h"
#include "duResManager.h"
#include "duResource.h"

namespace {

// Checked states live in the high byte of the raw state.
constexpr UINT kCheckedStates = 0xFF00;

void ReadInt(const TiXmlElement* element, const char* name, int* field) {
    std::wstring value;
    if (GetAttribute(element, name, &value)) *field = ParseSkinInt(value.c_str());
}

// left and top: a number, or "center" when the number reads as 0.
void ReadPosition(const TiXmlElement* element, const char* name, int* field) {
    std::wstring value;
    if (!GetAttribute(element, name, &value)) return;
    *field = ParseSkinInt(value.c_str());
    if (*field == 0 && EqualsIgnoringCase(value.c_str(), L"center")) *field = kCenteredPos;
}

// width and height: pixels, or with anchor mode 1 a percentage ("50%" or "50"); an unreadable
// percentage keeps the current value.
void ReadSize(const TiXmlElement* element, const char* name, int anchor, int* field) {
    std::wstring value;
    if (!GetAttribute(element, name, &value)) return;
    if (anchor != 1) {
        *field = ParseSkinInt(value.c_str());
        return;
    }
    const wchar_t* p = value.c_str();
    while (std::iswspace(*p))
        ++p;
    if (*p == L'+' || *p == L'-') ++p;
    if (*p >= L'0' && *p <= L'9') *field = ParseSkinInt(value.c_str());
}

}  // namespace

duPluginBase::duPluginBase() = default;

duPluginBase::~duPluginBase() {
    properties_.reset();
    region_.reset();
    UnregisterPlugin(this);
    // A script that kept the plugin gets errors from now on.
    ForgetScriptHandle(this);
}

UINT duPluginBase::GetState() {
    const UINT s = state_;
    if (s & kCheckedStates) {
        if (disable_) return DU_STATE_CHECKEDDISABLE;
        if (focus_ && s == DU_STATE_CHECKED) return DU_STATE_CHECKEDFOCUS;
    } else {
        if (disable_) return DU_STATE_DISABLE;
        if (focus_ && s == DU_STATE_NORMAL) return DU_STATE_FOCUS;
    }
    return s;
}

void duPluginBase::GetRect(LPRECT rect) {
    if (rect) *rect = rect_;
}

void duPluginBase::SetName(LPCWSTR name) {
    skin::CopyText(name_, name);
}
void duPluginBase::SetStyle(LPCWSTR style) {
    skin::CopyText(style_, style);
}
void duPluginBase::SetCursor(LPCWSTR cursor) {
    skin::CopyText(cursor_, cursor);
}

void duPluginBase::SetText(LPCWSTR text) {
    text_ = text ? text : L"";
}

void duPluginBase::SetRect(const RECT* rect) {
    if (rect) rect_ = *rect;
}

void duPluginBase::SetRgn(HRGN rgn) {
    region_.reset(rgn);
}

bool LayoutAxis(int anchor, int nearPos, int farPos, int size, LONG parentNear, LONG parentFar, LONG* outNear,
                LONG* outFar) {
    // 64-bit arithmetic: skin values are any 32-bit numbers; the result is cut back to 32 bits.
    const long long span = static_cast<long long>(parentFar) - parentNear;
    const bool centered = nearPos == kCenteredPos;
    long long first = 0, second = 0;
    switch (anchor) {
        case 0:
        case 1: {
            const long long extent = anchor == 0 ? size : span * size / 100;
            if (centered)
                first = parentNear + (span - extent) / 2;
            else if (nearPos < 0)
                first = static_cast<long long>(parentFar) + nearPos;
            else
                first = static_cast<long long>(parentNear) + nearPos;
            second = first + extent;
            break;
        }
        case 2:
            if (centered)
                first = static_cast<long long>(parentNear) + farPos;
            else if (nearPos < 0)
                first = static_cast<long long>(parentFar) + nearPos;
            else
                first = static_cast<long long>(parentNear) + nearPos;
            second =
                farPos >= 0 ? static_cast<long long>(parentFar) - farPos : static_cast<long long>(parentNear) - farPos;
            break;
        case 3:
            first = static_cast<long long>(parentNear) + nearPos;
            second = first + size;
            break;
        default:
            return false;
    }
    *outNear = static_cast<LONG>(first);
    *outFar = static_cast<LONG>(second);
    return true;
}

void duPluginBase::Resize(const RECT* parentRect) {
    RECT outer{};
    if (parentRect) {
        outer = *parentRect;
    } else if (parent_) {
        parent_->GetRect(&outer);
    } else {
        // The root fills the client area of its window.
        RECT client{};
        if (hwnd_ && GetClientRect(hwnd_, &client)) rect_ = client;
        outer = {};
    }
    if (parentRect || parent_) {
        LayoutAxis(horzAnchor_, left_, right_, width_, outer.left, outer.right, &rect_.left, &rect_.right);
        LayoutAxis(vertAnchor_, top_, bottom_, height_, outer.top, outer.bottom, &rect_.top, &rect_.bottom);
    }
    for (duPlugin* child = firstChild_; child; child = child->GetNextSibling())
        child->Resize(nullptr);
}

duPlugin* duPluginBase::GetPluginByName(LPCWSTR name) {
    return host_ && host_->IsAttached() ? host_->FindByName(name) : nullptr;
}

PluginHost* AttachedHostOf(duPlugin* plugin) {
    if (!IsValidPlugin(plugin)) return nullptr;
    PluginHost* host = AsPluginBase(plugin)->Host();
    return host && host->IsAttached() ? host : nullptr;
}

duResManager* ResManagerOfPlugin(duPlugin* plugin) {
    PluginHost* host = AttachedHostOf(plugin);
    return host ? host->Resources() : nullptr;
}

BOOL duPluginBase::OnSetCursor() {
    HCURSOR cursor = nullptr;
    if (cursor_[0]) {
        duResManager* resources = ResManagerOfPlugin(this);
        auto* resource = resources ? static_cast<duCursor*>(resources->GetResObj(cursor_, DURES_CURSOR)) : nullptr;
        if (resource) cursor = resource->GetHCursor();
    }
    ::SetCursor(cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
}

TiXmlElement* duPluginBase::Element() const {
    return properties_ ? properties_->Element() : nullptr;
}

BOOL duPluginBase::BindAttribute(UINT type, LPCWSTR name, void* field, size_t capacity) {
    return properties_ ? properties_->BindAttribute(type, name, field, capacity) : FALSE;
}

void duPluginBase::BindAttributes(const AttributeList& attributes) {
    if (!properties_) return;
    for (const AttributeDef& attribute : attributes)
        properties_->Bind(attribute.type, attribute.name, attribute.field(*this));
}

void duPluginBase::ReadCommonAttributes(TiXmlElement* element) {
    skin::CopyText(type_, ElementTag(element).c_str());
    std::wstring value;
    if (GetAttribute(element, "name", &value)) skin::CopyText(name_, value.c_str());
    if (GetAttribute(element, "style", &value)) skin::CopyText(style_, value.c_str());
    if (GetAttribute(element, "cursor", &value)) skin::CopyText(cursor_, value.c_str());
    if (GetAttribute(element, "text", &value)) text_ = value;
    skin::ReadBool(element, "visible", &visible_);
    skin::ReadBool(element, "cached", &cached_);
    skin::ReadBool(element, "opaque", &opaque_);
    ReadInt(element, "zorder", &zorder_);
    ReadPosition(element, "left", &left_);
    if (GetAttribute(element, "alpha", &value) && !value.empty()) alpha_ = ParseSkinInt(value.c_str());
    ReadPosition(element, "top", &top_);
    ReadInt(element, "right", &right_);
    ReadInt(element, "bottom", &bottom_);
    ReadInt(element, "horzanchor", &horzAnchor_);
    ReadInt(element, "vertanchor", &vertAnchor_);
    ReadSize(element, "width", horzAnchor_, &width_);
    ReadSize(element, "height", vertAnchor_, &height_);
    ReadInt(element, "taborder", &tabOrder_);
}

BOOL duPluginBase::LoadFromXml(TiXmlElement* element, PluginHost* host) {
    if (!element || !host) return FALSE;
    host_ = host;
    hwnd_ = host->Window();
    ReadCommonAttributes(element);

    properties_ = std::make_unique<duPropertyGroup>(element);
    OnCreate();
    properties_->Fill();

    if (parent_) {
        Resize(nullptr);
        // One layer above the parent (wrapping like the unsigned layer order: -1 is followed by 0).
        if (zorder_ == 0) zorder_ = static_cast<int>(static_cast<UINT>(parent_->GetZorder()) + 1u);
    } else {
        rect_ = RECT{0, 0, width_, height_};
    }
    RegisterPlugin(this);
    return TRUE;
}
