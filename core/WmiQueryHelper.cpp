/*
 * Runs WQL queries against the root\cimv2 namespace and returns one property of each result as
 * text. The constructor goes through COM initialisation, security, locator and connection in that
 * order, and a stage runs only when those before it succeeded. ExecQuery needs the connected
 * services pointer and passes each result to ProcessWbemClassObject, which gets its text by way of
 * WmiVariantToText. Copies share the two COM interfaces through reference counts, while
 * CoInitialize is undone only by the object that called it.
 */
#include <lumora/QnOSHelper.h>

#include <windows.h>
#include <wbemidl.h>

#include <cwchar>

#include <win32/Owners.h>

#include "WmiInternal.h"

namespace {

// The WMI administrative locator, {CB8555CC-9128-11D1-AD9B-00C04FD8FDFF}.
const CLSID kWbemAdministrativeLocator = {0xCB8555CC, 0x9128, 0x11D1, {0xAD, 0x9B, 0x00, 0xC0, 0x4F, 0xD8, 0xFD, 0xFF}};

// A BSTR for one call.
win32::unique_bstr MakeBstr(const std::wstring& text) {
    // A BSTR stores its length in front of the characters, so a plain wide string pointer cannot
    // stand in for one.
    return win32::unique_bstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

}  // namespace

WmiQueryHelper::WmiQueryHelper() {
    DataInit();
    // A thread already in another apartment can use COM as it is; only our own initialisation is undone.
    const HRESULT init = CoInitialize(nullptr);
    comInitialized = SUCCEEDED(init);
    // The three steps below return false unless comValid is set, so the flag needs this first
    // value before they run.
    SetComValid(comInitialized || init == RPC_E_CHANGED_MODE);
    // The && chain keeps the order: security comes before the first interface is created, and the
    // connection needs the locator.
    SetComValid(SetComSecurity() && CreateComInstance() && ConnectComServer());
}

WmiQueryHelper::WmiQueryHelper(const WmiQueryHelper& other)
    : comValid(other.comValid), locator(other.locator), services(other.services), comInitialized(false) {
    // Each object releases its pointers in its destructor, so the copy takes references of its
    // own. comInitialized starts false because the copy has made no CoInitialize call to undo.
    if (locator) locator->AddRef();
    if (services) services->AddRef();
}

WmiQueryHelper& WmiQueryHelper::operator=(const WmiQueryHelper& other) {
    if (this == &other) return *this;
    if (other.locator) other.locator->AddRef();
    if (other.services) other.services->AddRef();
    DataUnInit();
    // comInitialized is not copied: it records this object's own CoInitialize, which its
    // destructor still has to balance.
    comValid = other.comValid;
    locator = other.locator;
    services = other.services;
    return *this;
}

WmiQueryHelper::~WmiQueryHelper() {
    // The interfaces go first, because CoUninitialize may unload the libraries that hold their
    // code.
    DataUnInit();
    if (comInitialized) CoUninitialize();
}

void WmiQueryHelper::DataInit() {
    comValid = false;
    locator = nullptr;
    services = nullptr;
    comInitialized = false;
}

void WmiQueryHelper::DataUnInit() {
    if (services) services->Release();
    if (locator) locator->Release();
    // With both pointers null a second call releases nothing.
    services = nullptr;
    locator = nullptr;
}

bool WmiQueryHelper::SetComSecurity() {
    if (!comValid) return false;
    const HRESULT hr = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT,
                                            RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
    // Security set earlier in the process (by the host or an earlier query) is fine as it is.
    return SUCCEEDED(hr) || hr == RPC_E_TOO_LATE;
}

bool WmiQueryHelper::CreateComInstance() {
    if (!comValid) return false;
    return SUCCEEDED(CoCreateInstance(kWbemAdministrativeLocator, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                      IID_IWbemLocator, reinterpret_cast<void**>(&locator)));
}

bool WmiQueryHelper::ConnectComServer() {
    if (!comValid || !locator) return false;
    const win32::unique_bstr ns = MakeBstr(L"root\\cimv2");
    // Null user and password mean the current user's own security context.
    return SUCCEEDED(locator->ConnectServer(ns.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services));
}

bool WmiQueryHelper::ExecQuery(const std::wstring& query, const std::wstring& property,
                               std::vector<std::wstring>& out) {
    // Cleared before any check, so a false return never leaves the results of an earlier query.
    // True says that the enumeration was started; out may still be empty.
    out.clear();
    if (!comValid || !services) return false;
    const win32::unique_bstr language = MakeBstr(L"WQL");
    const win32::unique_bstr text = MakeBstr(query);
    win32::com_ptr<IEnumWbemClassObject> results;
    if (FAILED(services->ExecQuery(language.get(), text.get(), WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, results.put())) ||
        !results.get())
        return false;
    // Reset needs an enumerator that can go back, so WBEM_FLAG_FORWARD_ONLY must not be added to
    // the query flags.
    if (FAILED(results->Reset())) return false;
    // One text for all results: a result whose property has a type without a text form repeats the
    // text of the result before it.
    std::wstring value;
    for (;;) {
        win32::com_ptr<IWbemClassObject> object;
        ULONG count = 0;
        // Waits until the next object is ready. The end of the results is WBEM_S_FALSE, which is a
        // success code too, so a SUCCEEDED test would not stop the loop here.
        if (results->Next(WBEM_INFINITE, 1, object.put(), &count) != WBEM_S_NO_ERROR || count == 0) break;
        ProcessWbemClassObject(object.get(), property, value, out);
    }
    return true;
}

void WmiQueryHelper::ProcessWbemClassObject(IWbemClassObject* object, const std::wstring& property, std::wstring& text,
                                            std::vector<std::wstring>& out) {
    VARIANT value;
    VariantInit(&value);
    // A result whose property cannot be read adds no entry, so positions in out need not match
    // positions in the result set.
    if (SUCCEEDED(object->Get(property.c_str(), 0, &value, nullptr, nullptr))) {
        VariantToString(value, text);
        out.push_back(text);
    }
    // Frees the string or array that Get put into the variant; text already has its own copy.
    // VariantInit above makes this valid after a failed Get as well.
    VariantClear(&value);
}

void WmiQueryHelper::VariantToString(const tagVARIANT& value, std::wstring& text) {
    lumora::WmiVariantToText(value, text);
}

void lumora::WmiVariantToText(const VARIANT& value, std::wstring& text) {
    switch (value.vt) {
        case VT_I4:
            text = std::to_wstring(value.lVal);
            return;
        case VT_UI1:
            text = std::to_wstring(value.bVal);
            return;
        case VT_UI4:
            // Taken as signed, like VT_I4: 4294967295 gives "-1".
            text = std::to_wstring(static_cast<int>(value.ulVal));
            return;
        case VT_BSTR:
            // A null BSTR counts as an empty string by convention. The stored length is used, so a
            // null character inside the text does not cut it.
            text = value.bstrVal ? std::wstring(value.bstrVal, SysStringLen(value.bstrVal)) : L"";
            return;
        case VT_BOOL:
            // VARIANT_TRUE is -1, not 1.
            text = value.boolVal == VARIANT_TRUE ? L"TRUE" : L"FALSE";
            return;
        case VT_ARRAY | VT_I4: {
            SAFEARRAY* array = value.parray;
            LONG lower = 0, upper = -1;
            if (!array || FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)))
                return;
            std::wstring joined;
            // Both bounds are inclusive and lower need not be 0. An empty array has upper = lower
            // - 1, so the loop is skipped and text becomes empty.
            for (LONG i = lower; i <= upper; ++i) {
                LONG element = 0;
                // Joined without a separator: 1, 20 and 3 give "1203". An element that cannot be
                // read is left out.
                if (SUCCEEDED(SafeArrayGetElement(array, &i, &element))) joined += std::to_wstring(element);
            }
            text = joined;
            return;
        }
        case VT_ARRAY | VT_BSTR: {
            SAFEARRAY* array = value.parray;
            LONG lower = 0, upper = -1;
            if (!array || FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)))
                return;
            // Unlike the integer case, an empty array of texts leaves text unchanged.
            if (upper < lower) return;
            win32::unique_bstr first;
            // SafeArrayGetElement hands out a copy of the string, which the caller must free;
            // first does that.
            if (SUCCEEDED(SafeArrayGetElement(array, &lower, first.put())))
                text = first ? std::wstring(first.get(), SysStringLen(first.get())) : L"";
            return;
        }
        default:
            return;  // other types (null included) leave the text as it was
    }
}
