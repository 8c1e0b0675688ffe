// The skin's script: DirectUI.js run in the system's JScript engine, with the library's objects
// visible to it under fixed names and its functions called by name (plugin events, CallScript).
#pragma once

#include <windows.h>
#include <activscp.h>
#include <dispex.h>

#include <map>
#include <string>

#include <win32/Owners.h>

// The engine's site: answers the engine's questions about the named items. The names map to library
// objects that the map does not own; the site lives in its ScriptEngine, which closes the engine
// before the site goes, so the reference count only counts.
class duJScriptSite : public IActiveScriptSite {
public:
    // Names of this length or longer are refused.
    static constexpr size_t kMaxNameChars = 1024;

    duJScriptSite() = default;
    duJScriptSite(const duJScriptSite&) = delete;
    duJScriptSite& operator=(const duJScriptSite&) = delete;

    // Records `name` for `object`; false for an empty or too long name or a null object.
    bool AddItem(LPCWSTR name, IUnknown* object);
    void Clear() { items_.clear(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refCount_; }
    ULONG STDMETHODCALLTYPE Release() override { return refCount_ > 0 ? --refCount_ : 0; }

    HRESULT STDMETHODCALLTYPE GetLCID(LCID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) override;
    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR* version) override;
    // The script's own life and errors are none of the host's business: a failing script function
    // leaves the skin working as if it had no such function.
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnEnterScript() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLeaveScript() override { return S_OK; }

private:
    ULONG refCount_ = 0;
    std::map<std::wstring, IUnknown*> items_;
};

// One running script (one per skin). Every engine failure is a result: the last HRESULT is kept and
// nothing is written anywhere.
class ScriptEngine {
public:
    ScriptEngine() = default;
    ~ScriptEngine() { Close(); }
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // The text that runs for a skin file: the file's characters after its 2-byte order mark (up to
    // the first zero character), then a call of the collector.
    static std::wstring ScriptText(const BYTE* file, size_t size);

    // Creates the engine and runs `text`; false (and the engine shut down) when any step fails or
    // the script's global object has no "CollectGarbage".
    [[nodiscard]] bool Run(const std::wstring& text);
    // Makes `object` visible to the script under `name`, its members global; false without an engine
    // or for a name the site refuses.
    [[nodiscard]] bool AddNamedItem(IDispatch* object, LPCWSTR name);
    // Calls the script function `name` with `count` positional arguments (the last one first), then
    // collects garbage; true when both succeeded.
    [[nodiscard]] bool Call(LPCWSTR name, int count, VARIANT* args);

    bool Runs() const { return static_cast<bool>(script_); }
    HRESULT LastResult() const { return lastResult_; }

private:
    // Releases the script objects and the parser, disconnects and closes the engine, forgets the
    // named items.
    void Close();
    // The member id of "CollectGarbage" in the script's global object, or DISPID_UNKNOWN.
    DISPID FindCollector();

    HRESULT lastResult_ = S_OK;
    DISPID collectorId_ = DISPID_UNKNOWN;
    duJScriptSite site_;
    win32::com_ptr<IActiveScript> engine_;
    win32::com_ptr<IActiveScriptParse> parser_;
    win32::com_ptr<IDispatch> script_;
    win32::com_ptr<IDispatchEx> scriptEx_;
};
