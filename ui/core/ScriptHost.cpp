/*
 * Hosts one JScript program and lets the library call its functions by name. Run builds the engine
 * link by link and ends by looking up the garbage collector's member id, which Call uses after
 * each successful script function. Named items travel the other way: AddNamedItem records the
 * object in the site, and the engine fetches it back through GetItemInfo. Items can be added only
 * once Run has created an engine, and Close, which Run also begins with, forgets them all.
 */
#include "ScriptHost.h"

#include <cwchar>
#include <vector>

#include "Automation.h"

namespace {

constexpr wchar_t kCollector[] = L"CollectGarbage";
// The leading line break ends the script's last line first; a file ending in a "//" comment would
// otherwise swallow the call.
constexpr wchar_t kCollectorCall[] = L"\r\nCollectGarbage();\r\n";
// Visible, persistent code with no item of its own.
constexpr DWORD kScriptTextFlags = SCRIPTTEXT_ISVISIBLE | SCRIPTTEXT_ISPERSISTENT;
// Visible, persistent items whose members the script reaches without naming the item.
constexpr DWORD kNamedItemFlags = SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISPERSISTENT | SCRIPTITEM_GLOBALMEMBERS;

}  // namespace

// The bounded count reads at most 1024 characters: a name of 1023 is taken, one of 1024 refused. A
// repeated name replaces the earlier object. No reference is taken, so the object must outlive its
// entry.
bool duJScriptSite::AddItem(LPCWSTR name, IUnknown* object) {
    if (!name || !*name || !object || wcsnlen(name, kMaxNameChars) >= kMaxNameChars) return false;
    items_[name] = object;
    return true;
}

HRESULT duJScriptSite::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, __uuidof(IActiveScriptSite))) {
        *out = static_cast<IActiveScriptSite*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT duJScriptSite::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) {
    if (item) *item = nullptr;
    if (typeInfo) *typeInfo = nullptr;
    // Type information is never handed out: the script asks the objects themselves.
    if (!(mask & SCRIPTINFO_IUNKNOWN) || !item || !name || wcsnlen(name, kMaxNameChars) >= kMaxNameChars)
        return TYPE_E_ELEMENTNOTFOUND;
    const auto found = items_.find(name);
    if (found == items_.end()) return TYPE_E_ELEMENTNOTFOUND;
    // COM hands the caller a reference of its own to release; the map itself holds none.
    found->second->AddRef();
    *item = found->second;
    return S_OK;
}

HRESULT duJScriptSite::GetDocVersionString(BSTR* version) {
    if (version) *version = nullptr;
    return S_OK;
}

// Nine bytes give (9 - 2) / 2 = 3 characters, the odd last byte being dropped. A missing or empty
// file still yields the collector call, so the result is never empty.
std::wstring ScriptEngine::ScriptText(const BYTE* file, size_t size) {
    std::wstring text;
    if (file && size > 2) {
        const size_t chars = (size - 2) / sizeof(wchar_t);
        text.resize(chars);
        memcpy(text.data(), file + 2, chars * sizeof(wchar_t));
        // Cut at the first zero before the call is appended: ParseScriptText takes a
        // null-terminated string and would never reach a call placed behind an embedded zero.
        text.resize(wcsnlen(text.c_str(), chars));
    }
    return text + kCollectorCall;
}

bool ScriptEngine::Run(const std::wstring& text) {
    Close();
    CLSID jscript;
    // The chain stops at the first failing step and leaves that step's code in lastResult_, which
    // Close does not touch. The site must be set before the text is parsed, and the script's
    // top-level code runs on the change to the connected state.
    if (FAILED(lastResult_ = CLSIDFromProgID(L"JScript", &jscript)) ||
        FAILED(lastResult_ = CoCreateInstance(jscript, nullptr, CLSCTX_ALL, __uuidof(IActiveScript), engine_.put_void())) ||
        FAILED(lastResult_ = engine_->SetScriptSite(&site_)) ||
        FAILED(lastResult_ = engine_->QueryInterface(__uuidof(IActiveScriptParse), parser_.put_void())) ||
        FAILED(lastResult_ = parser_->InitNew()) ||
        FAILED(lastResult_ = parser_->ParseScriptText(text.c_str(), nullptr, nullptr, nullptr, 0, 0, kScriptTextFlags,
                                                      nullptr, nullptr)) ||
        FAILED(lastResult_ = engine_->SetScriptState(SCRIPTSTATE_CONNECTED)) ||
        FAILED(lastResult_ = engine_->GetScriptDispatch(nullptr, script_.put())) || !script_ ||
        FAILED(lastResult_ = script_->QueryInterface(__uuidof(IDispatchEx), scriptEx_.put_void()))) {
        Close();
        return false;
    }
    collectorId_ = FindCollector();
    if (collectorId_ == DISPID_UNKNOWN) {
        lastResult_ = DISP_E_UNKNOWNNAME;
        Close();
        return false;
    }
    return true;
}

// Walks the members from DISPID_STARTENUM, each id leading to the next, until the engine answers
// something other than S_OK. A member whose name cannot be read is passed over.
DISPID ScriptEngine::FindCollector() {
    DISPID id = DISPID_STARTENUM;
    while (scriptEx_->GetNextDispID(fdexEnumAll, id, &id) == S_OK) {
        win32::unique_bstr name;
        if (SUCCEEDED(scriptEx_->GetMemberName(id, name.put())) && name && wcscmp(name.get(), kCollector) == 0)
            return id;
    }
    // Some engines leave the collector out of the enumeration although the object has it: ask for
    // it by name.
    win32::unique_bstr wanted(SysAllocString(kCollector));
    if (wanted && SUCCEEDED(lastResult_ = scriptEx_->GetDispID(wanted.get(), fdexNameCaseSensitive, &id))) return id;
    return DISPID_UNKNOWN;
}

bool ScriptEngine::AddNamedItem(IDispatch* object, LPCWSTR name) {
    // The site learns the name first, because the engine may ask for the object while it is still
    // adding the item.
    if (!engine_ || !site_.AddItem(name, object)) return false;
    return SUCCEEDED(lastResult_ = engine_->AddNamedItem(name, kNamedItemFlags));
}

bool ScriptEngine::Call(LPCWSTR name, int count, VARIANT* args) {
    if (!script_ || !name || !*name || count < 0 || (count > 0 && !args)) return false;
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    if (FAILED(lastResult_ = script_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id))) return false;

    // Library objects reach the script through handles that outlive a deleted plugin safely.
    std::vector<VARIANT> scriptArgs(static_cast<size_t>(count));
    // Copied index for index: the caller already supplies the last argument first, as DISPPARAMS
    // wants it.
    for (int i = 0; i < count; ++i) scriptArgs[i] = ScriptSafeArgument(args[i]);
    DISPPARAMS params{scriptArgs.data(), nullptr, static_cast<UINT>(count), 0};
    VARIANT result;
    VariantInit(&result);
    lastResult_ = script_->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                                  nullptr);
    VariantClear(&result);
    // Cleared before the outcome is tested, so a failed call releases its arguments too.
    for (VARIANT& arg : scriptArgs) VariantClear(&arg);
    if (FAILED(lastResult_)) return false;

    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // The script may have been replaced while it ran (a script that changes the skin).
    if (!scriptEx_) return false;
    // The collector's result decides the return value: a function that succeeded still gives false
    // when the collection fails.
    lastResult_ = scriptEx_->InvokeEx(collectorId_, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &none, nullptr, nullptr,
                                      nullptr);
    return SUCCEEDED(lastResult_);
}

// Can be repeated, since every pointer is null after the first pass. The site is emptied last, so
// that an engine still shutting down finds its items.
void ScriptEngine::Close() {
    scriptEx_.reset();
    script_.reset();
    parser_.reset();
    if (engine_) {
        engine_->SetScriptState(SCRIPTSTATE_DISCONNECTED);
        engine_->Close();
        engine_.reset();
    }
    collectorId_ = DISPID_UNKNOWN;
    site_.Clear();
}
