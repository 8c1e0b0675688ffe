// For tests: loads the Flash stand-in DLL (it lies beside the test program), registers it under the
// Flash control's program id and reaches its test functions. Registration works in a fresh Wine
// prefix: the keys go to HKEY_CLASSES_ROOT, where the program id is found.
#pragma once

#include <windows.h>

#include <string>

#include "FlashStandIn.h"

namespace standin {

class Server {
public:
    Server() : module_(LoadLibraryW(L"flash_standin.dll")) {}
    ~Server() {
        // The DLL stays loaded: COM may still hold its class object.
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool Loaded() const { return module_ != nullptr; }
    bool Register() { return Call<HRESULT(WINAPI*)()>("DllRegisterServer", E_FAIL) == S_OK; }
    void Unregister() { Call<HRESULT(WINAPI*)()>("DllUnregisterServer", E_FAIL); }

    std::wstring Log() {
        const wchar_t* text = Call<StandInLogFn>("StandInLog", static_cast<const wchar_t*>(nullptr));
        return text ? text : L"";
    }
    void ClearLog() { Run<StandInClearLogFn>("StandInClearLog"); }
    // What the player answers to a state request; null: no answer.
    void SetState(const wchar_t* state) { Run<StandInSetStateFn>("StandInSetState", state); }
    int Fire(DISPID id, VARIANT* args, int count) { return Call<StandInFireFn>("StandInFire", 0, id, args, count); }
    // Fires FlashCall with one text argument.
    int FireCall(const std::wstring& request) {
        VARIANT arg;
        VariantInit(&arg);
        arg.vt = VT_BSTR;
        arg.bstrVal = SysAllocStringLen(request.data(), static_cast<UINT>(request.size()));
        const int reached = Fire(kFlashCallEvent, &arg, 1);
        VariantClear(&arg);
        return reached;
    }
    int LiveObjects() { return Call<StandInCountFn>("StandInLiveObjects", -1); }
    int LiveSinks() { return Call<StandInCountFn>("StandInLiveSinks", -1); }
    void Hold(bool hold) { Run<StandInHoldFn>("StandInHold", hold ? TRUE : FALSE); }

private:
    template <class Fn, class Result, class... Args>
    Result Call(const char* name, Result fallback, Args... args) {
        auto fn = module_ ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
        return fn ? fn(args...) : fallback;
    }
    template <class Fn, class... Args>
    void Run(const char* name, Args... args) {
        auto fn = module_ ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
        if (fn) fn(args...);
    }

    HMODULE module_;
};

}  // namespace standin
