/*
 * Base behaviour shared by skin plugins: it fills an object from its XML element, places it inside
 * its parent, and answers for its state, text and cursor. LoadFromXml drives the setup: common
 * attributes first, then the subclass's bound attributes through the property group, then a
 * problem report, and finally placement and registration. Layout runs from parent to child, with
 * LayoutAxis doing the arithmetic for one axis at a time. Binding attributes works only once
 * LoadFromXml has created the property group, and the resource lookup for cursors goes through a
 * host that must be attached.
 */
#include "duPluginBase.h"

#include <cwctype>
#include <string>
#include <vector>

#include "AttributeTable.h"
#include "Automation.h"
#include "LibraryServices.h"
#include "PluginHost.h"
#include "SkinDiagnostics.h"
#include "SkinAttributes.h"
#include "SkinDocument.h"
#include "duResManager.h"
#include "duResource.h"

namespace {

// Checked states live in the high byte of the raw state.
constexpr UINT kCheckedStates = 0xFF00;

// A missing attribute leaves the field alone, so the value it had before loading acts as the
// default. An attribute that is present but empty is still parsed.
void ReadInt(const TiXmlElement* element, const char* name, int* field) {
    std::wstring value;
    if (GetAttribute(element, name, &value)) *field = ParseSkinInt(value.c_str());
}

// left and top: a number, or "center" when the number reads as 0.
void ReadPosition(const TiXmlElement* element, const char* name, int* field) {
    std::wstring value;
    if (!GetAttribute(element, name, &value)) return;
    *field = ParseSkinInt(value.c_str());
    // kCenteredPos is a marker, not a coordinate: LayoutAxis compares against it before it treats
    // the position as an offset.
    if (*field == 0 && EqualsIgnoringCase(value.c_str(), L"center")) *field = kCenteredPos;
}

// width and height: pixels, or with anchor mode 1 a percentage ("50%" or "50"); an unreadable
// percentage keeps the current value.
void ReadSize(const TiXmlElement* element, const char* name, int anchor, int* field) {
    std::wstring value;
    if (!GetAttribute(element, name, &value)) return;
    // Only anchor mode 1 guards against unreadable text; in the other modes whatever the parser
    // returns is stored.
    if (anchor != 1) {
        *field = ParseSkinInt(value.c_str());
        return;
    }
    // Looks past leading blanks and one sign for a digit before parsing. " +50%" passes and is
    // parsed, while "abc" stops at the 'a' and leaves the field as it was.
    const wchar_t* p = value.c_str();
    while (std::iswspace(*p))
        ++p;
    if (*p == L'+' || *p == L'-') ++p;
    if (*p >= L'0' && *p <= L'9') *field = ParseSkinInt(value.c_str());
}

}  // namespace

duPluginBase::duPluginBase() = default;

// Runs after the destructors of the derived classes, so nothing called from here may rely on a
// subclass's fields or overrides.
duPluginBase::~duPluginBase() {
    properties_.reset();
    region_.reset();
    UnregisterPlugin(this);
    // A script that kept the plugin gets errors from now on.
    ForgetScriptHandle(this);
}

// Combines the raw state with the disabled and focus flags. Disabled wins over everything but
// keeps the checked or unchecked distinction. Focus shows only on the plain normal or checked
// state; any other raw state is returned unchanged even when the plugin has the focus.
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

// Null is stored as an empty string, because a std::wstring can't be assigned from a null pointer.
void duPluginBase::SetText(LPCWSTR text) {
    text_ = text ? text : L"";
}

// A null rectangle keeps the current one, but the placement change is announced all the same.
void duPluginBase::SetRect(const RECT* rect) {
    if (rect) rect_ = *rect;
    placement::Changed();
}

void duPluginBase::SetRgn(HRGN rgn) {
    region_.reset(rgn);
}

// Computes the near and far edge of one axis (left/right or top/bottom) in the coordinates of the
// parent's edges. Returns false for an unknown anchor mode and then leaves both outputs untouched,
// so the caller keeps its previous edges. The examples below use a parent from 100 to 300, which
// is a span of 200.
bool LayoutAxis(int anchor, int nearPos, int farPos, int size, LONG parentNear, LONG parentFar, LONG* outNear,
                LONG* outFar) {
    // 64-bit arithmetic: skin values are any 32-bit numbers; the result is cut back to 32 bits.
    const long long span = static_cast<long long>(parentFar) - parentNear;
    const bool centered = nearPos == kCenteredPos;
    long long first = 0, second = 0;
    switch (anchor) {
        case 0:
        case 1: {
            // Mode 0 takes the size in pixels, mode 1 as a percentage of the span: size 50 gives
            // an extent of 50 or of 100. With extent 50, position 10 gives 110 to 160, a negative
            // position counts back from the far edge (-60 gives 240 to 290), and centered gives
            // 175 to 225.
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
        // Mode 2 ignores the size and stretches between two margins: near 10 and far 20 give 110
        // to 280. When centered, the far margin is used on both sides, so far 20 gives 120 to 280.
        case 2:
            if (centered)
                first = static_cast<long long>(parentNear) + farPos;
            else if (nearPos < 0)
                first = static_cast<long long>(parentFar) + nearPos;
            else
                first = static_cast<long long>(parentNear) + nearPos;
            // A negative far margin is measured from the parent's near edge instead: -80 puts the
            // far edge at 180.
            second =
                farPos >= 0 ? static_cast<long long>(parentFar) - farPos : static_cast<long long>(parentNear) - farPos;
            break;
        // Mode 3 is a plain offset and size from the near edge. A negative position isn't counted
        // from the far edge here: -10 starts at 90, outside the parent.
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

// The plugin itself must be placed before its children, since each child is passed null and reads
// its parent's rectangle, which has to be the new one by then.
void duPluginBase::Resize(const RECT* parentRect) {
    ResizeSelf(parentRect);
    for (duPlugin* child = firstChild_; child; child = child->GetNextSibling())
        child->Resize(nullptr);
}

// The outer rectangle is the one passed in, else the parent's. A plugin with neither takes its
// window's client area, and keeps its old rectangle if there is no window or the call fails.
void duPluginBase::ResizeSelf(const RECT* parentRect) {
    placement::Changed();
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
        // Both axes start from the outer rectangle's own edges, so a child's rectangle is in the
        // same coordinates as its parent's, not relative to the parent's corner.
        LayoutAxis(horzAnchor_, left_, right_, width_, outer.left, outer.right, &rect_.left, &rect_.right);
        LayoutAxis(vertAnchor_, top_, bottom_, height_, outer.top, outer.bottom, &rect_.top, &rect_.bottom);
    }
}

duPlugin* duPluginBase::GetPluginByName(LPCWSTR name) {
    return host_ && host_->IsAttached() ? host_->FindByName(name) : nullptr;
}

// The validity check has to come first, because the next step reads through the pointer. Callers
// get null for an invalid plugin, a missing host and a detached host alike.
PluginHost* AttachedHostOf(duPlugin* plugin) {
    if (!IsValidPlugin(plugin)) return nullptr;
    PluginHost* host = AsPluginBase(plugin)->Host();
    return host && host->IsAttached() ? host : nullptr;
}

duResManager* ResManagerOfPlugin(duPlugin* plugin) {
    PluginHost* host = AttachedHostOf(plugin);
    return host ? host->Resources() : nullptr;
}

// Falls back to the system arrow when no cursor is named, no resource manager can be reached, or
// the resource is missing or yields no handle. The cast relies on GetResObj returning an object of
// the kind it was asked for.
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

// Returns FALSE before LoadFromXml has created the property group, so subclasses should bind from
// OnCreate, not from their constructors.
BOOL duPluginBase::BindAttribute(UINT type, LPCWSTR name, void* field, size_t capacity) {
    return properties_ ? properties_->BindAttribute(type, name, field, capacity) : FALSE;
}

void duPluginBase::BindAttributes(const AttributeList& attributes) {
    if (!properties_) return;
    // The table is shared by a class, so each entry carries a function that finds its field within
    // this particular object.
    for (const AttributeDef& attribute : attributes)
        properties_->Bind(attribute.type, attribute.name, attribute.field(*this));
}

// Attributes that are absent leave their members unchanged.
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
    // Unlike the other integers, an empty alpha counts as not given and keeps the current value.
    if (GetAttribute(element, "alpha", &value) && !value.empty()) alpha_ = ParseSkinInt(value.c_str());
    ReadPosition(element, "top", &top_);
    ReadInt(element, "right", &right_);
    ReadInt(element, "bottom", &bottom_);
    ReadInt(element, "horzanchor", &horzAnchor_);
    ReadInt(element, "vertanchor", &vertAnchor_);
    // The sizes must be read after the anchors: the anchor mode decides whether a width or height
    // is parsed as pixels or as a percentage.
    ReadSize(element, "width", horzAnchor_, &width_);
    ReadSize(element, "height", vertAnchor_, &height_);
    ReadInt(element, "taborder", &tabOrder_);
}

namespace {

// The attributes every plugin reads besides its own table's.
const char* const kCommonAttributes[] = {"name",       "style",      "cursor", "text",  "visible", "cached",
                                         "opaque",     "zorder",     "left",   "alpha", "top",     "right",
                                         "bottom",     "horzanchor", "vertanchor", "width", "height", "taborder"};

// Keep the list above in step with ReadCommonAttributes: a name that is read there but not listed
// here would be reported as ignored, although it takes effect.
bool IsCommonAttribute(const char* name) {
    for (const char* common : kCommonAttributes) {
        if (EqualsIgnoringCase(common, name)) return true;
    }
    return false;
}

// The kind of resource an attribute type names, 0 for none.
UINT ResourceKindOf(UINT type) {
    switch (type) {
        case DUPT_STYLE:
            return DURES_STYLE;
        case DUPT_IMAGE:
            return DURES_IMAGE;
        case DUPT_FONT:
            return DURES_FONT;
        case DUPT_RGN:
            return DURES_RGN;
        default:
            return 0;
    }
}

// Words for the messages of ReportSkinProblems. The cursor appears here but not in ResourceKindOf
// because it comes from the common attribute, not from a bound type.
const wchar_t* ResourceWord(UINT kind) {
    switch (kind) {
        case DURES_STYLE:
            return L"style";
        case DURES_IMAGE:
            return L"image";
        case DURES_FONT:
            return L"font";
        case DURES_RGN:
            return L"region";
        case DURES_CURSOR:
            return L"cursor";
        default:
            return L"resource";
    }
}

}  // namespace

// Only reports; no value of the plugin is corrected here. It has to run after OnCreate, since
// attributes the subclass hasn't bound yet would be taken for unknown ones.
void duPluginBase::ReportSkinProblems(const TiXmlElement* element) const {
    const std::wstring tag = L"<" + ElementTag(element) + L">";
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
        const char* name = attribute->Name();
        if (IsCommonAttribute(name) || (properties_ && properties_->IsBound(name))) continue;
        skindiag::Report(attribute, tag + L" has no attribute " + Utf8ToWide(name) + L": it is ignored");
    }

    std::wstring value;
    // An empty value is reported for these switches too, whereas the number checks below let it
    // pass.
    for (const char* name : {"visible", "cached", "opaque"}) {
        if (GetAttribute(element, name, &value) && !EqualsIgnoringCase(value.c_str(), L"true") &&
            !EqualsIgnoringCase(value.c_str(), L"false"))
            skindiag::Report(element, tag + L" attribute " + Utf8ToWide(name) + L"=\"" + value +
                                          L"\" is neither true nor false: the default stays");
    }
    for (const char* name : {"zorder", "alpha", "right", "bottom", "horzanchor", "vertanchor", "taborder"}) {
        if (GetAttribute(element, name, &value) && !value.empty() && !skindiag::IsWholeNumber(value.c_str()))
            skindiag::Report(element, tag + L" attribute " + Utf8ToWide(name) + L"=\"" + value +
                                          L"\" is not a whole number");
    }
    for (const char* name : {"left", "top"}) {
        if (GetAttribute(element, name, &value) && !value.empty() && !skindiag::IsWholeNumber(value.c_str()) &&
            !EqualsIgnoringCase(value.c_str(), L"center"))
            skindiag::Report(element, tag + L" attribute " + Utf8ToWide(name) + L"=\"" + value +
                                          L"\" is neither a whole number nor center");
    }
    for (const char* name : {"width", "height"}) {
        if (!GetAttribute(element, name, &value) || value.empty()) continue;
        // The sign is cut from a copy, so "50%" is checked as "50" while the message still quotes
        // the text as written.
        std::wstring number = value;
        // A percentage is written with or without its sign.
        if (!number.empty() && number.back() == L'%') number.pop_back();
        if (!skindiag::IsWholeNumber(number.c_str()))
            skindiag::Report(element, tag + L" attribute " + Utf8ToWide(name) + L"=\"" + value +
                                          L"\" is not a whole number");
    }

    // The resources it names must be in the theme.
    duResManager* resources = host_ ? host_->Resources() : nullptr;
    if (!resources) return;
    struct Named {
        std::string attribute;
        UINT kind;
        std::wstring name;
    };
    // Gathers the names from both sources, the style and cursor members and the bound attributes
    // of a resource type, so that one loop can look them all up.
    std::vector<Named> named;
    if (style_[0]) named.push_back({"style", DURES_STYLE, style_});
    if (cursor_[0]) named.push_back({"cursor", DURES_CURSOR, cursor_});
    if (properties_) {
        for (const duPropertyGroup::GivenAttribute& given : properties_->GivenAttributes()) {
            if (const UINT kind = ResourceKindOf(given.type)) named.push_back({given.name, kind, given.value});
        }
    }
    for (const Named& n : named) {
        if (resources->GetResObj(n.name.c_str(), n.kind)) continue;
        skindiag::Report(element, tag + L" attribute " + Utf8ToWide(n.attribute.c_str()) + L" names the " +
                                      ResourceWord(n.kind) + L" \"" + n.name + L"\", which the theme does not have");
    }
}

// Returns FALSE without changing anything when the element or host is null. The parent must
// already be linked, because it decides how the plugin is placed at the end.
BOOL duPluginBase::LoadFromXml(TiXmlElement* element, PluginHost* host) {
    if (!element || !host) return FALSE;
    host_ = host;
    hwnd_ = host->Window();
    ReadCommonAttributes(element);

    // The order matters: OnCreate needs the group in order to bind fields to it, and Fill can only
    // serve fields that are already bound.
    properties_ = std::make_unique<duPropertyGroup>(element);
    OnCreate();
    properties_->Fill();
    ReportSkinProblems(element);

    if (parent_) {
        Resize(nullptr);
        // One layer above the parent (wrapping like the unsigned layer order: -1 is followed by 0).
        if (zorder_ == 0) zorder_ = static_cast<int>(static_cast<UINT>(parent_->GetZorder()) + 1u);
    } else {
        // A root has no outer rectangle yet, so it starts at the origin with its skin size; a
        // later Resize replaces this with the client area of the window.
        rect_ = RECT{0, 0, width_, height_};
    }
    placement::Changed();
    RegisterPlugin(this);
    return TRUE;
}
