/*
 * Stacks and hit-tests the items of a popup menu, turns a click on an item into a notification,
 * and runs native drop-down menus from a bar of entries. A click passes from OnMouseLDown and
 * OnMouseLUp to Choose, which notifies the window recorded in the parent duMenu and then closes
 * the popup. In the bar, painting, hit-testing and drop-down placement share EntryRects. A press
 * there stays in a loop around TrackPopupMenuEx, while OnHookMessage, called during that loop,
 * picks the next entry through parts_ and switching_. Host code can run inside SendMessageW and
 * TrackPopupMenuEx, so the object may be gone when they return.
 */
#include "controls/duMenu.h"

#include <algorithm>
#include <cwchar>

#include "controls/MenuPopup.h"
#include "core/LibraryServices.h"
#include "core/duStyle.h"

using namespace controls;

namespace {

// A child of a menu is an item when its element type is "MenuItem" (any case) and it is one.
duMenuItem* AsMenuItem(duPlugin* plugin) {
    // Both checks come before the cast: the element type is compared without case, the class name
    // exactly, and only the class name tells that the static_cast fits the object.
    if (!IsValidPlugin(plugin) || !skin::EqualsIgnoringCase(plugin->GetType(), L"MenuItem")) return nullptr;
    if (wcscmp(plugin->GetClassName(), L"duMenuItem") != 0) return nullptr;
    return static_cast<duMenuItem*>(plugin);
}

// Longest entry text a menu bar keeps from its native menu.
constexpr int kEntryTextChars = 128;

}  // namespace

// ---- duMenu

AttributeList duMenu::Attributes() {
    return AttributeList{};
}

void duMenu::OnCreate() {
    BindAttributes(Attributes());
}

void duMenu::OnInit() {
    LayoutItems();
}

// Hidden children are passed over and leave no gap. Each child must be resized before the next one
// is placed, because the next top is read back from the rectangle that Resize produced.
void duMenu::LayoutItems() {
    RECT menuRect{};
    GetRect(&menuRect);
    duPlugin* previous = nullptr;
    for (duPlugin* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (!child->IsVisible()) continue;
        int top = 0;
        if (previous) {
            RECT above{};
            previous->GetRect(&above);
            // GetRect and the child's top use different origins, so the menu's own top is taken
            // off: with the menu at 10 and the previous child ending at 34, the next child starts
            // at 24.
            top = above.bottom - menuRect.top;
        }
        child->SetPosTop(top);
        child->SetPosVertAnchor(0);
        child->Resize(&menuRect);
        previous = child;
    }
}

std::vector<duMenuItem*> duMenu::Items() {
    std::vector<duMenuItem*> items;
    for (duPlugin* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (duMenuItem* item = AsMenuItem(child)) items.push_back(item);
    }
    return items;
}

duMenuItem* duMenu::ItemFromPoint(POINT pt) {
    for (duMenuItem* item : Items()) {
        if (!item->IsVisible()) continue;
        RECT r{};
        item->GetRect(&r);
        // PtInRect leaves out the right and bottom edges, so where one item ends at 24 and the
        // next starts there, y = 24 belongs to the lower one.
        if (PtInRect(&r, pt)) return item;
    }
    return nullptr;
}

duMenu* duMenu::GetOpenChildMenu() {
    for (duMenuItem* item : Items()) {
        // HasOpenChildMenu checks that the recorded menu is still alive, so a sub-menu that was
        // deleted is not handed out here.
        if (item->IsVisible() && item->HasChildMenu() && item->HasOpenChildMenu()) return item->GetChildMenu();
    }
    return nullptr;
}

duMenuItem* duMenu::GetHotItem() {
    for (duMenuItem* item : Items()) {
        // This looks at the item's state alone. An item that is merely highlighted because its
        // sub-menu is open (see DrawObject) does not count as hot.
        if (item->IsVisible() && item->GetState() == DU_STATE_OVER) return item;
    }
    return nullptr;
}

// ---- duMenuItem

AttributeList duMenuItem::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duMenuItem, L"icon", DUPT_IMAGE, icon_, "GetIcon", "SetIcon",
                     L"picture drawn at (`iconx`, `icony`), stretched to `iconwidth` x `iconheight`; gray when disabled"),
        DU_ATTRIBUTE(duMenuItem, L"iconx", DUPT_INT, iconX_, "GetIconX", "SetIconX", L"left of the picture inside the item"),
        DU_ATTRIBUTE(duMenuItem, L"icony", DUPT_INT, iconY_, "GetIconY", "SetIconY", L"top of the picture inside the item"),
        DU_ATTRIBUTE(duMenuItem, L"iconwidth", DUPT_INT, iconWidth_, "GetIconWidth", "SetIconWidth",
                     L"drawn width of the picture"),
        DU_ATTRIBUTE(duMenuItem, L"iconheight", DUPT_INT, iconHeight_, "GetIconHeight", "SetIconHeight",
                     L"drawn height of the picture"),
        DU_ATTRIBUTE(duMenuItem, L"childmenu", DUPT_STRING, childMenuName_, "GetChildMenuName", "SetChildMenuName",
                     L"name of the `menu` of the sub-menu; not empty: the item opens that sub-menu while it is hot"),
        DU_ATTRIBUTE(duMenuItem, L"arrow", DUPT_IMAGE, arrow_, nullptr, nullptr,
                     L"sub-menu arrow: two frames side by side, normal left, highlighted right"),
        DU_ATTRIBUTE(duMenuItem, L"arrowright", DUPT_INT, arrowRight_, nullptr, nullptr,
                     L"distance of the arrow from the item's right edge"),
        DU_ATTRIBUTE(duMenuItem, L"window", DUPT_STRING, windowName_, "GetWindowName", "SetWindowName",
                     L"name of the skin window that holds the sub-menu"),
    };
    return rows;
}

void duMenuItem::OnCreate() {
    BindAttributes(Attributes());
}

void duMenuItem::SetDisable(BOOL disable) {
    // While `childmenu` is set the call is ignored for TRUE and FALSE alike.
    if (HasChildMenu()) return;
    duPluginBase::SetDisable(disable);
}

bool duMenuItem::HasOpenChildMenu() {
    // HasChildMenu only says that a sub-menu is named; this asks whether one is open now. The
    // recorded pointer can outlive its menu, hence the validity check.
    return childMenu_ && IsValidPlugin(childMenu_);
}

duMenu* duMenuItem::OwnerMenu() {
    duPlugin* parent = GetParent();
    if (!IsValidPlugin(parent) || wcscmp(parent->GetClassName(), L"duMenu") != 0) return nullptr;
    return static_cast<duMenu*>(parent);
}

void duMenuItem::OnMouseLDown(POINT) {
    pressed_ = true;
}

void duMenuItem::OnMouseLUp(POINT) {
    if (!pressed_) return;
    // The flag is cleared before Choose because the host may delete this item during the
    // notification; no member may be touched after that call.
    pressed_ = false;
    Choose();
}

void duMenuItem::Choose() {
    if (IsDisable() || HasOpenChildMenu()) return;
    duMenu* menu = OwnerMenu();
    const HWND owner = menu ? menu->GetOwner() : nullptr;
    const HWND popup = HostWindowOf(this);
    // Without a living owner window the notification is skipped, but the popup still closes.
    if (owner && IsWindow(owner)) {
        // The structure can live on the stack because SendMessageW returns only after the receiver
        // has handled it. The item is converted to duPlugin* first, so that the receiver can cast
        // WPARAM back to exactly that type.
        DUNOTIFY notify{DUM_MENUCLICK, 0, 0};
        SendMessageW(owner, WM_DIRECTUI_NOTIFY, reinterpret_cast<WPARAM>(static_cast<duPlugin*>(this)),
                     reinterpret_cast<LPARAM>(&notify));
    }
    // The host may have deleted the item or closed the menu meanwhile: only the window is used.
    menupopup::CloseMenu(popup);
}

void duMenuItem::DrawObject(HDC hdc) {
    const RECT local = LocalRect(this);
    // An item keeps its highlight while its sub-menu is open, even when the pointer has moved off
    // it into that sub-menu. For the style, the disabled state takes precedence over this.
    const bool over = HasOpenChildMenu() || GetState() == DU_STATE_OVER;
    const UINT state = IsDisable() ? DU_STATE_DISABLE : over ? DU_STATE_OVER : DU_STATE_NORMAL;
    if (duStyleGroup* style = StyleGroupOf(this)) style->Draw(hdc, &local, state, GetText(), GetAlpha());
    if (duImage* icon = ImageOf(this, icon_)) {
        const RECT target{iconX_, iconY_, iconX_ + iconWidth_, iconY_ + iconHeight_};
        DrawPicture(hdc, icon, target, 255, IsDisable() != FALSE);
    }
    if (!HasChildMenu()) return;
    if (duImage* arrow = ImageOf(this, arrow_)) {
        // The image holds two frames side by side. With an image 16 wide, a frame is 8: normal
        // reads 0 to 8, highlighted 8 to 16. In an item 120 wide with `arrowright` 4, the arrow is
        // drawn at x = 120 - 4 - 8 = 108.
        const int frameWidth = arrow->GetWidth() / 2;
        const int height = arrow->GetHeight();
        const RECT source{over ? frameWidth : 0, 0, over ? 2 * frameWidth : frameWidth, height};
        DrawPicturePart(hdc, arrow, source, local.right - arrowRight_ - frameWidth, (local.bottom - height) / 2, 255);
    }
}

// ---- duMenuBar

AttributeList duMenuBar::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duMenuBar, L"itemstyle", DUPT_STYLE, itemStyle_, "GetItemStyle", "SetItemStyle",
                     L"style group of each entry, drawn in the entry's state with its text"),
        DU_ATTRIBUTE(duMenuBar, L"itemfixwidth", DUPT_INT, itemFixWidth_, "GetItemFixWidth", "SetItemFixWidth",
                     L"width added to each entry's measured text width"),
    };
    return rows;
}

duMenuBar::~duMenuBar() {
    // The bar owns the handle given to SetMenu; DestroyMenu also destroys the drop-downs attached
    // to it, so the host must not keep using them.
    if (menu_) DestroyMenu(menu_);
}

void duMenuBar::OnCreate() {
    BindAttributes(Attributes());
}

void duMenuBar::OnInit() {
    // Switching between drop-downs depends on this hook: OnHookMessage has to see WM_ENTERIDLE
    // while a native menu is open.
    hooked_ = AddHook(this) != FALSE;
}

void duMenuBar::SetMenu(HMENU menu) {
    // Passing the handle already held does not destroy it, so a host that changed the menu's items
    // can call SetMenu again to refresh the entries.
    if (menu_ && menu_ != menu) DestroyMenu(menu_);
    menu_ = menu;
    RebuildItems();
}

void duMenuBar::RebuildItems() {
    if (!menu_ || !IsMenu(menu_)) return;
    entries_.clear();
    // The tracker holds indexes into the old entries, so it is emptied with them. If a drop-down
    // is open, the missing pressed entry also ends the loop in OnMouseLDown.
    parts_.Clear();
    const int count = GetMenuItemCount(menu_);
    // Items without text become entries too, which keeps index and native position equal. A count
    // of -1, for a failed call, adds none.
    for (int i = 0; i < count; ++i) {
        wchar_t text[kEntryTextChars + 1] = {};
        GetMenuStringW(menu_, static_cast<UINT>(i), text, kEntryTextChars, MF_BYPOSITION);
        entries_.push_back(Entry{i, text});
    }
}

// Entries are measured anew on each call, in their current state, so a style whose text is wider
// when hot shifts the entries after it. With `itemfixwidth` 20 and texts 30 and 45 wide, the
// entries span 0 to 50 and 50 to 115.
std::vector<RECT> duMenuBar::EntryRects() {
    std::vector<RECT> rects;
    const RECT local = LocalRect(this);
    duStyleGroup* style = StyleGroupNamed(this, itemStyle_);
    long x = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        SIZE text{};
        if (style) style->MeasureText(EntryState(static_cast<int>(i)), entry.text.c_str(), &text);
        // Without a style the text counts as 0 wide. A negative `itemfixwidth` can shrink an entry
        // to nothing, but not below, so the entries never run backwards; an empty rectangle
        // contains no point and cannot be hit.
        const long width = std::max<long>(0, text.cx + itemFixWidth_);
        rects.push_back(RECT{x, 0, x + width, local.bottom});
        x += width;
    }
    return rects;
}

int duMenuBar::EntryAt(POINT local) {
    const std::vector<RECT> rects = EntryRects();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (PtInRect(&rects[i], local)) return static_cast<int>(i);
    }
    return -1;
}

POINT duMenuBar::LocalPoint(POINT pt) {
    RECT bounds{};
    GetRect(&bounds);
    return POINT{pt.x - bounds.left, pt.y - bounds.top};
}

void duMenuBar::OnMouseMove(POINT pt) {
    // While a drop-down is open the highlight belongs to the pressed entry, which only the
    // tracking loop and OnHookMessage change.
    if (tracking_) return;
    if (parts_.SetHot(EntryAt(LocalPoint(pt)))) Redraw(this, FALSE);
}

void duMenuBar::OnMouseLeave(POINT) {
    if (tracking_) return;
    if (parts_.Clear()) Redraw(this, FALSE);
}

// Opens the drop-down of the entry under the pointer and does not return until the native menu has
// closed. A press that arrives while tracking is ignored, so the loop is not entered twice.
void duMenuBar::OnMouseLDown(POINT pt) {
    if (tracking_) return;
    // A press may come without a mouse move before it, so the hot entry is looked up here if none
    // is known.
    if (parts_.Hot() == PartTracker::kNoPart) parts_.SetHot(EntryAt(LocalPoint(pt)));
    if (parts_.Hot() == PartTracker::kNoPart || !menu_ || !IsMenu(menu_)) return;
    const HWND window = HostWindowOf(this);
    if (!window) return;
    parts_.Press(parts_.Hot());
    Redraw(this, FALSE);
    // One pass per drop-down. When OnHookMessage presses another entry, TrackPopupMenuEx returns
    // with switching_ set and the next pass opens that entry's menu; any other close leaves
    // switching_ false and ends the loop.
    for (;;) {
        tracking_ = true;
        switching_ = false;
        // The entry whose drop-down opens: the pressed one (a rebuild of the entries forgets it).
        const int open = parts_.Pressed();
        HMENU dropDown = GetSubMenu(menu_, entries_[open].position);
        // An entry that is a plain command has no drop-down: nothing opens, and the cleanup below
        // the loop runs.
        if (!dropDown) break;
        const std::vector<RECT> rects = EntryRects();
        RECT bounds{};
        GetRect(&bounds);
        // Entry rectangles are local to the bar, so its position is added before the conversion to
        // screen coordinates: a bar at left 10 with an entry at 50 gives 60 in the client area.
        POINT corner{bounds.left + rects[open].left, bounds.top + rects[open].bottom};
        ClientToScreen(window, &corner);
        TrackPopupMenuEx(dropDown, TPM_LEFTBUTTON, corner.x, corner.y, window, nullptr);
        // The host ran its own code during the native menu's loop.
        if (!IsValidPlugin(this)) return;
        if (!switching_ || parts_.Pressed() == PartTracker::kNoPart) break;
    }
    tracking_ = false;
    switching_ = false;
    parts_.Clear();
    Redraw(this, FALSE);
}

LRESULT duMenuBar::OnHookMessage(HWND, UINT message, WPARAM wParam, LPARAM) {
    // The native menu's modal loop sends WM_ENTERIDLE to its owner window when it goes idle. The
    // pointer is polled here because mouse input goes to the menu during that time.
    if (message != WM_ENTERIDLE || wParam != MSGF_MENU || !tracking_) return 0;
    POINT pt{};
    if (!CursorPosition(this, &pt)) return 0;
    const int entry = EntryAt(LocalPoint(pt));
    // Off the entries, or still over the open one, the current drop-down stays.
    if (entry < 0 || entry == parts_.Pressed()) return 0;
    // EndMenu makes TrackPopupMenuEx return only after this handler is done, so the new pressed
    // entry is in place when the loop in OnMouseLDown reads it.
    switching_ = true;
    EndMenu();
    parts_.Press(entry);
    Redraw(this, FALSE);
    return 0;
}

void duMenuBar::DrawObject(HDC hdc) {
    const RECT local = LocalRect(this);
    if (duStyleGroup* style = StyleGroupOf(this)) style->Draw(hdc, &local, GetState(), GetText(), GetAlpha());
    duStyleGroup* itemStyle = StyleGroupNamed(this, itemStyle_);
    // Without an item style only the bar's own background and text are drawn.
    if (!itemStyle) return;
    const std::vector<RECT> rects = EntryRects();
    for (size_t i = 0; i < entries_.size(); ++i) {
        itemStyle->Draw(hdc, &rects[i], EntryState(static_cast<int>(i)), entries_[i].text.c_str(), GetAlpha());
    }
}
