// What the controls that scroll share: the names of their scroll bars as one attribute group, the
// lookup of a bar by name, the one rule that turns a scroll code into a position, and the follower
// interface of a header that moves sideways with a scrolled view.
#pragma once

#include "controls/ControlSupport.h"
#include "core/AttributeTable.h"

class duScroll;

namespace controls {

// The window's control of that name when it is a scroll bar (of this class or one derived from
// it); null for an empty name or any other control.
duScroll* ScrollBarNamed(duPlugin* owner, LPCWSTR name);

// A scroll bar tells its parent of a move with a code and the new position: code 0 goes to the
// start, codes 1 to 7 (lines, thumb, pages, wheel) to the position. Any other code is no move: false,
// and `target` keeps its value.
[[nodiscard]] inline bool ScrollTarget(int code, int position, int* target) {
    if (code == 0) {
        *target = 0;
        return true;
    }
    if (code < 1 || code > 7) return false;
    *target = position;
    return true;
}

// The attribute group `vertscrollbar`, `horzscrollbar`: the names of a control's bars (each a child
// of the control in the skin), at most 127 characters.
struct ScrollBarAttributes {
    wchar_t vert[kTextFieldChars] = {};
    wchar_t horz[kTextFieldChars] = {};

    duScroll* Vert(duPlugin* owner) const { return ScrollBarNamed(owner, vert); }
    duScroll* Horz(duPlugin* owner) const { return ScrollBarNamed(owner, horz); }
};

// A control whose content moves sideways with a scrolled view (a column header over its rows): the
// view calls it whenever its horizontal offset changes.
class HorizontalFollower {
public:
    virtual void FollowHorizontalOffset(int offset) = 0;

protected:
    ~HorizontalFollower() = default;
};

// Lays `view` out inside its parent, and of its children lays out in full only those that show in
// `area` (window coordinates) before or after: the others take their new rectangle and keep their
// own children where they were, out of sight, until they come into view. A scrolled container moves
// its content this way without laying out what nobody sees.
void LayoutShownChildren(duPlugin* view, const RECT& area);

}  // namespace controls

// The rows of the group, vertical bar first, each with its own accessors and meaning.
#define DU_SCROLLBAR_ATTRIBUTES(cls, group, vertGetter, vertSetter, vertMeaning, horzGetter, horzSetter, horzMeaning) \
    DU_GROUP_ATTRIBUTE(cls, group, L"vertscrollbar", DUPT_STRING, vert, vertGetter, vertSetter, vertMeaning),        \
        DU_GROUP_ATTRIBUTE(cls, group, L"horzscrollbar", DUPT_STRING, horz, horzGetter, horzSetter, horzMeaning)
