// The exported functions of the library (the loaders, the window queries and the plugin
// operations). Every plugin pointer from outside is checked against the registry of valid plugins.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>
#include <string>
#include <vector>

#include "LibraryServices.h"
#include "PluginHost.h"
#include "PluginTree.h"
#include "PopupMenuHooks.h"
#include "WindowContext.h"
#include "duPluginBase.h"
#include "duWindowManager.h"

namespace {

// What every loader does for the calling thread before it loads: COM for pictures and scripts, the
// common controls for tool tips.
void PrepareThread() {
    CoInitialize(nullptr);
    // COM is set up per thread and so on every call, but the common controls are needed once per
    // process. The flag is set only on success, so a failed attempt is repeated by the next load.
    static bool controlsReady = false;
    if (!controlsReady) {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
        controlsReady = InitCommonControlsEx(&controls) != FALSE;
    }
    // The hook table can still be empty here; then no menu window class is registered and loading
    // goes on.
    if (const PopupMenuHooks* hooks = menupopup::CurrentHooks()) hooks->registerWindowClass();
}

std::wstring FromAnsi(LPCSTR text) {
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // The size counts the terminator, so 1 is an empty text and 0 a failed conversion. Both give
    // an empty result, which the ANSI loaders turn into null.
    if (size <= 1) return {};
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), size);
    out.resize(static_cast<size_t>(size - 1));
    return out;
}

bool IsExistingFile(LPCWSTR path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Gives the implementation pointer for a plugin in the registry, or null. The check comes before
// the conversion, so callers need only test the result for null.
duPluginBase* ValidPlugin(duPlugin* plugin) {
    return IsValidPlugin(plugin) ? AsPluginBase(plugin) : nullptr;
}

}  // namespace

// Loads a style from a folder. On success release() hands the manager to the caller, who gives it
// back through ReleaseStyle; on failure du_ptr keeps it and the caller gets null.
TESSELUI_API duWindowManager* TESSELUI_CALL LoadStyleW(LPCWSTR path) {
    if (!path || !*path) return nullptr;
    PrepareThread();
    du_ptr<duWindowManagerImpl> manager = duWindowManagerImpl::ForFolder();
    if (!manager->Load(path)) return nullptr;
    return manager.release();
}

TESSELUI_API duWindowManager* TESSELUI_CALL LoadStyleA(LPCSTR path) {
    if (!path || !*path) return nullptr;
    const std::wstring wide = FromAnsi(path);
    // Thread preparation is left to the wide loader, so it runs only once for each call.
    return wide.empty() ? nullptr : LoadStyleW(wide.c_str());
}

TESSELUI_API duWindowManager* TESSELUI_CALL LoadStyleZipW(LPCWSTR zipPath, LPCSTR password) {
    // Missing files and directories are refused here, before the thread is prepared or an archive
    // opened.
    if (!zipPath || !*zipPath || !IsExistingFile(zipPath)) return nullptr;
    PrepareThread();
    std::unique_ptr<ZipArchive> archive = ZipArchive::OpenFile(zipPath);
    if (!archive) return nullptr;
    // The archive moves into the manager, so `archive` must not be used after this line. The zip
    // path then also serves as the path to load.
    du_ptr<duWindowManagerImpl> manager = duWindowManagerImpl::ForArchive(std::move(archive), password);
    if (!manager->Load(zipPath)) return nullptr;
    return manager.release();
}

TESSELUI_API duWindowManager* TESSELUI_CALL LoadStyleZipA(LPCSTR zipPath, LPCSTR password) {
    if (!zipPath || !*zipPath) return nullptr;
    const std::wstring wide = FromAnsi(zipPath);
    return wide.empty() ? nullptr : LoadStyleZipW(wide.c_str(), password);
}

// Same as LoadStyleZipW; the middle argument is ignored.
TESSELUI_API duWindowManager* TESSELUI_CALL LoadResourceStyleZipW(LPCWSTR zipPath, LPCWSTR, LPCSTR password) {
    return LoadStyleZipW(zipPath, password);
}

TESSELUI_API duWindowManager* TESSELUI_CALL LoadStyleZipMemory(const void* archive, int size) {
    if (!archive || size <= 0) return nullptr;
    PrepareThread();
    // An archive in memory has no file path, so this fixed text stands in as the base path for
    // both the empty and the loaded style.
    const std::wstring basePath = L"Memory\\";
    std::unique_ptr<ZipArchive> opened = ZipArchive::OpenMemory(archive, static_cast<size_t>(size));
    // Unlike the file loaders, an archive that cannot be opened gives an empty style instead of
    // null, so a non-null result does not prove that the skin was read.
    if (!opened) return duWindowManagerImpl::Empty(basePath).release();
    du_ptr<duWindowManagerImpl> manager = duWindowManagerImpl::ForArchive(std::move(opened), nullptr);
    // A skin that does not load still gives a style: one without document, whose Attach fails.
    manager->Load(basePath);
    return manager.release();
}

TESSELUI_API BOOL TESSELUI_CALL ReleaseStyle(duWindowManager* style) {
    // Liveness is checked before DuDestroy, so a pointer that is not a live style gives FALSE and
    // nothing is destroyed.
    if (!duWindowManagerImpl::IsLive(style)) return FALSE;
    DuDestroy(style);
    return TRUE;
}

TESSELUI_API BOOL TESSELUI_CALL WindowManager_Attach(duWindowManager* style, HWND hwnd, LPCWSTR name) {
    // The order matters: the style is looked up among the live ones before Attach is called
    // through it.
    if (!style || !name || !IsWindow(hwnd) || !duWindowManagerImpl::IsLive(style)) return FALSE;
    return style->Attach(hwnd, name);
}

TESSELUI_API duPlugin* TESSELUI_CALL GetPluginByName(HWND hwnd, LPCWSTR name) {
    duWindowContext* context = duWindowContext::FromWindow(hwnd);
    return context ? context->FindByName(name) : nullptr;
}

TESSELUI_API duPlugin* TESSELUI_CALL GetFocusPlugin(HWND hwnd) {
    duWindowContext* context = duWindowContext::FromWindow(hwnd);
    // The focus is checked against the registry before it is returned, so a plugin that is no
    // longer registered reads as no focus.
    return context && IsValidPlugin(context->focus()) ? context->focus() : nullptr;
}

TESSELUI_API void TESSELUI_CALL SetFocusPlugin(HWND hwnd, duPlugin* plugin) {
    if (duWindowContext* context = duWindowContext::FromWindow(hwnd)) context->SetFocusPlugin(plugin);
}

TESSELUI_API int TESSELUI_CALL SetMaxTipWidth(HWND hwnd, int width) {
    duWindowContext* context = duWindowContext::FromWindow(hwnd);
    // -1 tells the caller that the window has no context.
    return context ? context->SetMaxTipWidth(width) : -1;
}

TESSELUI_API BOOL TESSELUI_CALL Plugin_Redraw(duPlugin* plugin, BOOL reset) {
    // The plugin is checked before anything of it is read: a stale pointer is refused, not read.
    PluginHost* host = AttachedHostOf(plugin);
    // Any nonzero `reset` counts as true. A plugin without an attached host gives FALSE.
    return host && host->Redraw(plugin, reset != FALSE) ? TRUE : FALSE;
}

// Popup menus belong to the menu family of controls, which fills the hook table at start-up.
TESSELUI_API int TESSELUI_CALL Plugin_TrackPopupMenu(HWND owner, duWindowManager* style, LPCWSTR windowName,
                                                     LPCWSTR menuName, int x, int y, UINT flags) {
    const PopupMenuHooks* hooks = menupopup::CurrentHooks();
    // Without a filled hook table the call does nothing and returns 0.
    return hooks ? hooks->track(owner, style, windowName, menuName, x, y, flags) : 0;
}
TESSELUI_API int TESSELUI_CALL Plugin_EndMenu() {
    const PopupMenuHooks* hooks = menupopup::CurrentHooks();
    return hooks ? hooks->end() : 0;
}

// Matches the whole text, with case significant, by working through the pattern one character at a
// time and keeping one row of results. The work grows with pattern length times text length,
// however many wildcards there are. For "a*" and "abc" the row goes from 1000 to 0100 after 'a'
// and to 0111 after '*'; the last entry is 1, so the result is TRUE.
TESSELUI_API BOOL TESSELUI_CALL MatchString(LPCWSTR pattern, LPCWSTR text) {
    if (!pattern || !text) return FALSE;
    // "*" matches any run, "?" one character or none, anything else itself. matched[j] tells whether
    // the pattern read so far matches the first j characters of the text.
    const size_t length = wcslen(text);
    // The extra entry stands for the empty start of the text.
    std::vector<char> matched(length + 1, 0), next(length + 1, 0);
    // An empty pattern matches only an empty text, so just entry 0 starts as true.
    matched[0] = 1;
    for (const wchar_t* p = pattern; *p; ++p) {
        // `j` must rise, because '*' reads next[j - 1] from the row being filled to extend its
        // run. Each entry is written, so values left over from the swap do no harm. With '?', "a?"
        // matches "a" and "ab" but not "abc".
        for (size_t j = 0; j <= length; ++j) {
            const bool skip = matched[j] != 0;               // the wildcard takes nothing
            const bool take = j > 0 && matched[j - 1] != 0;  // it takes text[j - 1]
            if (*p == L'*')
                next[j] = skip || (j > 0 && next[j - 1] != 0);
            else if (*p == L'?')
                next[j] = skip || take;
            else
                next[j] = take && text[j - 1] == *p;
        }
        matched.swap(next);
    }
    return matched[length] ? TRUE : FALSE;
}

TESSELUI_API duPlugin* TESSELUI_CALL Plugin_SetParent(duPlugin* plugin, duPlugin* newParent, LPCWSTR afterName) {
    return SetPluginParent(plugin, newParent, afterName);
}

TESSELUI_API BOOL TESSELUI_CALL Plugin_IsValid(duPlugin* plugin) {
    return IsValidPlugin(plugin) ? TRUE : FALSE;
}

TESSELUI_API BOOL TESSELUI_CALL Plugin_IsVisible(duPlugin* plugin) {
    // A plugin that is itself shown still gives FALSE when an ancestor is hidden.
    return IsValidPlugin(plugin) && IsShownWithAncestors(plugin) ? TRUE : FALSE;
}

TESSELUI_API BOOL TESSELUI_CALL Plugin_GetVisibleRect(duPlugin* plugin, LPRECT rect) {
    // On failure `rect` is left untouched, unlike in Plugin_GetRect.
    if (!rect || !IsValidPlugin(plugin)) return FALSE;
    *rect = VisibleRectOf(plugin);
    return TRUE;
}

TESSELUI_API void TESSELUI_CALL Plugin_GetRect(duPlugin* plugin, LPRECT rect) {
    // There is no return value to report an invalid plugin, so the rectangle is cleared first and
    // stays all zero in that case.
    if (!rect) return;
    *rect = RECT{};
    if (IsValidPlugin(plugin)) plugin->GetRect(rect);
}

TESSELUI_API void TESSELUI_CALL Plugin_SetVisible(duPlugin* plugin, BOOL visible) {
    SetPluginVisible(plugin, visible);
}

TESSELUI_API void TESSELUI_CALL Plugin_Resize(duPlugin* plugin, const RECT* parentRect) {
    // A plugin without an attached host is left as it is.
    if (PluginHost* host = AttachedHostOf(plugin)) host->Relayout(plugin, parentRect);
}

TESSELUI_API int TESSELUI_CALL Plugin_Delete(duPlugin* plugin) {
    if (duWindowContext* context = duWindowContext::OfPlugin(plugin)) context->DeletePlugin(plugin);
    // The result is 0 whether or not a plugin was deleted, so it tells the caller nothing.
    return 0;
}

TESSELUI_API duPlugin* TESSELUI_CALL Plugin_Clone(duPlugin* plugin, duPlugin* parent, duPlugin* after, int index) {
    // The context comes from the new parent, not from the plugin being copied, so a parent without
    // a context gives null.
    duWindowContext* context = duWindowContext::OfPlugin(parent);
    return context ? context->ClonePlugin(plugin, parent, after, index) : nullptr;
}

TESSELUI_API BOOL TESSELUI_CALL Plugin_SetDisable(duPlugin* plugin, BOOL disable) {
    return SetPluginDisable(plugin, disable);
}

TESSELUI_API ULONGLONG TESSELUI_CALL Plugin_GetParam64(duPlugin* plugin) {
    duPluginBase* valid = ValidPlugin(plugin);
    // 0 can be a stored value or mean an invalid plugin; Plugin_IsValid tells them apart.
    return valid ? valid->Param64() : 0;
}

TESSELUI_API void TESSELUI_CALL Plugin_SetParam64(duPlugin* plugin, ULONGLONG value) {
    if (duPluginBase* valid = ValidPlugin(plugin)) valid->SetParam64(value);
}

TESSELUI_API int TESSELUI_CALL Plugin_SetTabOrder(duPlugin* plugin, int order) {
    duPluginBase* valid = ValidPlugin(plugin);
    if (!valid) return 0;
    // Negative orders become 0, so -5 is stored as 0. The order is then read back, and the caller
    // sees the value the plugin really holds.
    valid->SetTabOrder(order < 0 ? 0 : order);
    return valid->TabOrder();
}

TESSELUI_API int TESSELUI_CALL Plugin_GetTabOrder(duPlugin* plugin) {
    duPluginBase* valid = ValidPlugin(plugin);
    // An invalid plugin gives the same 0 as a plugin whose order is 0.
    return valid ? valid->TabOrder() : 0;
}
