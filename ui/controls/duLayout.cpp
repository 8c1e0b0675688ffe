/*
 * Places the children of two containers by writing their layout values (anchor, position, size)
 * and then laying them out so that the values take effect. duLayout measures its visible children,
 * places them by its type and lays out each one, and it repeats this when it is resized or a child
 * is shown, hidden or resized. duGridLayout measures nothing: its cell size comes from its
 * attributes, and OnInit arranges it once if its flag is set. Both share the two placement
 * helpers, each of which touches one axis only.
 */
#include "controls/duLayout.h"

#include <algorithm>
#include <vector>

#include "core/Drawing.h"
#include "core/LibraryServices.h"

using namespace controls;

namespace {

// A visible child and the size its own layout values give it inside the container.
struct Child {
    // Borrowed from the parent's chain of children; the list lives only for one Arrange call.
    duPlugin* plugin;
    int width;
    int height;
};

// Keeps sibling order, which is the order of placement. Only differences of the rectangle's edges
// are used, so its origin does not matter.
std::vector<Child> MeasureVisibleChildren(duPlugin* parent) {
    std::vector<Child> children;
    for (duPlugin* child = parent->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (!child->IsVisible()) continue;
        // The rectangle is brought up to date before it is read; otherwise a size changed since
        // the last layout would be missed.
        child->Resize(nullptr);
        RECT r{};
        child->GetRect(&r);
        children.push_back({child, static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)});
    }
    return children;
}

// Fixed pixel placement on one axis. A negative offset counts from the far edge.
void PlaceHorizontally(duPlugin* child, int left, int width) {
    // Overwrites the child's own anchor, so that the left value counts as plain pixels. The
    // vertical values stay as they are: children in a row keep their own top and height.
    child->SetPosHorzAnchor(0);
    child->SetPosLeft(left);
    child->SetPosWidth(width);
}

void PlaceVertically(duPlugin* child, int top, int height) {
    // The same for the other axis: children in a column keep their own left edge and width.
    child->SetPosVertAnchor(0);
    child->SetPosTop(top);
    child->SetPosHeight(height);
}

// Shares `extent` (less the gaps and the start offset) among the children: each gets an equal part,
// the first ones a pixel more until the remainder is used up.
template <class Place>
void Fill(std::vector<Child>& children, int extent, int start, int space, Place place) {
    const int n = static_cast<int>(children.size());
    // Also keeps the divisions by `n` below from dividing by zero.
    if (n == 0) return;
    // If the gaps and the start offset use up the whole extent, every child gets size 0 instead of
    // a negative one.
    const int available = std::max(0, extent - (n - 1) * space - start);
    int offset = start;
    for (int i = 0; i < n; ++i) {
        // With extent 102, start 0, gap 5 and three children, 92 pixels are available: the sizes
        // are 31, 31 and 30 at offsets 0, 36 and 72, and the last child ends exactly at 102.
        const int size = available / n + (i < available % n ? 1 : 0);
        place(children[i].plugin, offset, size);
        offset += size + space;
    }
}

}  // namespace

// ---- duLayout

AttributeList duLayout::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duLayout, L"type", DUPT_INT, type_, "GetLayoutType", "SetLayoutType",
                     L"arrangement of the visible children: 0 none, 1 left to right, 2 right to left, 3 top to bottom, "
                     L"4 bottom to top, 5 horizontal fill, 6 vertical fill, 7 rows that wrap"),
        DU_ATTRIBUTE(duLayout, L"startx", DUPT_INT, startX_, "GetStartX", "SetStartX",
                     L"offset of the first child from the near edge (x)"),
        DU_ATTRIBUTE(duLayout, L"starty", DUPT_INT, startY_, "GetStartY", "SetStartY",
                     L"offset of the first child from the near edge (y)"),
        DU_ATTRIBUTE(duLayout, L"xspace", DUPT_INT, xSpace_, "GetXSpace", "SetXSpace",
                     L"horizontal gap between children"),
        DU_ATTRIBUTE(duLayout, L"yspace", DUPT_INT, ySpace_, "GetYSpace", "SetYSpace",
                     L"vertical gap between children"),
        DU_ATTRIBUTE(duLayout, L"alwayshot", DUPT_BOOL, alwaysHot_, "IsAlwaysHot", "SetAlwaysHot",
                     L"over state while the mouse is anywhere inside"),
    };
    return rows;
}

void duLayout::OnCreate() {
    BindAttributes(Attributes());
}

void duLayout::OnInit() {
    Arrange();
    // The hook is added only if the flag is set by now. OnHookMessage tests the flag again, so
    // clearing it later silences the hook.
    if (alwaysHot_) AddHook(this);
}

void duLayout::Resize(const RECT* parentRect) {
    // The container needs its new rectangle first, because Arrange reads its width and height to
    // fill and to wrap.
    BaseClass::Resize(parentRect);
    if (type_ != DULAYOUT_NONE) Arrange();
}

BOOL duLayout::Arrange() {
    // Type 0 and unknown types leave before any child is measured or moved, so the default case
    // below is never taken.
    if (type_ < DULAYOUT_LEFTTORIGHT || type_ > DULAYOUT_FLOW) return FALSE;
    // Rows, columns and the flow write the measured size back unchanged, so arranging again gives
    // the same result. The fill modes replace it on their axis.
    std::vector<Child> children = MeasureVisibleChildren(this);
    const RECT local = LocalRect(this);
    const int width = local.right, height = local.bottom;

    switch (type_) {
        case DULAYOUT_LEFTTORIGHT: {
            int x = startX_;
            for (const Child& c : children) {
                PlaceHorizontally(c.plugin, x, c.width);
                x += c.width + xSpace_;
            }
            break;
        }
        case DULAYOUT_RIGHTTOLEFT: {
            // Distances from the right edge, from the last child backwards.
            int fromRight = startX_;
            // Going backwards puts the last child nearest the right edge, so the children still
            // read left to right in sibling order. With `startx` 10, `xspace` 5 and a last child
            // 30 wide, that child goes to -40; one 20 wide before it goes to -65.
            for (auto c = children.rbegin(); c != children.rend(); ++c) {
                PlaceHorizontally(c->plugin, -(fromRight + c->width), c->width);
                fromRight += c->width + xSpace_;
            }
            break;
        }
        case DULAYOUT_TOPTOBOTTOM: {
            int y = startY_;
            for (const Child& c : children) {
                PlaceVertically(c.plugin, y, c.height);
                y += c.height + ySpace_;
            }
            break;
        }
        case DULAYOUT_BOTTOMTOTOP: {
            int fromBottom = startY_;
            // The last child ends up lowest, `starty` above the bottom edge, with the earlier ones
            // stacked over it.
            for (auto c = children.rbegin(); c != children.rend(); ++c) {
                PlaceVertically(c->plugin, -(fromBottom + c->height), c->height);
                fromBottom += c->height + ySpace_;
            }
            break;
        }
        case DULAYOUT_HORZFILL:
            Fill(children, width, startX_, xSpace_, PlaceHorizontally);
            break;
        case DULAYOUT_VERTFILL:
            Fill(children, height, startY_, ySpace_, PlaceVertically);
            break;
        case DULAYOUT_FLOW: {
            // With width 100, both gaps 5, no start offset and children of 40x20, 40x30 and 40x10,
            // the first two go to x 0 and 45. The third would reach 130, so it opens a row at y
            // 35, below the taller of the two.
            int x = startX_, y = startY_;
            int lowest = startY_;  // the lowest bottom edge so far
            bool rowStarted = false;
            for (const Child& c : children) {
                // A child that would pass the right edge opens a new row, unless it is the first
                // of its row (a row never stays empty).
                if (rowStarted && x + c.width > width) {
                    x = startX_;
                    y = lowest + ySpace_;
                }
                PlaceHorizontally(c.plugin, x, c.width);
                PlaceVertically(c.plugin, y, c.height);
                lowest = std::max(lowest, y + c.height);
                x += c.width + xSpace_;
                rowStarted = true;
            }
            break;
        }
        default:
            break;
    }
    // The children are laid out one by one because this class's own Resize would call Arrange
    // again without end. The list holds plain pointers, so each is checked just before its use,
    // after the earlier children have been laid out.
    for (const Child& c : children) {
        if (IsValidPlugin(c.plugin)) c.plugin->Resize(nullptr);
    }
    return TRUE;
}

void duLayout::OnChildShow(duPlugin* child, BOOL) {
    // Only direct children matter; notices about deeper descendants change nothing here.
    if (child && child->GetParent() == this) Arrange();
}

void duLayout::OnChildResize(duPlugin*) {
    Arrange();
    Redraw(this, TRUE);
}

LRESULT duLayout::OnHookMessage(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (!alwaysHot_ || message != WM_MOUSEMOVE || !Plugin_IsVisible(this)) return 0;
    // The halves are read as signed numbers because client coordinates are negative left of or
    // above the window.
    const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT bounds{};
    GetRect(&bounds);
    const UINT state = GetState();
    // A focused layout in its normal state reports the focus state.
    const bool normal = state == DU_STATE_NORMAL || state == DU_STATE_FOCUS;
    // States other than normal, focus and over are left alone, and a repaint happens only on a
    // change, not on every mouse move. The result is 0 on all paths.
    if (PtInRect(&bounds, pt)) {
        if (normal) {
            SetState(DU_STATE_OVER);
            Redraw(this, TRUE);
        }
    } else if (state == DU_STATE_OVER) {
        SetState(DU_STATE_NORMAL);
        Redraw(this, TRUE);
    }
    return 0;
}

void duLayout::DrawObject(HDC hdc) {
    DrawPluginDefault(this, hdc);
}

// ---- duGridLayout

AttributeList duGridLayout::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duGridLayout, L"grid", DUPT_BOOL, grid_, "IsGrid", "SetGrid",
                     L"arrange the children when the window is built"),
        DU_ATTRIBUTE(duGridLayout, L"startx", DUPT_INT, startX_, "GetStartX", "SetStartX",
                     L"left edge of the first cell"),
        DU_ATTRIBUTE(duGridLayout, L"starty", DUPT_INT, startY_, "GetStartY", "SetStartY",
                     L"top edge of the first row"),
        DU_ATTRIBUTE(duGridLayout, L"xspace", DUPT_INT, xSpace_, "GetXSpace", "SetXSpace", L"gap between cells"),
        DU_ATTRIBUTE(duGridLayout, L"yspace", DUPT_INT, ySpace_, "GetYSpace", "SetYSpace", L"gap between rows"),
        DU_ATTRIBUTE(duGridLayout, L"maxcount", DUPT_INT, maxCount_, "GetMaxCount", "SetMaxCount",
                     L"with more than the children, the first (maxcount - children) take whole rows; with fewer "
                     L"nothing is arranged"),
        DU_ATTRIBUTE(duGridLayout, L"itemwidth", DUPT_INT, itemWidth_, "GetItemWidth", "SetItemWidth", L"cell width"),
        DU_ATTRIBUTE(duGridLayout, L"itemheight", DUPT_INT, itemHeight_, "GetItemHeight", "SetItemHeight",
                     L"cell height"),
    };
    return rows;
}

void duGridLayout::OnCreate() {
    BindAttributes(Attributes());
}

void duGridLayout::OnInit() {
    if (grid_) Arrange();
}

BOOL duGridLayout::Arrange() {
    std::vector<duPlugin*> children;
    for (duPlugin* child = GetFirstChild(); child; child = child->GetNextSibling())
        children.push_back(child);
    const int count = static_cast<int>(children.size());
    // With the default `maxcount` of 0, a grid that has any child at all is left unarranged.
    if (maxCount_ < count) return FALSE;

    const int width = LocalRect(this).right;
    const int rowPitch = itemHeight_ + ySpace_;
    // The first (maxcount - count) children each take a whole row two cells wide.
    const int wholeRows = std::min(maxCount_ - count, count);
    int index = 0;
    for (; index < wholeRows; ++index) {
        PlaceHorizontally(children[index], startX_, 2 * itemWidth_ + xSpace_);
        PlaceVertically(children[index], startY_ + index * rowPitch, itemHeight_);
    }
    int x = startX_;
    // The cells begin right below the whole rows: three of them with a pitch of 24 move the first
    // cell row down by 72.
    int y = startY_ + wholeRows * rowPitch;
    for (bool rowStarted = false; index < count; ++index) {
        // The grid's width decides how many cells share a row, not the two cells of a whole row. A
        // cell that ends exactly at the right edge still fits, and one wider than the grid gets a
        // row to itself.
        if (rowStarted && x + itemWidth_ > width) {
            x = startX_;
            y += rowPitch;
        }
        PlaceHorizontally(children[index], x, itemWidth_);
        PlaceVertically(children[index], y, itemHeight_);
        x += itemWidth_ + xSpace_;
        rowStarted = true;
    }
    // Until here only layout values have changed. Resize is not overridden in this class, so
    // laying the grid out does not lead back into Arrange.
    Resize(nullptr);
    return TRUE;
}

void duGridLayout::DrawObject(HDC hdc) {
    DrawPluginDefault(this, hdc);
}
