/*
 * Keeps two scroll bars in step with content shown in another control's window. SetContentSize
 * does the main work: it measures that window, sets up the bars it finds, copies their positions
 * into hPos_ and vPos_ and notifies the host; Resize runs it again with the stored size. Scrolling
 * comes in through OnHScroll and OnVScroll, which share Scrolled to update one position each. The
 * content itself is not moved here: that is left to whoever receives the notification.
 */
#include "controls/duRemoteCtrl.h"

#include <algorithm>

#include "controls/duHwndObj.h"
#include "controls/duScroll.h"
#include "core/Drawing.h"
#include "core/LibraryServices.h"

using namespace controls;

AttributeList duRemoteCtrl::Attributes() {
    static const AttributeDef rows[] = {
        DU_SCROLLBAR_ATTRIBUTES(duRemoteCtrl, bars_, "GetVertScrollBar", "SetVertScrollBar",
                                L"name of the vertical scroll bar (a child of this control)", "GetHorzScrollBar",
                                "SetHorzScrollBar", L"name of the horizontal scroll bar (a child of this control)"),
        DU_ATTRIBUTE(duRemoteCtrl, L"hwndobj", DUPT_STRING, hwndObjName_, "GetHwndObj", "SetHwndObj",
                     L"name of the hwndobj whose window shows the content"),
    };
    return AttributeList(rows);
}

void duRemoteCtrl::OnCreate() {
    BindAttributes(Attributes());
}

void duRemoteCtrl::DrawObject(HDC hdc) {
    DrawPluginDefault(this, hdc);
}

void duRemoteCtrl::Resize(const RECT* parentRect) {
    BaseClass::Resize(parentRect);
    SetContentSize(contentWidth_, contentHeight_);
}

void duRemoteCtrl::SetContentSize(int width, int height) {
    contentWidth_ = std::max(0, width);
    contentHeight_ = std::max(0, height);

    // Stays all zero when no valid window is found, so both bars are then given a page of 0.
    RECT window{};
    if (duPlugin* found = GetPluginByName(hwndObjName_); found && IsValidPlugin(found)) {
        if (auto* hwndObj = dynamic_cast<duHwndObjBase*>(AsPluginBase(found))) {
            HWND hosted = hwndObj->GetAttachedWindow();
            if (hosted && IsWindow(hosted)) GetWindowRect(hosted, &window);
        }
    }

    // One bar: its range is the content, its page the window; the position stays inside the range
    // (never below 0, also when the content is narrower than the window).
    auto update = [this](duScroll* bar, int length, int page, int& field) {
        if (!bar) return;
        bar->SetMaxPos(length);
        bar->SetPage(std::max(0, page));
        // Content of 500 with a page of 200 gives a limit of 300, so a position of 350 is pulled
        // back to 300.
        const int limit = std::max(0, length - bar->GetPage());
        if (bar->GetPos() > limit) bar->SetPos(limit);
        Redraw(bar, FALSE);
        field = bar->GetPos();
    };
    update(bars_.Horz(this), contentWidth_, window.right - window.left, hPos_);
    // The redraw in update may end with this control destroyed, so validity is tested before
    // members are used again.
    if (!IsValidPlugin(this)) return;
    update(bars_.Vert(this), contentHeight_, window.bottom - window.top, vPos_);
    if (!IsValidPlugin(this)) return;
    Notify(this, DUM_REMOTECTRLSCROLL, hPos_, vPos_);
}

void duRemoteCtrl::Scrolled(int& field, int code, int position) {
    int next = field;
    if (!ScrollTarget(code, position, &next)) return;
    // A return to the start resets the position without a notification.
    const bool tell = code != 0 && next != field;
    // Stored before the notification, so a host that asks for the position while handling it gets
    // the new one.
    field = next;
    if (tell) Notify(this, DUM_REMOTECTRLSCROLL, hPos_, vPos_);
}

void duRemoteCtrl::OnVScroll(int code, int position) {
    Scrolled(vPos_, code, position);
}

void duRemoteCtrl::OnHScroll(int code, int position) {
    Scrolled(hPos_, code, position);
}
