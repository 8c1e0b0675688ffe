// The icon of a clickable control: a picture drawn over the style at a place of its own.
#pragma once

#include "controls/ControlSupport.h"
#include "core/AttributeTable.h"

// The attribute group `icon`, `iconx`, `icony`, `iconwidth`, `iconheight` (and the badge's
// `status_` group of the push button, with its own placement rule).
struct IconAttributes {
    wchar_t icon[kTextFieldChars] = {};  // image name
    INT32 x = 0;                         // -1 centres (the badge: against the right edge)
    INT32 y = 0;                         // -1 centres (the badge: against the bottom edge)
    INT32 width = 0;
    INT32 height = 0;

    // Where the icon goes inside a control with the local rectangle `local`.
    RECT IconRectIn(const RECT& local) const { return controls::IconRect(x, y, width, height, local); }
    RECT BadgeRectIn(const RECT& local) const { return controls::BadgeRect(x, y, width, height, local); }

    // The picture of `control`'s skin that `icon` names, or null.
    duImage* Image(duPlugin* control) const { return controls::ImageOf(control, icon); }
};

// The accessors of an icon group, in the order the controls' tables put them: x, y, width, height,
// then the image name (copied with at most 127 characters; null clears it).
// clang-format off
#define DU_ICON_ACCESSORS(group)                                                              \
    virtual int GetIconX() { return group.x; }                                                \
    virtual void SetIconX(int value) { group.x = value; }                                     \
    virtual int GetIconY() { return group.y; }                                                \
    virtual void SetIconY(int value) { group.y = value; }                                     \
    virtual int GetIconWidth() { return group.width; }                                        \
    virtual void SetIconWidth(int value) { group.width = value; }                             \
    virtual int GetIconHeight() { return group.height; }                                      \
    virtual void SetIconHeight(int value) { group.height = value; }                           \
    virtual LPCWSTR GetIcon() { return group.icon; }                                          \
    virtual void SetIcon(LPCWSTR name) { controls::CopyText(group.icon, kTextFieldChars, name); }
// clang-format on

// The attribute rows of an icon group, in binding order: the image name first.
#define DU_ICON_ATTRIBUTES(cls, group)                                                                                \
    DU_GROUP_ATTRIBUTE(cls, group, L"icon", DUPT_IMAGE, icon, "GetIcon", "SetIcon", L"picture drawn over the style"), \
        DU_GROUP_ATTRIBUTE(cls, group, L"iconx", DUPT_INT, x, "GetIconX", "SetIconX",                                 \
                           L"left edge of the icon inside the control; -1 centres it"),                               \
        DU_GROUP_ATTRIBUTE(cls, group, L"icony", DUPT_INT, y, "GetIconY", "SetIconY",                                 \
                           L"top edge of the icon; -1 centres it"),                                                   \
        DU_GROUP_ATTRIBUTE(cls, group, L"iconwidth", DUPT_INT, width, "GetIconWidth", "SetIconWidth",                 \
                           L"width the whole picture is stretched to"),                                               \
        DU_GROUP_ATTRIBUTE(cls, group, L"iconheight", DUPT_INT, height, "GetIconHeight", "SetIconHeight",             \
                           L"height the whole picture is stretched to")
