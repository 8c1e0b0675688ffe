// TesselUI: skinned windows built from windowless controls.
//
// This is the whole interface a host compiles against: the exported C functions, the notification
// message and its codes, and the objects those functions hand out. The virtual operations of
// duObject, duPlugin and duWindowManager are called directly by hosts, so their order below is the
// binary interface of the library and never changes: row i of each table is vtable slot i, laid out
// as Microsoft's compiler lays out the same declarations (one slot for the deleting destructor, no
// overloads that could be regrouped).
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <objidl.h>

#ifdef TESSELUI_BUILDING
#define TESSELUI_API extern "C"
#else
#define TESSELUI_API extern "C" __declspec(dllimport)
#endif
// Exports use the C calling convention on both targets; member functions use the compiler's default
// (thiscall on 32-bit x86), COM operations stdcall.
#define TESSELUI_CALL __cdecl

class duPlugin;
class duWindowManager;
class duResManager;

// Sent to the attached window: WPARAM is the duPlugin* the event is about, LPARAM a DUNOTIFY* valid
// only during the call. The window procedure's result goes back to the control that notified.
constexpr UINT WM_DIRECTUI_NOTIFY = 0x0588;

// On 32-bit Windows three 32-bit fields, as every host of the library reads them. On 64-bit Windows
// the two parameters are pointer-sized, so that a notification about an object (a list item, a tree
// node, a link's text) carries the whole pointer; numbers read the same on both.
struct DUNOTIFY {
    UINT code;
    INT_PTR param1;
    INT_PTR param2;
};
static_assert(sizeof(void*) == 8 || sizeof(DUNOTIFY) == 12, "32-bit hosts read three 32-bit fields");

enum : UINT {
    DUM_SHOWCONTROL = 2,
    DUM_MOUSEIN = 3,
    DUM_MOUSELEAVE = 4,
    DUM_MOUSELDOWN = 5,
    DUM_MOUSELUP = 6,
    DUM_MOUSERDOWN = 7,
    DUM_MOUSERUP = 8,
    DUM_MOUSEHOVER = 9,
    DUM_MOUSEDBCLICK = 10,
    DUM_KILLFOCUS = 11,
    DUM_SETFOCUS = 12,
    DUM_BTNCLICK = 13,
    DUM_BTNDBCLICK = 14,
    DUM_CKCLICK = 15,
    DUM_COMBOSELCHANGE = 16,
    DUM_IMPEXPAND = 17,
    DUM_LBSELCHANGED = 18,
    DUM_LBHOVER = 19,
    DUM_LBRBUTTONDOWN = 20,
    DUM_LBLBUTTONDBCLICK = 21,
    DUM_LBEXSELCHANGED = 22,
    DUM_LBEXDBCLICK = 23,
    DUM_LBEXHOVER = 24,
    DUM_LBEXCONTENTMENU = 25,
    DUM_MENUPOPUP = 26,
    DUM_RADIOCLICK = 27,
    DUM_VSCROLL = 28,
    DUM_HSCROLL = 29,
    DUM_TBBSELECTED = 30,
    DUM_SLIDERCHANGED = 32,
    DUM_LKCLICK = 33,
    DUM_GIFCLICK = 34,
    DUM_SPINCHANGE = 35,
    DUM_SPLITTERMOVED = 36,
    DUM_SCROLLCONTAINERSIZE = 37,
    DUM_EDITCHANGE = 38,
    DUM_XMLSTATICHREFCLICK = 39,
    DUM_TREEITEMCLICK = 40,
    DUM_TREEITEMDBCLICK = 41,
    DUM_TREEITEMRBTNCLICK = 42,
    DUM_TREEITEMHOVER = 43,
    DUM_PAGECHANGED = 44,
    DUM_HEADERSORT = 45,
    DUM_HEADERCKCLICK = 46,
    DUM_TREELISTITEMCHECKED = 47,
    DUM_MENUITEMINIT = 48,
    DUM_MENUCLICK = 49,
    DUM_MENUSIZE = 50,
    DUM_MENUINIT = 51,
    DUM_REMOTECTRLSCROLL = 52,
};

// Raw draw-state bits of a plugin (duPlugin::SetState) and of style items.
enum : UINT {
    DU_STATE_NORMAL = 0x0001,
    DU_STATE_OVER = 0x0002,
    DU_STATE_PRESS = 0x0004,
    DU_STATE_FOCUS = 0x0008,
    DU_STATE_DISABLE = 0x0010,
    DU_STATE_CHECKED = 0x0100,
    DU_STATE_CHECKEDOVER = 0x0400,
    DU_STATE_CHECKEDPRESS = 0x0800,
    DU_STATE_CHECKEDFOCUS = 0x1000,
    DU_STATE_CHECKEDDISABLE = 0x2000,
};

// {6F76069F-2BD3-4653-BF40-451A2461D0B0}: answered by every library object's QueryInterface.
constexpr GUID IID_IDirectUIObject = {0x6f76069f, 0x2bd3, 0x4653, {0xbf, 0x40, 0x45, 0x1a, 0x24, 0x61, 0xd0, 0xb0}};

// Base of every library object: an automation object with a reference count. Release never
// destroys; objects are destroyed by the library through DeleteThis.
class duObject : public IDispatch {
public:
    // The deleting destructor's slot: destroys the object and frees it when bit 0 of flags is set.
    virtual void* DeleteThis(unsigned int flags) = 0;
    virtual LPCWSTR GetClassName() = 0;

protected:
    ~duObject() = default;
};

// One windowless control of a skinned window.
class duPlugin : public duObject {
public:
    virtual LPCWSTR GetType() = 0;
    virtual LPCWSTR GetName() = 0;
    virtual LPCWSTR GetStyle() = 0;
    virtual int GetTextLength() = 0;
    virtual LPCWSTR GetText() = 0;
    virtual LPCWSTR GetCursor() = 0;
    virtual BOOL IsVisible() = 0;
    virtual BOOL IsFocus() = 0;
    virtual BOOL IsDisable() = 0;
    virtual BOOL IsCached() = 0;
    virtual BOOL IsOpaque() = 0;
    virtual HWND GetHwnd() = 0;
    // Effective draw state: the raw state adjusted for focus and disabled.
    virtual UINT GetState() = 0;
    virtual int GetZorder() = 0;
    virtual void GetRect(LPRECT rect) = 0;
    virtual int GetPosTop() = 0;
    virtual int GetPosLeft() = 0;
    virtual int GetPosRight() = 0;
    virtual int GetPosBottom() = 0;
    virtual int GetPosHorzAnchor() = 0;
    virtual int GetPosVertAnchor() = 0;
    virtual int GetPosWidth() = 0;
    virtual int GetPosHeight() = 0;
    virtual int GetAlpha() = 0;
    virtual duPlugin* GetParent() = 0;
    virtual duPlugin* GetFirstChild() = 0;
    virtual duPlugin* GetLastChild() = 0;
    virtual duPlugin* GetPreSibling() = 0;
    virtual duPlugin* GetNextSibling() = 0;
    // A value no other operation uses.
    virtual int GetSpare() = 0;
    virtual HRGN GetRgn() = 0;

    virtual void SetName(LPCWSTR name) = 0;
    virtual void SetStyle(LPCWSTR style) = 0;
    virtual void SetText(LPCWSTR text) = 0;
    virtual void SetCursor(LPCWSTR cursor) = 0;
    // Raw flag setters: Plugin_SetVisible and Plugin_SetDisable do the whole job.
    virtual void SetVisible(BOOL visible) = 0;
    virtual void SetFocus(BOOL focus) = 0;
    virtual void SetDisable(BOOL disable) = 0;
    virtual void SetCached(BOOL cached) = 0;
    virtual void SetOpaque(BOOL opaque) = 0;
    virtual void SetHwnd(HWND hwnd) = 0;
    virtual void SetState(UINT state) = 0;
    virtual void SetZorder(int zorder) = 0;
    virtual void SetRect(const RECT* rect) = 0;
    virtual void SetPosTop(int value) = 0;
    virtual void SetPosLeft(int value) = 0;
    virtual void SetPosRight(int value) = 0;
    virtual void SetPosBottom(int value) = 0;
    virtual void SetPosHorzAnchor(int value) = 0;
    virtual void SetPosVertAnchor(int value) = 0;
    virtual void SetPosWidth(int value) = 0;
    virtual void SetPosHeight(int value) = 0;
    virtual void SetAlpha(int alpha) = 0;
    // Raw links: Plugin_SetParent keeps the tree consistent.
    virtual void SetParent(duPlugin* plugin) = 0;
    virtual void SetFirstChild(duPlugin* plugin) = 0;
    virtual void SetLastChild(duPlugin* plugin) = 0;
    virtual void SetPreSibling(duPlugin* plugin) = 0;
    virtual void SetNextSibling(duPlugin* plugin) = 0;
    virtual void SetSpare(int value) = 0;
    // Takes ownership of the region; the previous one is deleted.
    virtual void SetRgn(HRGN rgn) = 0;

    // Recomputes the rectangle from the layout attributes, then the children's.
    virtual void Resize(const RECT* parentRect) = 0;
    // Any plugin of the same window with that name.
    virtual duPlugin* GetPluginByName(LPCWSTR name) = 0;

    virtual void OnMouseIn(POINT pt) = 0;
    virtual void OnMouseLeave(POINT pt) = 0;
    virtual void OnMouseLDown(POINT pt) = 0;
    virtual void OnMouseLUp(POINT pt) = 0;
    virtual void OnMouseRDown(POINT pt) = 0;
    virtual void OnMouseRUp(POINT pt) = 0;
    virtual void OnMouseHover(POINT pt) = 0;
    virtual void OnMouseMove(POINT pt) = 0;
    virtual void OnMouseDbClick(POINT pt) = 0;
    virtual void OnMouseWheel(UINT keyFlags, int delta, POINT pt) = 0;
    virtual void OnCaptureChanged(duPlugin* capturing) = 0;
    virtual int OnKillFocus(duPlugin* newFocus) = 0;
    virtual int OnSetFocus(duPlugin* oldFocus) = 0;
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags) = 0;
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags) = 0;
    virtual void OnTimer(UINT timerId) = 0;
    virtual void OnChildShow(duPlugin* child, BOOL visible) = 0;
    virtual void OnChildResize(duPlugin* child) = 0;
    virtual void OnRedraw() = 0;
    virtual void OnVScroll(int code, int position) = 0;
    virtual void OnHScroll(int code, int position) = 0;
    virtual LRESULT OnHookMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual BOOL OnSetCursor() = 0;
    virtual void OnChildDelete(duPlugin* plugin) = 0;
    // Binds the control's own attributes.
    virtual void OnCreate() = 0;
    // The plugin has joined a live window: names registered, z-order list built.
    virtual void OnInit() = 0;
    // Paints the plugin with its top-left corner at the origin, clipped to its visible part.
    virtual void DrawObject(HDC hdc) = 0;

protected:
    ~duPlugin() = default;
};

// windows.h makes GetRValue and friends macros; the manager's operations of the same names are
// declared without them (call them as (style->GetRValue)(color) where the macros are in force).
#pragma push_macro("GetRValue")
#pragma push_macro("GetGValue")
#pragma push_macro("GetBValue")
#undef GetRValue
#undef GetGValue
#undef GetBValue

// One loaded skin: the style handle of the exported functions.
class duWindowManager : public duObject {
public:
    // Builds the plugin tree of the skin window `name` inside `hwnd`; 1 on success.
    virtual BOOL Attach(HWND hwnd, LPCWSTR name) = 0;
    virtual LPCWSTR GetSkinPath() = 0;
    virtual duResManager* GetResManager() = 0;
    virtual int Reserved(int, int, int) = 0;
    // Calls a function of the skin's script; arguments in reverse order, as automation expects.
    virtual BOOL CallScript(LPCWSTR function, int count, VARIANT* args) = 0;
    virtual int GetWindowCount() = 0;
    virtual HWND GetWindowByIndex(int index) = 0;
    // The whole content of a skin file in a movable global memory block, with a stream over it;
    // FALSE when the file does not exist. Release both with CloseFile.
    virtual BOOL OpenFile(LPCWSTR name, HGLOBAL* block, IStream** stream) = 0;
    virtual void CloseFile(HGLOBAL block, IStream* stream) = 0;
    // Operations offered to the skin's script.
    virtual void OutputDebug(LPCWSTR text) = 0;
    virtual BOOL ShowWindow(LPCWSTR windowName, int command) = 0;
    virtual BOOL CloseWindow(LPCWSTR windowName) = 0;
    virtual void Quit(int exitCode) = 0;
    virtual BOOL SetWindowPos(LPCWSTR windowName, int x, int y, int width, int height) = 0;
    virtual int GetRValue(COLORREF color) = 0;
    virtual int GetGValue(COLORREF color) = 0;
    virtual int GetBValue(COLORREF color) = 0;
    // Replaces the skin's document, resources and script with those of another folder or the same
    // archive; 0 changes nothing.
    virtual BOOL ChangeSkin(LPCWSTR path) = 0;
    virtual BOOL RedrawPlugin(duPlugin* plugin) = 0;

protected:
    ~duWindowManager() = default;
};

#pragma pop_macro("GetBValue")
#pragma pop_macro("GetGValue")
#pragma pop_macro("GetRValue")

TESSELUI_API duWindowManager* TESSELUI_CALL LoadStyleA(LPCSTR path);
TESSELUI_API duWindowManager* TESSELUI_CALL LoadStyleW(LPCWSTR path);
TESSELUI_API duWindowManager* TESSELUI_CALL LoadStyleZipA(LPCSTR zipPath, LPCSTR password);
TESSELUI_API duWindowManager* TESSELUI_CALL LoadStyleZipW(LPCWSTR zipPath, LPCSTR password);
TESSELUI_API duWindowManager* TESSELUI_CALL LoadResourceStyleZipW(LPCWSTR zipPath, LPCWSTR unused, LPCSTR password);
// The archive must stay valid for the style's lifetime. Returns a style even when the archive does
// not hold a usable skin (its Attach then fails); null only for bad arguments.
TESSELUI_API duWindowManager* TESSELUI_CALL LoadStyleZipMemory(const void* archive, int size);
TESSELUI_API BOOL TESSELUI_CALL ReleaseStyle(duWindowManager* style);
TESSELUI_API BOOL TESSELUI_CALL WindowManager_Attach(duWindowManager* style, HWND hwnd, LPCWSTR name);

TESSELUI_API duPlugin* TESSELUI_CALL GetPluginByName(HWND hwnd, LPCWSTR name);
TESSELUI_API duPlugin* TESSELUI_CALL GetFocusPlugin(HWND hwnd);
TESSELUI_API void TESSELUI_CALL SetFocusPlugin(HWND hwnd, duPlugin* plugin);
TESSELUI_API int TESSELUI_CALL SetMaxTipWidth(HWND hwnd, int width);
TESSELUI_API BOOL TESSELUI_CALL MatchString(LPCWSTR pattern, LPCWSTR text);
TESSELUI_API void TESSELUI_CALL DrawByStyle(duPlugin* plugin, LPCWSTR style, HDC hdc, const RECT* rect, UINT state,
                                            LPCWSTR text, int alpha);

TESSELUI_API duPlugin* TESSELUI_CALL Plugin_SetParent(duPlugin* plugin, duPlugin* newParent, LPCWSTR afterName);
TESSELUI_API BOOL TESSELUI_CALL Plugin_IsValid(duPlugin* plugin);
TESSELUI_API BOOL TESSELUI_CALL Plugin_IsVisible(duPlugin* plugin);
TESSELUI_API BOOL TESSELUI_CALL Plugin_GetVisibleRect(duPlugin* plugin, LPRECT rect);
TESSELUI_API BOOL TESSELUI_CALL Plugin_Redraw(duPlugin* plugin, BOOL reset);
TESSELUI_API void TESSELUI_CALL Plugin_GetRect(duPlugin* plugin, LPRECT rect);
TESSELUI_API void TESSELUI_CALL Plugin_SetVisible(duPlugin* plugin, BOOL visible);
TESSELUI_API void TESSELUI_CALL Plugin_Resize(duPlugin* plugin, const RECT* parentRect);
TESSELUI_API int TESSELUI_CALL Plugin_Delete(duPlugin* plugin);
TESSELUI_API duPlugin* TESSELUI_CALL Plugin_Clone(duPlugin* plugin, duPlugin* parent, duPlugin* after, int index);
TESSELUI_API BOOL TESSELUI_CALL Plugin_SetDisable(duPlugin* plugin, BOOL disable);
TESSELUI_API ULONGLONG TESSELUI_CALL Plugin_GetParam64(duPlugin* plugin);
TESSELUI_API void TESSELUI_CALL Plugin_SetParam64(duPlugin* plugin, ULONGLONG value);
TESSELUI_API int TESSELUI_CALL Plugin_SetTabOrder(duPlugin* plugin, int order);
TESSELUI_API int TESSELUI_CALL Plugin_GetTabOrder(duPlugin* plugin);
// Shows the popup menu `menuName` of skin window `windowName` at screen point (x, y) and returns when
// it has closed: 1 after a menu was shown, 0 when it could not be.
TESSELUI_API int TESSELUI_CALL Plugin_TrackPopupMenu(HWND owner, duWindowManager* style, LPCWSTR windowName,
                                                     LPCWSTR menuName, int x, int y, UINT flags);
TESSELUI_API int TESSELUI_CALL Plugin_EndMenu();
