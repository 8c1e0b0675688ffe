/*
 * Finds scroll bars by name and moves a scrolled view, shifting its children by the view's own
 * offset and laying out in full only those that the given area touches.
 */
#include "controls/ScrollSupport.h"

#include "controls/duScroll.h"
#include "core/LibraryServices.h"

namespace controls {

namespace {

// Rectangles that only share an edge do not meet: 0..10 and 10..20 have no pixel in common. An
// empty rectangle meets nothing.
bool Meets(const RECT& a, const RECT& b) {
    RECT common{};
    return IntersectRect(&common, &a, &b) != FALSE;
}

}  // namespace

duScroll* ScrollBarNamed(duPlugin* owner, LPCWSTR name) {
    if (!owner || !name || !*name) return nullptr;
    duPlugin* found = owner->GetPluginByName(name);
    if (!found || !IsValidPlugin(found)) return nullptr;
    return dynamic_cast<duScroll*>(AsPluginBase(found));
}

void LayoutShownChildren(duPlugin* view, const RECT& area) {
    if (!IsValidPlugin(view)) return;
    RECT before{}, now{};
    view->GetRect(&before);
    AsPluginBase(view)->ResizeSelf(nullptr);
    view->GetRect(&now);
    // A new size changes what the children's own layouts give them: that is the full layout.
    if (now.right - now.left != before.right - before.left || now.bottom - now.top != before.bottom - before.top) {
        // ResizeSelf has already changed the view's rectangle, so the old one goes back before the
        // full layout starts.
        view->SetRect(&before);
        Relayout(view);
        return;
    }
    if (EqualRect(&now, &before)) return;
    const int dx = now.left - before.left, dy = now.top - before.top;
    for (duPlugin* child = view->GetFirstChild(); child; child = child->GetNextSibling()) {
        RECT old{};
        child->GetRect(&old);
        RECT moved = old;
        OffsetRect(&moved, dx, dy);
        // Either place counts: with dy = -40 and an area of 0..100, a child at 110..130 comes into
        // view at 70..90.
        if (Meets(old, area) || Meets(moved, area)) {
            child->Resize(nullptr);
            if (!IsValidPlugin(view)) return;
        } else {
            child->SetRect(&moved);
        }
    }
    duPlugin* parent = view->GetParent();
    if (IsValidPlugin(parent)) parent->OnChildResize(view);
}

}  // namespace controls
