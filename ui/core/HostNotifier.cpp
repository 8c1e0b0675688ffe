#include "HostNotifier.h"

#include <cwchar>

#include "AttachedWindows.h"
#include "LibraryServices.h"
#include "PluginTable.h"
#include "WindowSkin.h"
#include "duPluginBase.h"

namespace {

constexpr UINT kFirstScriptCode = DUM_SHOWCONTROL;
constexpr ScriptArg E = ScriptArg::kEmpty;
constexpr ScriptArg I = ScriptArg::kInt;
constexpr ScriptArg D = ScriptArg::kObject;

// Codes 2 to 52 in order: the script event name and the kinds of param1 and param2.
// clang-format off
const ScriptEvent kScriptEvents[] = {
    {L"ShowControl", I, E},      {L"MouseIn", I, I},          {L"MouseLeave", E, E},
    {L"MouseLDown", I, I},       {L"MouseLUp", I, I},         {L"MouseRDown", I, I},
    {L"MouseRUp", I, I},         {L"MouseHOver", I, I},       {L"MouseDBClick", I, I},
    {L"KillFocus", D, E},        {L"SetFocus", D, E},         {L"BtnClick", E, E},
    {L"BtnDbClick", E, E},       {L"CkClick", I, E},          {L"ComboSelChange", I, E},
    {L"ImpExpand", I, E},        {L"LbSelChanged", I, I},     {L"LbHover", I, I},
    {L"LbRButtonDown", I, I},    {L"LbLButtonDbClick", I, I}, {L"LbExSelChanged", D, D},
    {L"LbExDbClick", D, E},      {L"LbExHover", D, E},        {L"LbExContentMenu", D, E},
    {L"MenuPopup", D, E},        {L"RadioClick", I, E},       {L"VScroll", I, I},
    {L"HScroll", I, I},          {L"TbbSelected", I, E},      {nullptr, E, E},
    {L"SliderChanged", I, I},    {L"LkClick", E, E},          {L"GifClick", E, E},
    {L"SpinChange", I, E},       {L"SplitterMoved", E, E},    {L"ScrollContainerSize", I, I},
    {L"EditChange", E, E},       {L"XmlStaticHrefClick", E, E}, {L"TreeItemClick", I, I},
    {L"TreeItemDBClick", I, E},  {L"TreeItemRBtnClick", I, I}, {L"TreeItemHover", I, I},
    {L"PageChanged", I, I},      {L"HeaderSort", I, I},       {L"HeaderCkClick", I, E},
    {L"TreeListItemChecked", I, I}, {L"MenuItemInit", E, E},  {L"MenuClick", E, E},
    {L"MenuSize", E, E},         {L"MenuInit", E, E},         {nullptr, E, E},
};
// clang-format on

// An object parameter is a plugin of the same window: it is handed to the script only when it names
// one of the window's live plugins. The registry is asked by address, so any other value is never
// read; a plugin of the window out of its layers (a list's parked row) counts as well.
IDispatch* PluginParameter(const PluginHost& host, INT_PTR value) {
    auto* plugin = reinterpret_cast<duPlugin*>(value);
    if (!plugin || !IsValidPlugin(plugin) || AsPluginBase(plugin)->Host() != &host) return nullptr;
    return plugin;
}

VARIANT ScriptValue(const PluginHost& host, ScriptArg kind, INT_PTR value) {
    VARIANT out;
    VariantInit(&out);
    if (kind == ScriptArg::kInt) {
        out.vt = VT_I4;
        out.lVal = static_cast<LONG>(value);
    } else if (kind == ScriptArg::kObject) {
        out.vt = VT_DISPATCH;
        out.pdispVal = PluginParameter(host, value);
    }
    return out;
}

}  // namespace

const ScriptEvent* ScriptEventOf(UINT code) {
    const UINT index = code - kFirstScriptCode;
    if (code < kFirstScriptCode || index >= sizeof kScriptEvents / sizeof kScriptEvents[0]) return nullptr;
    return kScriptEvents[index].name ? &kScriptEvents[index] : nullptr;
}

HostNotifier::HostNotifier(HWND hwnd, PluginHost& host, WindowSkin& skin, PluginTable& plugins)
    : hwnd_(hwnd), host_(host), skin_(skin), plugins_(plugins) {}

void HostNotifier::CallScriptEvent(duPlugin* plugin, UINT code, INT_PTR param1, INT_PTR param2) {
    duPluginBase* root = plugins_.root();
    const ScriptEvent* event = ScriptEventOf(code);
    if (!event || !skin_.ScriptRuns() || !IsValidPlugin(root)) return;
    wchar_t function[1024];
    swprintf(function, 1024, L"%ls_%ls_%ls", root->GetName(), plugin->GetName(), event->name);
    // Automation takes the arguments last first.
    VARIANT args[3];
    VariantInit(&args[2]);
    args[2].vt = VT_DISPATCH;
    args[2].pdispVal = plugin;
    args[1] = ScriptValue(host_, event->first, param1);
    args[0] = ScriptValue(host_, event->second, param2);
    skin_.RunScript(function, 3, args);
}

LRESULT HostNotifier::Send(duPlugin* plugin, UINT code, INT_PTR param1, INT_PTR param2) {
    if (!IsValidPlugin(plugin) || AttachedWindows::Find(plugin->GetHwnd()) != &host_) return 0;
    const HWND hwnd = hwnd_;
    PluginHost* const host = &host_;
    CallScriptEvent(plugin, code, param1, param2);
    // The script may have taken the plugin or the window away.
    if (!IsValidPlugin(plugin) || !AttachedWindows::IsAttached(hwnd, host)) return 0;
    DUNOTIFY notify{code, param1, param2};
    return SendMessageW(hwnd, WM_DIRECTUI_NOTIFY, reinterpret_cast<WPARAM>(plugin), reinterpret_cast<LPARAM>(&notify));
}
