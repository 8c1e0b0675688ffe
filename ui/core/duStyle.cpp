/*
 * Draws the styles of a skin, which are ordered lists of picture, text, rectangle and line items.
 * A group builds its items from XML child elements, owns them, and passes the target rectangle to
 * those whose state mask overlaps the requested one, in list order, so later items cover earlier
 * ones. An item derives its own rectangle from that target and paints through GDI+ or the shared
 * drawing helpers. Items keep only the names of pictures and fonts and look them up in the
 * resource manager at each use.
 */
#include "duStyle.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <tinyxml.h>

#include <algorithm>
#include <utility>

#include "DrawingPrimitives.h"
#include "DrawingCache.h"
#include "GdiplusSession.h"
#include "SkinAttributes.h"
#include "SkinDiagnostics.h"
#include "SkinDocument.h"
#include "TypeInfo.h"
#include "duResManager.h"

using skin::EqualsIgnoringCase;

namespace {

// The same 127 characters that resource names hold, so a reference and the name it refers to have
// the same limit.
constexpr size_t kItemTextMax = kResNameSize - 1;

struct StateName {
    const wchar_t* name;
    UINT mask;
};

// The combined names are the OR of the single ones: 0x001F joins the five unchecked states, 0x3D00
// the five checked ones, and 0x3D1F both groups. A new state bit has to be added to these sums as
// well.
constexpr StateName kStateNames[] = {
    {L"normal", 0x0001},       {L"over", 0x0002},         {L"press", 0x0004},          {L"focus", 0x0008},
    {L"disable", 0x0010},      {L"normalall", 0x001F},    {L"checked", 0x0100},        {L"checkedover", 0x0400},
    {L"checkedpress", 0x0800}, {L"checkedfocus", 0x1000}, {L"checkeddisable", 0x2000}, {L"checkedall", 0x3D00},
    {L"all", 0x3D1F},
};

// Serves only the warning given while loading. Drawing passes the mode text on as it stands, so a
// mode added to the drawing code needs an entry here too.
bool IsPaintMode(LPCWSTR mode) {
    for (LPCWSTR known : {L"normal", L"stretch", L"tile", L"stretchvert", L"stretchhorz", L"stretchpartall"})
        if (skin::EqualsIgnoringCase(mode, known)) return true;
    return false;
}

// A draw item naming a resource the theme lacks draws nothing (or with the default font): say so.
void ReportMissing(duResManager* manager, TiXmlElement* element, const char* attribute, const std::wstring& name,
                   UINT kind, const wchar_t* what) {
    // An empty name means that nothing was asked for and is not reported. The lookup runs while
    // the style loads, so the manager must be able to find the resource by then.
    if (!manager || name.empty() || manager->GetResObj(name.c_str(), kind)) return;
    skindiag::Report(element, L"<" + ElementTag(element) + L"> attribute " + Utf8ToWide(attribute) +
                                  L" names the " + what + L" \"" + name + L"\", which the theme does not have");
}

// Dash style of a border or line type: "solid", "dash", "dot", "dashdot", "dashnotdot"
// (dash-dot-dot); anything else is solid.
Gdiplus::DashStyle DashStyleFromName(const std::wstring& type) {
    if (EqualsIgnoringCase(type.c_str(), L"dash")) return Gdiplus::DashStyleDash;
    if (EqualsIgnoringCase(type.c_str(), L"dot")) return Gdiplus::DashStyleDot;
    if (EqualsIgnoringCase(type.c_str(), L"dashdot")) return Gdiplus::DashStyleDashDot;
    if (EqualsIgnoringCase(type.c_str(), L"dashnotdot")) return Gdiplus::DashStyleDashDotDot;
    return Gdiplus::DashStyleSolid;
}

// A GDI+ colour from a COLORREF and the drawing's alpha.
Gdiplus::Color ToGdiplusColor(COLORREF color, int alpha) {
    // Clamped before the cast because a bare cast would wrap: 300 would become 44 instead of 255.
    // The channels are then passed one by one, since COLORREF and GDI+ order red and blue
    // differently.
    BYTE a = static_cast<BYTE>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
    return Gdiplus::Color(a, GetRValue(color), GetGValue(color), GetBValue(color));
}

// Returns 0 for a tag that is no draw item; the group's loader skips such elements.
UINT ItemTypeFromTag(const char* tag) {
    if (EqualsIgnoringCase(tag, "image")) return DUSTYLE_IMAGE;
    if (EqualsIgnoringCase(tag, "text")) return DUSTYLE_TEXT;
    if (EqualsIgnoringCase(tag, "rect")) return DUSTYLE_RECT;
    if (EqualsIgnoringCase(tag, "line")) return DUSTYLE_LINE;
    return 0;
}

}  // namespace

// Null, empty and unknown names all give the normal state, so the result alone does not show a
// misspelt name. duStyleBase::LoadFromXml compares the text again for that reason.
UINT StateMaskFromName(const wchar_t* name) {
    if (name) {
        for (const StateName& entry : kStateNames) {
            if (EqualsIgnoringCase(name, entry.name)) return entry.mask;
        }
    }
    return DU_STATE_NORMAL;
}

// The caller owns the new item. An unknown type returns null before anything is registered, so a
// new kind of item needs a case here as well as a tag in ItemTypeFromTag.
duStyleBase* NewStyleItem(UINT type, duResManager* manager) {
    duStyleBase* item = nullptr;
    switch (type) {
        case DUSTYLE_IMAGE:
            item = new duImageStyle(manager);
            break;
        case DUSTYLE_TEXT:
            item = new duTextStyle(manager);
            break;
        case DUSTYLE_RECT:
            item = new duRectStyle(manager);
            break;
        case DUSTYLE_LINE:
            item = new duLineStyle(manager);
            break;
        default:
            return nullptr;
    }
    RegisterTypeInfo(item);
    return item;
}

// ---- duStyleBase

BOOL duStyleBase::LoadFromXml(TiXmlElement* element) {
    if (!element) return FALSE;
    left_ = skin::ReadInt(element, "left");
    top_ = skin::ReadInt(element, "top");
    right_ = skin::ReadInt(element, "right");
    bottom_ = skin::ReadInt(element, "bottom");
    width_ = skin::ReadInt(element, "width");
    height_ = skin::ReadInt(element, "height");
    const std::wstring state = skin::ReadText(element, "state");
    state_ = StateMaskFromName(state.c_str());
    // The normal mask is also the fallback for unknown names, so only a text that is neither empty
    // nor "normal" counts as a mistake.
    if (!state.empty() && state_ == DU_STATE_NORMAL && !EqualsIgnoringCase(state.c_str(), L"normal"))
        skindiag::Report(element, L"<" + ElementTag(element) + L"> state=\"" + state +
                                      L"\" is not a draw state: the item is drawn in the normal state");
    return TRUE;
}

// Negative left and top values count from the far edge, while right and bottom are always added to
// it. In a client 100 wide, left 10 and right -10 give 10 to 90; left -20 and width 16 give 80 to
// 96. A width or height other than 0 overrides the right or bottom offset.
RECT duStyleBase::Place(const RECT& client) const {
    RECT r;
    r.left = left_ >= 0 ? client.left + left_ : client.right + left_;
    r.right = client.right + right_;
    if (width_ != 0 && r.right - r.left != width_) r.right = r.left + width_;
    r.top = top_ >= 0 ? client.top + top_ : client.bottom + top_;
    r.bottom = client.bottom + bottom_;
    if (height_ != 0 && r.bottom - r.top != height_) r.bottom = r.top + height_;
    // Only a rectangle empty in both directions is replaced by the whole client area; one with
    // just no width or no height stays as it is.
    if (r.right == r.left && r.bottom == r.top) r = client;
    return r;
}

// Copies placement and state only, and the item keeps its own resource manager. The derived
// CopyFrom methods start with this call and list their fields by hand, so a new field must be
// added to its copy method too.
void duStyleBase::CopyBaseFrom(const duStyleBase& other) {
    left_ = other.left_;
    top_ = other.top_;
    right_ = other.right_;
    bottom_ = other.bottom_;
    width_ = other.width_;
    height_ = other.height_;
    state_ = other.state_;
}

// ---- duImageStyle

BOOL duImageStyle::LoadFromXml(TiXmlElement* element) {
    // The base class reads placement and state first; it fails only for a null element, so the
    // derived loaders rely on this check for their own reads.
    if (!duStyleBase::LoadFromXml(element)) return FALSE;
    SetPicFile(skin::ReadText(element, "picfile").c_str());
    SetPaintMode(skin::ReadText(element, "paintmode").c_str());
    leftPart_ = skin::ReadInt(element, "left_part");
    rightPart_ = skin::ReadInt(element, "right_part");
    topPart_ = skin::ReadInt(element, "top_part");
    bottomPart_ = skin::ReadInt(element, "bottom_part");
    selectLeft_ = skin::ReadInt(element, "selectleft");
    selectTop_ = skin::ReadInt(element, "selecttop");
    selectWidth_ = skin::ReadInt(element, "selectwidth");
    selectHeight_ = skin::ReadInt(element, "selectheight");
    // Runs after SetPicFile so that the lookup uses the stored, limited name, the same one that
    // Draw will ask for.
    ReportMissing(GetResManager(), element, "picfile", picFile_, DURES_IMAGE, L"image");
    if (!paintMode_.empty() && !IsPaintMode(paintMode_.c_str()))
        skindiag::Report(element, L"<image> paintmode=\"" + paintMode_ + L"\" is not a paint mode: nothing is drawn");
    return TRUE;
}

void duImageStyle::SetPicFile(LPCWSTR name) {
    picFile_ = skin::LimitText(name, kItemTextMax);
}

void duImageStyle::SetPaintMode(LPCWSTR mode) {
    paintMode_ = skin::LimitText(mode, kItemTextMax);
}

// The picture is looked up by name on each draw, so no image pointer is kept that could outlive
// its resource. A missing image arrives in DrawImage as null and draws nothing.
void duImageStyle::Draw(HDC hdc, const RECT* rect, LPCWSTR, int alpha) {
    if (!hdc || !rect || alpha == 0 || !GetResManager()) return;
    auto* image = static_cast<duImage*>(GetResManager()->GetResObj(picFile_.c_str(), DURES_IMAGE));
    DrawImage(hdc, rect, alpha, image);
}

// Takes the image as an argument instead of using the item's own name, which lets DrawGray paint a
// gray copy with the same placement, selection and paint mode.
void duImageStyle::DrawImage(HDC hdc, const RECT* rect, int alpha, duImage* image) {
    if (!hdc || !rect || alpha == 0 || !image) return;
    RECT target = Place(*rect);
    // The selection cuts one part out of a picture that holds several: left 16 and width 16 with a
    // height of 20 read columns 16 to 32. If either size is 0 the rectangle is empty and the whole
    // picture is used.
    RECT source = {selectLeft_, selectTop_, selectLeft_ + selectWidth_, selectTop_ + selectHeight_};
    if (IsRectEmpty(&source)) source = RECT{0, 0, image->GetWidth(), image->GetHeight()};
    DuPaintParts parts;
    parts.left = leftPart_;
    parts.right = rightPart_;
    parts.top = topPart_;
    parts.bottom = bottomPart_;
    DuDrawImageMode(hdc, image, target, source, paintMode_.c_str(), parts, alpha);
}

void duImageStyle::CopyFrom(const duImageStyle& other) {
    CopyBaseFrom(other);
    leftPart_ = other.leftPart_;
    topPart_ = other.topPart_;
    rightPart_ = other.rightPart_;
    bottomPart_ = other.bottomPart_;
    selectLeft_ = other.selectLeft_;
    selectTop_ = other.selectTop_;
    selectWidth_ = other.selectWidth_;
    selectHeight_ = other.selectHeight_;
    picFile_ = other.picFile_;
    paintMode_ = other.paintMode_;
}

// ---- duTextStyle

BOOL duTextStyle::LoadFromXml(TiXmlElement* element) {
    if (!duStyleBase::LoadFromXml(element)) return FALSE;
    textColor_ = skin::ReadColor(element, "textcolor");
    skin::ReadBool(element, "bsingleline", &singleLine_);
    SetFont(skin::ReadText(element, "font").c_str());
    SetHAlign(skin::ReadText(element, "halign").c_str());
    SetVAlign(skin::ReadText(element, "valign").c_str());
    ReportMissing(GetResManager(), element, "font", font_, DURES_FONT, L"font");
    return TRUE;
}

// The handle still belongs to the duFont, so callers must not delete it or keep it: creating that
// font anew deletes it. Without a manager or a matching font the result is null.
HFONT duTextStyle::GetHFont() {
    duResManager* manager = GetResManager();
    auto* font = manager ? static_cast<duFont*>(manager->GetResObj(font_.c_str(), DURES_FONT)) : nullptr;
    return font ? font->GetHFont() : nullptr;
}

// Measures with the same font and line setting that Draw uses, so the size fits the text as it
// will appear.
BOOL duTextStyle::MeasureText(LPCWSTR text, SIZE* size) {
    return DuMeasureText(GetHFont(), text, singleLine_ != FALSE, size) ? TRUE : FALSE;
}

void duTextStyle::SetFont(LPCWSTR name) {
    font_ = skin::LimitText(name, kItemTextMax);
}

void duTextStyle::SetHAlign(LPCWSTR align) {
    hAlign_ = skin::LimitText(align, kItemTextMax);
}

void duTextStyle::SetVAlign(LPCWSTR align) {
    vAlign_ = skin::LimitText(align, kItemTextMax);
}

UINT duTextStyle::FormatFlags() const {
    // DT_LEFT and DT_TOP are both 0, so adding another alignment flag does not clash with them.
    // They also stand for an empty or unknown alignment name.
    UINT flags = DT_LEFT | DT_TOP;
    if (EqualsIgnoringCase(hAlign_.c_str(), L"center")) {
        flags |= DT_CENTER;
    } else if (EqualsIgnoringCase(hAlign_.c_str(), L"right")) {
        flags |= DT_RIGHT;
    }
    if (EqualsIgnoringCase(vAlign_.c_str(), L"center")) {
        flags |= DT_VCENTER;
    } else if (EqualsIgnoringCase(vAlign_.c_str(), L"bottom")) {
        flags |= DT_BOTTOM;
    }
    // DrawText defines DT_VCENTER and DT_BOTTOM for single-line text only, so vertical alignment
    // goes together with this flag.
    if (singleLine_) flags |= DT_SINGLELINE;
    return flags;
}

void duTextStyle::Draw(HDC hdc, const RECT* rect, LPCWSTR text, int alpha) {
    // The alpha only decides whether the text is drawn: text keeps the alpha beneath it.
    if (!hdc || !rect || !text || !*text || alpha == 0) return;
    DuDrawText32(hdc, text, Place(*rect), GetHFont(), textColor_, FormatFlags());
}

void duTextStyle::CopyFrom(const duTextStyle& other) {
    CopyBaseFrom(other);
    textColor_ = other.textColor_;
    singleLine_ = other.singleLine_;
    font_ = other.font_;
    hAlign_ = other.hAlign_;
    vAlign_ = other.vAlign_;
}

// ---- duRectStyle

BOOL duRectStyle::LoadFromXml(TiXmlElement* element) {
    if (!duStyleBase::LoadFromXml(element)) return FALSE;
    fillColor_ = skin::ReadColor(element, "fillcolor");
    borderColor_ = skin::ReadColor(element, "bordercolor");
    // Both spellings are read; the later one wins.
    skin::ReadBool(element, "bfill", &fill_);
    skin::ReadBool(element, "fill", &fill_);
    skin::ReadBool(element, "bborder", &border_);
    skin::ReadBool(element, "border", &border_);
    SetBorderType(skin::ReadText(element, "bordertype").c_str());
    borderWidth_ = skin::ReadInt(element, "borderwidth");
    return TRUE;
}

void duRectStyle::SetBorderType(LPCWSTR type) {
    borderType_ = skin::LimitText(type, kItemTextMax);
}

void duRectStyle::Draw(HDC hdc, const RECT* rect, LPCWSTR, int alpha) {
    // Nothing to fill and no border ends the call before any surface is touched.
    if (!hdc || !rect || (!fill_ && !border_)) return;
    RECT r = Place(*rect);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // A plain fill on a 32-bit surface is blended directly: same pixels as the GDI+ fill, far
    // cheaper. Borders and other surfaces keep GDI+.
    const bool filled = fill_ && drawing::FillSolidAlpha(hdc, r, fillColor_, alpha);
    // A solid one-pixel border is four one-pixel strips; thinner rectangles would blend the
    // overlapping strips twice, so they stay with GDI+.
    bool bordered = false;
    // The shortcut needs at least two pixels each way, so that opposite strips never share a
    // pixel. Dashed or thicker borders go to GDI+.
    if (border_ && borderWidth_ == 1 && width >= 2 && height >= 2 &&
        DashStyleFromName(borderType_) == Gdiplus::DashStyleSolid) {
        // The top and bottom strips own the corners and the side strips stop short of them. For a
        // 10 by 5 rectangle the sides cover rows 1 to 3, so no pixel is blended twice.
        const RECT strips[] = {{r.left, r.top, r.right, r.top + 1},
                               {r.left, r.bottom - 1, r.right, r.bottom},
                               {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                               {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
        // The first strip doubles as a test of the surface: if it cannot be blended, nothing of
        // the border has been drawn yet and GDI+ draws all of it.
        bordered = drawing::FillSolidAlpha(hdc, strips[0], borderColor_, alpha);
        for (size_t i = 1; bordered && i < 4; ++i) {
            // Strips of no height (a rectangle two pixels high) have nothing to draw; the others
            // go to the same surface the first strip reached, so they succeed as it did.
            if (strips[i].bottom > strips[i].top)
                static_cast<void>(drawing::FillSolidAlpha(hdc, strips[i], borderColor_, alpha));
        }
    }
    // GDI+ is started only if a requested part is still undone. A fill already blended above is
    // not repeated when just the border remains, since a second pass would make it denser.
    if ((!fill_ || filled) && (!border_ || bordered)) return;
    if (!EnsureGdiplus()) return;
    Gdiplus::Graphics graphics(hdc);
    if (fill_ && !filled) {
        Gdiplus::SolidBrush brush(ToGdiplusColor(fillColor_, alpha));
        graphics.FillRectangle(&brush, r.left, r.top, width, height);
    }
    // Comes after the fill so that the border lies on top of it.
    if (border_ && !bordered) {
        Gdiplus::Pen pen(ToGdiplusColor(borderColor_, alpha), static_cast<Gdiplus::REAL>(borderWidth_));
        pen.SetDashStyle(DashStyleFromName(borderType_));
        // GDI+ draws the outline on the far coordinate itself, so a width of 10 must be passed as
        // 9 for a one-pixel pen to stay inside the rectangle.
        graphics.DrawRectangle(&pen, r.left, r.top, width - 1, height - 1);
    }
}

void duRectStyle::CopyFrom(const duRectStyle& other) {
    CopyBaseFrom(other);
    fillColor_ = other.fillColor_;
    borderColor_ = other.borderColor_;
    fill_ = other.fill_;
    border_ = other.border_;
    borderWidth_ = other.borderWidth_;
    borderType_ = other.borderType_;
}

// ---- duLineStyle

BOOL duLineStyle::LoadFromXml(TiXmlElement* element) {
    if (!duStyleBase::LoadFromXml(element)) return FALSE;
    color_ = skin::ReadColor(element, "color");
    lineWidth_ = skin::ReadInt(element, "linewidth");
    lineType_ = skin::LimitText(skin::ReadText(element, "linetype").c_str(), kItemTextMax);
    start_ = skin::ReadPoint(element, "startpoint");
    end_ = skin::ReadPoint(element, "endpoint");
    return TRUE;
}

// Null selects a solid line by name; an empty or unknown text is stored as given and also draws
// solid through DashStyleFromName.
void duLineStyle::SetLineType(LPCWSTR type) {
    lineType_ = type ? skin::LimitText(type, kItemTextMax) : L"solid";
}

void duLineStyle::Draw(HDC hdc, const RECT* rect, LPCWSTR, int alpha) {
    // GDI+ must be running before the Graphics and Pen objects below are made.
    if (!hdc || !rect || !EnsureGdiplus()) return;
    RECT r = Place(*rect);
    // Points count from the left/top edge, or from the right/bottom edge when negative.
    auto x = [&r](LONG value) { return value >= 0 ? r.left + value : r.right + value; };
    // In a rectangle from 0 to 100, a start of 0 and an end of -1 run from 0 to 99, so the line
    // follows the size of the control.
    auto y = [&r](LONG value) { return value >= 0 ? r.top + value : r.bottom + value; };
    Gdiplus::Graphics graphics(hdc);
    Gdiplus::Pen pen(ToGdiplusColor(color_, alpha), static_cast<Gdiplus::REAL>(lineWidth_));
    pen.SetDashStyle(DashStyleFromName(lineType_));
    // The casts choose the integer overload; LONG arguments would fit the integer and the
    // floating-point one equally well and not compile.
    graphics.DrawLine(&pen, static_cast<INT>(x(start_.x)), static_cast<INT>(y(start_.y)), static_cast<INT>(x(end_.x)),
                      static_cast<INT>(y(end_.y)));
}

void duLineStyle::CopyFrom(const duLineStyle& other) {
    CopyBaseFrom(other);
    color_ = other.color_;
    lineWidth_ = other.lineWidth_;
    lineType_ = other.lineType_;
    start_ = other.start_;
    end_ = other.end_;
}

// ---- duStyleGroup

BOOL duStyleGroup::LoadFromXml(TiXmlElement* element) {
    if (!element) return FALSE;
    // Child order becomes drawing order. Existing items are not cleared, so loading a second
    // element appends to them.
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        UINT type = ItemTypeFromTag(child->Value());
        if (!type) continue;
        du_ptr<duStyleBase> item(NewStyleItem(type, GetResManager()));
        if (!item) continue;
        // The plain pointer is taken before ownership moves to the list and stays valid afterwards
        // because the group holds the item.
        duStyleBase* added = item.get();
        AddItem(item.release());
        added->LoadFromXml(child);
    }
    return TRUE;
}

// An item is drawn if its mask shares at least one bit with the state, so several items can answer
// to one state. The filter lets a caller paint the background and the text in separate passes.
void duStyleGroup::DrawItems(HDC hdc, const RECT* rect, UINT state, LPCWSTR text, int alpha, Filter filter) {
    for (const du_ptr<duStyleBase>& item : items_) {
        if (!(item->GetState() & state)) continue;
        bool isText = item->GetType() == DUSTYLE_TEXT;
        if ((filter == Filter::NoText && isText) || (filter == Filter::TextOnly && !isText)) continue;
        item->Draw(hdc, rect, text, alpha);
    }
}

void duStyleGroup::Draw(HDC hdc, const RECT* rect, UINT state, LPCWSTR text, int alpha) {
    DrawItems(hdc, rect, state, text, alpha, Filter::All);
}

void duStyleGroup::DrawNoText(HDC hdc, const RECT* rect, UINT state, LPCWSTR text, int alpha) {
    DrawItems(hdc, rect, state, text, alpha, Filter::NoText);
}

void duStyleGroup::DrawTextOnly(HDC hdc, const RECT* rect, UINT state, LPCWSTR text, int alpha) {
    DrawItems(hdc, rect, state, text, alpha, Filter::TextOnly);
}

// Follows the same state test and order as DrawItems but swaps in gray content for each item.
// Colours are changed inside the shared items and put back after drawing, so the group must not be
// drawn from elsewhere in between.
void duStyleGroup::DrawGray(HDC hdc, const RECT* rect, UINT state, LPCWSTR text, int alpha) {
    for (const du_ptr<duStyleBase>& entry : items_) {
        duStyleBase* item = entry.get();
        if (!(item->GetState() & state)) continue;
        switch (item->GetType()) {
            case DUSTYLE_IMAGE: {
                auto* picture = static_cast<duImageStyle*>(item);
                duResManager* manager = GetResManager();
                auto* image =
                    manager ? static_cast<duImage*>(manager->GetResObj(picture->GetPicFile(), DURES_IMAGE)) : nullptr;
                // The gray copy is a separate image outside the resource table, made for this one
                // draw and destroyed at the end of the case; the original pixels stay untouched.
                // If no copy can be made, DrawImage gets null and draws nothing.
                du_ptr<duImage> gray(image ? image->CreateGrayCopy() : nullptr);
                picture->DrawImage(hdc, rect, alpha, gray.get());
                break;
            }
            case DUSTYLE_TEXT: {
                auto* textItem = static_cast<duTextStyle*>(item);
                COLORREF color = textItem->GetTextColor();
                textItem->SetTextColor(DuGrayColor(color));
                textItem->Draw(hdc, rect, text, alpha);
                textItem->SetTextColor(color);
                break;
            }
            case DUSTYLE_RECT: {
                auto* rectItem = static_cast<duRectStyle*>(item);
                COLORREF fill = rectItem->GetFillColor();
                COLORREF border = rectItem->GetBorderColor();
                // Only the colours that will be drawn are converted, but both are restored below,
                // which changes nothing for the one left alone.
                if (rectItem->IsFill()) rectItem->SetFillColor(DuGrayColor(fill));
                if (rectItem->IsBorder()) rectItem->SetBorderColor(DuGrayColor(border));
                rectItem->Draw(hdc, rect, text, alpha);
                rectItem->SetFillColor(fill);
                rectItem->SetBorderColor(border);
                break;
            }
            case DUSTYLE_LINE: {
                auto* lineItem = static_cast<duLineStyle*>(item);
                COLORREF color = lineItem->GetColor();
                lineItem->SetColor(DuGrayColor(color));
                lineItem->Draw(hdc, rect, text, alpha);
                lineItem->SetColor(color);
                break;
            }
            default:
                item->Draw(hdc, rect, text, alpha);
                break;
        }
    }
}

// Takes ownership: the item is destroyed with its list entry, so the caller must not delete it.
// The new item is drawn last, on top of the others.
BOOL duStyleGroup::AddItem(duStyleBase* item) {
    if (!item) return FALSE;
    items_.emplace_back(item);
    return TRUE;
}

// Destroys the item, so pointers obtained from GetItem for it become invalid, and later items move
// down by one index.
BOOL duStyleGroup::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount()) return FALSE;
    items_.erase(items_.begin() + index);
    return TRUE;
}

// The group keeps ownership of the returned item; an index out of range gives null.
duStyleBase* duStyleGroup::GetItem(int index) {
    return index >= 0 && index < GetItemCount() ? items_[index].get() : nullptr;
}

// Only the first text item that matches the state is measured, even if drawing would show several.
// The size is set to 0 by 0 first, so a state without text still leaves a defined result.
BOOL duStyleGroup::MeasureText(UINT state, LPCWSTR text, SIZE* size) {
    if (!size) return FALSE;
    size->cx = size->cy = 0;
    for (const du_ptr<duStyleBase>& item : items_) {
        if (item->GetType() == DUSTYLE_TEXT && (item->GetState() & state)) {
            return static_cast<duTextStyle*>(item.get())->MeasureText(text, size);
        }
    }
    return FALSE;
}

// Up means towards index 0, so the item is drawn earlier and ends up beneath the one it changed
// places with. Only the owning pointers are swapped; the items keep their addresses.
BOOL duStyleGroup::MoveItemUp(int index) {
    if (index < 1 || index >= GetItemCount()) return FALSE;
    std::swap(items_[index], items_[index - 1]);
    return TRUE;
}

BOOL duStyleGroup::MoveItemDown(int index) {
    if (index < 0 || index >= GetItemCount() - 1) return FALSE;
    std::swap(items_[index], items_[index + 1]);
    return TRUE;
}
