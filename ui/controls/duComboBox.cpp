#include "controls/duComboBox.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <memory>
#include <string>

#include "controls/PopupWindow.h"
#include "core/AttachedWindows.h"
#include "core/LibraryServices.h"
#include "core/PluginHost.h"
#include "core/SkinDocument.h"
#include "core/duWindowManager.h"

using namespace controls;

namespace {

// The drop-down's own timer of the unroll (plugin timers take ids from 3840 up).
constexpr UINT_PTR kUnrollTimerId = 1;

duListBox* AsListBox(duPlugin* plugin) {
    if (!IsValidPlugin(plugin) || wcscmp(plugin->GetClassName(), L"duListBox") != 0) return nullptr;
    return static_cast<duListBox*>(plugin);
}

// The drop-down window of one combo while it is open. The window owns it; the combo and the list
// box are plugins of other windows and are checked against the registry before each use, since the
// host may delete them (or their windows) in any handler the loop dispatches to.
class DropDown final : public popup::PopupClient {
public:
    DropDown(duComboBox* combo, duWindowManager* skin, LPCWSTR windowName, LPCWSTR listName)
        : combo_(combo), skin_(skin), windowName_(windowName), listName_(listName) {}

    // Attaches the skin window, finds the list box and fills it with the combo's items. False
    // (nothing opens) when the skin window or the list box is missing.
    bool OnCreate(HWND hwnd) override;
    bool OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    duComboBox* Combo() const { return IsValidPlugin(combo_) ? combo_ : nullptr; }
    duListBox* List() const { return AsListBox(list_); }

    // Shows the window at its place, unrolling it to `height` in steps driven by a timer, so that
    // the loop runs (and takes input) while it grows.
    void Show(POINT at, int width, int height);

private:
    void UnrollStep();
    // False when the window went away meanwhile (and this client with it).
    [[nodiscard]] bool SetHeight(int height);
    // Once at full height: the current item is brought into view.
    void Unrolled();

    duComboBox* combo_;
    duWindowManager* skin_;
    std::wstring windowName_;
    std::wstring listName_;
    duListBox* list_ = nullptr;

    POINT at_{};
    int width_ = 0;
    int fullHeight_ = 0;
    int shown_ = 0;
    int step_ = 0;
    int steps_ = 0;
    ULONGLONG unrollStart_ = 0;
};

DropDown* DropDownOf(HWND hwnd) {
    return static_cast<DropDown*>(popup::ClientOf(hwnd, duComboBox::kDropDownClass));
}

bool DropDown::OnCreate(HWND hwnd) {
    duComboBox* combo = Combo();
    if (!combo || !duWindowManagerImpl::IsLive(skin_) || windowName_.empty()) return false;
    if (!skin_->Attach(hwnd, windowName_.c_str())) return false;
    PluginHost* host = AttachedWindows::Find(hwnd);
    if (!host || !host->Root()) return false;
    // The combo's window keeps the keyboard focus; the drop-down is never activated.
    host->SetTakesFocusOnPress(false);
    duListBox* list = AsListBox(host->FindByName(listName_.c_str()));
    combo = Combo();
    if (!list || !combo) return false;
    list->SetHotTracking(true);
    for (int i = 0; i < combo->GetCount(); ++i) {
        const duComboBox::Item* item = combo->ItemAt(i);
        if (!list->InsertItem(-1, item->text.c_str(), item->icon.c_str())) break;
        // The marker value leaves the list's own placement.
        if (item->iconX != duComboBox::kDefaultIconPlace) list->SetItemIconX(i, item->iconX);
        if (item->iconY != duComboBox::kDefaultIconPlace) list->SetItemIconY(i, item->iconY);
        if (item->iconWidth != duComboBox::kDefaultIconPlace) list->SetItemIconWidth(i, item->iconWidth);
        if (item->iconHeight != duComboBox::kDefaultIconPlace) list->SetItemIconHeight(i, item->iconHeight);
        list->SetItemDisabled(i, item->disabled);
    }
    list->SetCurSel(combo->GetCurSel());
    list_ = list;
    host->SetFocus(list);
    return List() != nullptr;
}

void DropDown::Show(POINT at, int width, int height) {
    at_ = at;
    width_ = width;
    fullHeight_ = height;
    const HWND hwnd = Window();
    if (height <= duComboBox::kUnrollMinHeight) {
        if (SetHeight(height)) Unrolled();
        return;
    }
    step_ = height / 5 + 1;
    steps_ = 1;
    unrollStart_ = GetTickCount64();
    if (SetHeight(std::min(step_, height))) SetTimer(hwnd, kUnrollTimerId, duComboBox::kUnrollMs, nullptr);
}

bool DropDown::SetHeight(int height) {
    const HWND hwnd = Window();
    shown_ = height;
    SetWindowPos(hwnd, HWND_TOPMOST, at_.x, at_.y, width_, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (DropDownOf(hwnd) != this) return false;
    // Each step is shown at once rather than at the next idle moment.
    UpdateWindow(hwnd);
    return DropDownOf(hwnd) == this;
}

void DropDown::UnrollStep() {
    const HWND hwnd = Window();
    ++steps_;
    int next = std::min(fullHeight_, shown_ + step_);
    if (steps_ >= duComboBox::kUnrollSteps || GetTickCount64() - unrollStart_ > duComboBox::kUnrollLimitMs)
        next = fullHeight_;
    if (!SetHeight(next)) return;
    if (shown_ >= fullHeight_) {
        KillTimer(hwnd, kUnrollTimerId);
        Unrolled();
    }
}

void DropDown::Unrolled() {
    duListBox* list = List();
    if (!list) return;
    if (list->GetCurSel() >= 0) list->EnsureVisible(list->GetCurSel());
}

bool DropDown::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_TIMER:
            if (wParam != kUnrollTimerId) return false;
            UnrollStep();
            *result = 0;
            return true;
        case WM_LBUTTONDOWN: {
            // The library has handed the press to the plugins already; one outside the list closes.
            const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            RECT area{};
            duListBox* list = List();
            if (list) list->GetRect(&area);
            if (!list || !PtInRect(&area, pt)) {
                if (duComboBox* combo = Combo()) combo->SetClosing(TRUE);
            }
            return false;
        }
        case WM_DIRECTUI_NOTIFY: {
            const auto* notify = reinterpret_cast<const DUNOTIFY*>(lParam);
            if (!notify || notify->code != DUM_LBSELCHANGED) return false;
            if (reinterpret_cast<duPlugin*>(wParam) != list_ || !List()) return false;
            if (duComboBox* combo = Combo()) (void)combo->Pick(static_cast<int>(notify->param2));
            *result = 0;
            return true;
        }
        default:
            return false;
    }
}

// What the loop does with a message before it is dispatched: the drop-down takes the mouse, the
// wheel and the keys of the whole thread while it is open.
bool FilterMessage(HWND dropDown, duComboBox* combo, MSG& msg) {
    const UINT message = msg.message;
    if (popup::IsNonClientButton(message)) {
        if (IsValidPlugin(combo)) combo->SetClosing(TRUE);
        return false;
    }
    if (!msg.hwnd) return true;
    if (message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        if (IsValidPlugin(combo)) combo->SetClosing(TRUE);
        return false;
    }
    const bool keys = message >= WM_KEYFIRST && message <= WM_KEYLAST;
    const bool wheel = message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL;
    if (keys || wheel || message == WM_NCMOUSEMOVE) {
        // The wheel's point is on the screen already.
        msg.hwnd = dropDown;
        return true;
    }
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        POINT at = popup::ScreenPointOf(msg);
        ScreenToClient(dropDown, &at);
        msg.hwnd = dropDown;
        msg.lParam = MAKELPARAM(static_cast<short>(at.x), static_cast<short>(at.y));
    }
    return true;
}

// The greatest height a drop-down is made with: the height of the screens.
int MaxDropDownHeight() {
    const int screens = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    return screens > 0 ? screens : SHRT_MAX;
}

}  // namespace

AttributeList duComboBox::Attributes() {
    static const AttributeDef rows[] = {
        DU_EDIT_ATTRIBUTE_ROWS(duComboBox),
        DU_ATTRIBUTE(duComboBox, L"window", DUPT_STRING, windowName_, "GetWindowName", "SetWindowName",
                     L"name of the skin window shown in the drop-down"),
        DU_ATTRIBUTE(duComboBox, L"windowheight", DUPT_INT, windowHeight_, "GetWindowHeight", "SetWindowHeight",
                     L"greatest height of the drop-down; 0 or less: as high as its items"),
        DU_ATTRIBUTE(duComboBox, L"listbox", DUPT_STRING, listBoxName_, "GetListBoxName", "SetListBoxName",
                     L"name of the list box in that window that shows the items"),
    };
    return rows;
}

void duComboBox::OnCreate() {
    BindAttributes(Attributes());
}

void duComboBox::OnInit() {
    BaseClass::OnInit();
}

// ---- input

void duComboBox::OnMouseLDown(POINT pt) {
    if (!attributes_.readOnly && InTextArea(pt)) {
        BaseClass::OnMouseLDown(pt);
        return;
    }
    if (dropDown_) return;
    SetState(DU_STATE_PRESS);
    Redraw(this, FALSE);
    (void)RunDropDown();
}

void duComboBox::OnMouseDbClick(POINT pt) {
    if (!attributes_.readOnly && InTextArea(pt)) BaseClass::OnMouseDbClick(pt);
}

int duComboBox::OnSetFocus(duPlugin* previous) {
    return attributes_.readOnly ? 0 : BaseClass::OnSetFocus(previous);
}

BOOL duComboBox::OnSetCursor() {
    if (!attributes_.readOnly) return BaseClass::OnSetCursor();
    ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
}

void duComboBox::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key != VK_UP && key != VK_DOWN) {
        BaseClass::OnKeyDown(key, repeat, flags);
        return;
    }
    const int step = key == VK_DOWN ? 1 : -1;
    const int direction = IsItem(curSel_) ? step : 1;
    int next = IsItem(curSel_) ? curSel_ + step : 0;
    while (IsItem(next) && items_[static_cast<size_t>(next)].disabled)
        next += direction;
    if (!IsItem(next) || next == curSel_) return;
    if (!ShowItem(next)) return;
    Redraw(this, FALSE);
}

// ---- the drop-down

int duComboBox::DropDownHeight() {
    long long height = std::max(0, static_cast<int>(windowHeight_));
    PluginHost* host = Host();
    duWindowManager* skin = host && host->IsAttached() ? host->Skin() : nullptr;
    const TiXmlElement* window = nullptr;
    if (!items_.empty() && duWindowManagerImpl::IsLive(skin))
        window = static_cast<duWindowManagerImpl*>(skin)->FindWindowElement(windowName_);
    if (window) {
        // The list box among the window's own elements: the one of that name, else a first element
        // that is a list box.
        const TiXmlElement* list = nullptr;
        for (const TiXmlElement* child = window->FirstChildElement(); child && !list;
             child = child->NextSiblingElement()) {
            if (EqualsIgnoringCase(child->Value(), "listbox") && skin::ReadText(child, "name") == listBoxName_)
                list = child;
        }
        const TiXmlElement* first = window->FirstChildElement();
        if (!list && first && EqualsIgnoringCase(first->Value(), "listbox")) list = first;
        if (list) {
            const long long rows = static_cast<long long>(std::max(0, skin::ReadInt(list, "itemheight"))) *
                                   static_cast<long long>(items_.size());
            const long long content =
                std::max(0, skin::ReadInt(list, "top")) + std::max(0, skin::ReadInt(list, "bottom")) + rows;
            height = height > 0 ? std::min(height, content) : content;
        }
    }
    return static_cast<int>(std::min<long long>(height, MaxDropDownHeight()));
}

duListBox* duComboBox::DropDownList() {
    DropDown* dropDown = DropDownOf(dropDown_);
    return dropDown ? dropDown->List() : nullptr;
}

bool duComboBox::RunDropDown() {
    duComboBox* self = this;
    PluginHost* host = Host();
    const HWND owner = HostWindowOf(this);
    duWindowManager* skin = host && host->IsAttached() ? host->Skin() : nullptr;
    if (!owner || !skin) return true;

    RECT r{};
    GetRect(&r);
    POINT corner{r.left, r.bottom};
    ClientToScreen(owner, &corner);
    const int width = std::max(0, static_cast<int>(r.right - r.left));
    const int height = DropDownHeight();
    popup::PopupPlace place;
    place.style = WS_CHILD;
    place.parent = GetDesktopWindow();
    place.id = kDropDownId;
    place.rect = RECT{corner.x, corner.y, corner.x + width, corner.y + height};
    auto client = std::make_unique<DropDown>(this, skin, windowName_, listBoxName_);
    DropDown* const made = client.get();
    closing_ = false;
    const HWND hwnd = popup::CreatePopup(kDropDownClass, std::move(client), place);
    if (!IsValidPlugin(self)) {
        if (DropDownOf(hwnd)) DestroyWindow(hwnd);
        return false;
    }
    // A skin window or list box that names nothing: nothing opens, the combo stays pressed until
    // the pointer leaves it.
    if (!hwnd) return true;
    if (DropDownOf(hwnd) != made) return true;
    dropDown_ = hwnd;
    made->Show(corner, width, height);

    popup::RunLoop([self, hwnd] { return IsValidPlugin(self) && !self->closing_ && DropDownOf(hwnd) != nullptr; },
                   [self, hwnd](MSG& msg) { return FilterMessage(hwnd, self, msg); });

    // The drop-down goes whatever became of the combo; the combo is touched only when it lives.
    if (DropDownOf(hwnd)) DestroyWindow(hwnd);
    if (!IsValidPlugin(self)) return false;
    closing_ = false;
    dropDown_ = nullptr;
    SetState(DU_STATE_NORMAL);
    Redraw(this, FALSE);
    return true;
}

bool duComboBox::Pick(int index) {
    duComboBox* self = this;
    closing_ = true;
    // A list that no longer matches the items picks nothing.
    if (!IsItem(index) || items_[static_cast<size_t>(index)].disabled) return true;
    if (!ShowItem(index)) return false;
    Notify(self, DUM_COMBOSELCHANGE, index, 0);
    return IsValidPlugin(self);
}

bool duComboBox::ShowItem(int index) {
    curSel_ = index;
    // The edit tells the host of its new text; the host may delete the combo meanwhile.
    return model_.SetText(IsItem(index) ? items_[static_cast<size_t>(index)].text.c_str() : L"");
}

void duComboBox::ItemsChanged() {
    // The drop-down's copy of the items no longer matches: it closes.
    if (dropDown_) closing_ = true;
}

// ---- items

BOOL duComboBox::InsertItem(int index, LPCWSTR text, LPCWSTR icon) {
    const int count = GetCount();
    if (index == -1) index = count;
    if (index < 0 || index > count || count == INT_MAX) return FALSE;
    Item item;
    item.text = lists::ItemText(text);
    item.icon = skin::LimitText(icon, kTextFieldChars - 1);
    items_.insert(items_.begin() + index, std::move(item));
    // The selection stays with its item.
    if (curSel_ >= index) ++curSel_;
    ItemsChanged();
    return TRUE;
}

BOOL duComboBox::DeleteItem(int index) {
    if (!IsItem(index)) return FALSE;
    items_.erase(items_.begin() + index);
    // The selection stays with its item; the item itself gone, there is none.
    if (index == curSel_)
        curSel_ = -1;
    else if (index < curSel_)
        --curSel_;
    ItemsChanged();
    return TRUE;
}

void duComboBox::ResetContent() {
    items_.clear();
    ItemsChanged();
    if (curSel_ == -1 && model_.Length() == 0) return;
    (void)ShowItem(-1);
}

LPCWSTR duComboBox::GetItemText(int index) {
    const Item* item = ItemAt(index);
    return item ? item->text.c_str() : nullptr;
}

LPCWSTR duComboBox::GetItemIcon(int index) {
    const Item* item = ItemAt(index);
    return item ? item->icon.c_str() : nullptr;
}

// The setters of what the drop-down shows change its open list as well.
BOOL duComboBox::SetItemText(int index, LPCWSTR text) {
    Item* item = MutableItem(index);
    if (!item) return FALSE;
    item->text = lists::ItemText(text);
    if (duListBox* list = DropDownList()) {
        list->SetItemText(index, item->text.c_str());
        Redraw(list, FALSE);
    }
    return TRUE;
}

BOOL duComboBox::SetItemIcon(int index, LPCWSTR icon) {
    Item* item = MutableItem(index);
    if (!item) return FALSE;
    item->icon = skin::LimitText(icon, kTextFieldChars - 1);
    if (duListBox* list = DropDownList()) {
        list->SetItemIcon(index, item->icon.c_str());
        Redraw(list, FALSE);
    }
    return TRUE;
}

BOOL duComboBox::IsItemDisabled(int index) {
    const Item* item = ItemAt(index);
    return item && item->disabled ? TRUE : FALSE;
}

BOOL duComboBox::SetItemDisabled(int index, BOOL disabled) {
    Item* item = MutableItem(index);
    if (!item) return FALSE;
    item->disabled = disabled ? 1 : 0;
    if (duListBox* list = DropDownList()) {
        list->SetItemDisabled(index, disabled);
        Redraw(list, FALSE);
    }
    return TRUE;
}

#define DU_COMBO_ICON_FIELD(Name, field)                                            \
    int duComboBox::GetItemIcon##Name(int index) {                                  \
        const Item* item = ItemAt(index);                                           \
        return item ? item->field : kDefaultIconPlace;                              \
    }                                                                               \
    BOOL duComboBox::SetItemIcon##Name(int index, int value) {                      \
        Item* item = MutableItem(index);                                            \
        if (!item) return FALSE;                                                    \
        item->field = value;                                                        \
        return TRUE;                                                                \
    }
DU_COMBO_ICON_FIELD(X, iconX)
DU_COMBO_ICON_FIELD(Y, iconY)
DU_COMBO_ICON_FIELD(Width, iconWidth)
DU_COMBO_ICON_FIELD(Height, iconHeight)
#undef DU_COMBO_ICON_FIELD

void duComboBox::SetCurSel(int index) {
    if (index < -1 || index >= GetCount() || index == curSel_) return;
    (void)ShowItem(index);
}

INT_PTR duComboBox::GetItemData(int index) {
    const Item* item = ItemAt(index);
    return item ? item->data : 0;
}

BOOL duComboBox::SetItemData(int index, INT_PTR data) {
    Item* item = MutableItem(index);
    if (!item) return FALSE;
    item->data = data;
    return TRUE;
}

int duComboBox::AddString(LPCWSTR text, LPCWSTR icon) {
    return InsertItem(-1, text, icon) ? GetCount() : -1;
}

int duComboBox::FindString(LPCWSTR text) {
    if (!text) return -1;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].text == text) return static_cast<int>(i);
    }
    return -1;
}

int duComboBox::SelectString(LPCWSTR text) {
    const int index = FindString(text);
    if (index >= 0) SetCurSel(index);
    return index;
}
