// The popup menus live with the controls, which the core never includes: the controls fill this
// small table when they register their classes, and the exports and the loaders call through it.
// Without it (a core used alone) no menu can be shown.
#pragma once

#include "duObjectImpl.h"

class duWindowManager;

struct PopupMenuHooks {
    // Registers the popup window class (called by every loader; repeated calls are harmless).
    void (*registerWindowClass)();
    // Plugin_TrackPopupMenu and Plugin_EndMenu.
    int (*track)(HWND owner, duWindowManager* manager, LPCWSTR windowName, LPCWSTR menuName, int x, int y,
                 UINT flags);
    int (*end)();
};

namespace menupopup {

// The table in use (null until the controls set theirs). Not owned: the controls' table is static.
inline const PopupMenuHooks*& CurrentHooks() {
    static const PopupMenuHooks* hooks = nullptr;
    return hooks;
}
inline void SetHooks(const PopupMenuHooks* hooks) {
    CurrentHooks() = hooks;
}

}  // namespace menupopup
