#include "Automation.h"

#include <dispex.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <win32/Owners.h>

#include "LibraryServices.h"

namespace {

// Arguments beyond this count are refused (no operation of the library takes more).
constexpr UINT kMaxArguments = 15;

// {0B6E3D52-8C57-4E0B-9B0E-3C9F5C5A7D21}: answered only by script handles, so that a handle coming
// back from the script is known for what it is.
constexpr GUID IID_IScriptHandle = {0x0b6e3d52, 0x8c57, 0x4e0b, {0x9b, 0x0e, 0x3c, 0x9f, 0x5c, 0x5a, 0x7d, 0x21}};

// What a script may hold instead of a plugin: a reference-counted stand-in that forwards to the
// plugin while it lives. The plugin's deletion cuts the link, so a script that kept the handle gets
// an error instead of a call into freed memory. One handle per plugin, so the script sees the same
// object for the same plugin.
class ScriptHandle final : public IDispatch {
public:
    explicit ScriptHandle(duPlugin* plugin) : plugin_(plugin) {}

    duPlugin* plugin() const { return plugin_; }
    void Forget() { plugin_ = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IScriptHandle)) {
            AddRef();
            *out = static_cast<IDispatch*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refCount_; }
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_INVALIDARG;
        *count = plugin_ ? 1 : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** out) override {
        if (!plugin_) return RPC_E_DISCONNECTED;
        return plugin_->GetTypeInfo(index, locale, out);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        if (!plugin_) return RPC_E_DISCONNECTED;
        return plugin_->GetIDsOfNames(riid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* argError) override {
        if (!plugin_ || !IsValidPlugin(plugin_)) return RPC_E_DISCONNECTED;
        ITypeInfo* info = nullptr;
        if (FAILED(plugin_->GetTypeInfo(0, LOCALE_SYSTEM_DEFAULT, &info)) || !info) return DISP_E_MEMBERNOTFOUND;
        win32::com_ptr<ITypeInfo> owned;
        owned.attach(info);
        return InvokeLibraryObject(plugin_, info, member, flags, params, result, exception, argError, true);
    }

private:
    ~ScriptHandle() = default;

    ULONG refCount_ = 0;
    duPlugin* plugin_;
};

std::map<const duPlugin*, ScriptHandle*>& Handles() {
    static std::map<const duPlugin*, ScriptHandle*> handles;
    return handles;
}

ULONG ScriptHandle::Release() {
    const ULONG count = --refCount_;
    if (count == 0) {
        if (plugin_) Handles().erase(plugin_);
        delete this;
    }
    return count;
}

// The handle of a live plugin, with one reference for the caller.
IDispatch* HandleOf(duPlugin* plugin) {
    ScriptHandle*& handle = Handles()[plugin];
    if (!handle) handle = new ScriptHandle(plugin);
    handle->AddRef();
    return handle;
}

// How a declared type travels through a virtual call.
enum class Kind {
    kVoid,
    kInt,       // 32-bit signed
    kUnsigned,  // 32-bit unsigned
    kBool,      // 32-bit boolean, VARIANT_BOOL to the caller
    kFloat,
    kPointerSized,  // handles and pointer-sized numbers
    kText,          // wide string
    kObject,        // a library object (a plugin) or another automation object
    kUnsupported,
};

Kind KindOfVarType(VARTYPE vt) {
    switch (vt) {
        case VT_EMPTY:
        case VT_VOID:
            return Kind::kVoid;
        case VT_I1:
        case VT_I2:
        case VT_I4:
        case VT_INT:
        case VT_HRESULT:
        case VT_ERROR:
            return Kind::kInt;
        case VT_UI1:
        case VT_UI2:
        case VT_UI4:
        case VT_UINT:
            return Kind::kUnsigned;
        case VT_BOOL:
            return Kind::kBool;
        case VT_R4:
            return Kind::kFloat;
        case VT_I8:
        case VT_UI8:
        case VT_INT_PTR:
        case VT_UINT_PTR:
            return sizeof(void*) == 8 || vt == VT_INT_PTR || vt == VT_UINT_PTR ? Kind::kPointerSized
                                                                                  : Kind::kUnsupported;
        case VT_LPWSTR:
        case VT_BSTR:
            return Kind::kText;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            return Kind::kObject;
        default:
            return Kind::kUnsupported;
    }
}

// The kind of a type description, following aliases and pointers to interfaces.
Kind KindOf(ITypeInfo* info, const TYPEDESC& desc, int depth = 0) {
    if (depth > 8) return Kind::kUnsupported;
    if (desc.vt == VT_PTR && desc.lptdesc) {
        const TYPEDESC& target = *desc.lptdesc;
        if (target.vt == VT_DISPATCH || target.vt == VT_UNKNOWN) return Kind::kObject;
        if (target.vt == VT_USERDEFINED) {
            // A pointer to one of the library's interfaces is an object.
            win32::com_ptr<ITypeInfo> ref;
            TYPEATTR* attr = nullptr;
            Kind kind = Kind::kUnsupported;
            if (SUCCEEDED(info->GetRefTypeInfo(target.hreftype, ref.put())) && ref &&
                SUCCEEDED(ref->GetTypeAttr(&attr)) && attr) {
                if (attr->typekind == TKIND_INTERFACE || attr->typekind == TKIND_DISPATCH) kind = Kind::kObject;
                ref->ReleaseTypeAttr(attr);
            }
            return kind;
        }
        if (target.vt == VT_UI2) return Kind::kText;  // a plain WCHAR*
        return Kind::kUnsupported;
    }
    if (desc.vt == VT_USERDEFINED) {
        win32::com_ptr<ITypeInfo> ref;
        TYPEATTR* attr = nullptr;
        Kind kind = Kind::kUnsupported;
        if (SUCCEEDED(info->GetRefTypeInfo(desc.hreftype, ref.put())) && ref && SUCCEEDED(ref->GetTypeAttr(&attr)) &&
            attr) {
            if (attr->typekind == TKIND_ALIAS) kind = KindOf(ref.get(), attr->tdescAlias, depth + 1);
            ref->ReleaseTypeAttr(attr);
        }
        return kind;
    }
    return KindOfVarType(desc.vt);
}

// What a member id stands for, read once from its function description.
struct Operation {
    bool callable = false;  // false for restricted slots (lifetime, events, drawing)
    SHORT vtableOffset = 0;  // bytes from the start of the table
    Kind result = Kind::kVoid;
    std::vector<Kind> params;
};

// Looks the member up in the type information and its base interfaces.
bool ReadOperation(ITypeInfo* info, DISPID member, Operation* out, int depth = 0) {
    if (!info || depth > 16) return false;
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr)) || !attr) return false;
    const WORD functions = attr->cFuncs;
    const WORD bases = attr->cImplTypes;
    info->ReleaseTypeAttr(attr);
    for (UINT i = 0; i < functions; ++i) {
        FUNCDESC* desc = nullptr;
        if (FAILED(info->GetFuncDesc(i, &desc)) || !desc) continue;
        if (desc->memid == member) {
            out->callable = !(desc->wFuncFlags & (FUNCFLAG_FRESTRICTED | FUNCFLAG_FHIDDEN)) &&
                            desc->funckind == FUNC_PUREVIRTUAL;
            out->vtableOffset = desc->oVft;
            out->result = KindOf(info, desc->elemdescFunc.tdesc);
            for (SHORT p = 0; p < desc->cParams; ++p) out->params.push_back(KindOf(info, desc->lprgelemdescParam[p].tdesc));
            info->ReleaseFuncDesc(desc);
            return true;
        }
        info->ReleaseFuncDesc(desc);
    }
    if (bases == 0) return false;
    HREFTYPE baseRef = 0;
    win32::com_ptr<ITypeInfo> base;
    if (FAILED(info->GetRefTypeOfImplType(0, &baseRef)) || FAILED(info->GetRefTypeInfo(baseRef, base.put())))
        return false;
    return ReadOperation(base.get(), member, out, depth + 1);
}

// The operations of each type information by member id, filled on first use.
const Operation* FindOperation(ITypeInfo* info, DISPID member) {
    static std::map<std::pair<ITypeInfo*, DISPID>, std::unique_ptr<Operation>> cache;
    auto& slot = cache[{info, member}];
    if (!slot) {
        auto operation = std::make_unique<Operation>();
        if (!ReadOperation(info, member, operation.get())) return nullptr;
        slot = std::move(operation);
    }
    return slot.get();
}

// One argument as the virtual operation takes it, and what keeps it alive during the call.
struct Argument {
    VARIANT value;  // VT_I4, VT_R4 or the pointer-sized integer type
    win32::unique_bstr text;  // a converted text owned for the call
};

#ifdef _WIN64
constexpr VARTYPE kPointerVarType = VT_I8;
#else
constexpr VARTYPE kPointerVarType = VT_I4;
#endif

void SetPointerSized(VARIANT* value, INT_PTR number) {
    VariantInit(value);
    value->vt = kPointerVarType;
#ifdef _WIN64
    value->llVal = number;
#else
    value->lVal = number;
#endif
}

INT_PTR PointerSizedOf(const VARIANT& value) {
#ifdef _WIN64
    return static_cast<INT_PTR>(value.llVal);
#else
    return static_cast<INT_PTR>(value.lVal);
#endif
}

bool IsMissing(const VARIANT& arg) {
    return arg.vt == VT_EMPTY || arg.vt == VT_NULL;
}

// Coerces `arg` to the declared kind; DISP_E_TYPEMISMATCH (or the conversion's error) when it cannot
// be, and for an object argument that is not a live library object.
HRESULT Coerce(const VARIANT& source, Kind kind, Argument* out) {
    VARIANT arg;
    VariantInit(&arg);
    // Arguments passed by reference (a script's variables can come so) are read through.
    if (FAILED(VariantCopyInd(&arg, const_cast<VARIANT*>(&source)))) return DISP_E_TYPEMISMATCH;
    VARIANT converted;
    VariantInit(&converted);
    HRESULT hr = S_OK;
    switch (kind) {
        case Kind::kInt:
        case Kind::kUnsigned:
        case Kind::kBool:
        case Kind::kFloat: {
            const VARTYPE wanted = kind == Kind::kInt        ? VT_I4
                                   : kind == Kind::kUnsigned ? VT_UI4
                                   : kind == Kind::kBool     ? VT_BOOL
                                                             : VT_R4;
            hr = VariantChangeType(&converted, &arg, 0, wanted);
            // A negative number for an unsigned parameter keeps its bits (colours written as -1).
            if (FAILED(hr) && kind == Kind::kUnsigned) hr = VariantChangeType(&converted, &arg, 0, VT_I4);
            if (FAILED(hr)) break;
            VariantInit(&out->value);
            if (kind == Kind::kBool) {
                out->value.vt = VT_I4;
                out->value.lVal = converted.boolVal ? 1 : 0;
            } else if (kind == Kind::kFloat) {
                out->value.vt = VT_R4;
                out->value.fltVal = converted.fltVal;
            } else {
                out->value.vt = VT_I4;
                out->value.lVal = converted.lVal;
            }
            break;
        }
        case Kind::kPointerSized:
            hr = VariantChangeType(&converted, &arg, 0, kPointerVarType);
            if (SUCCEEDED(hr)) SetPointerSized(&out->value, PointerSizedOf(converted));
            break;
        case Kind::kText:
            if (IsMissing(arg)) {
                SetPointerSized(&out->value, 0);
            } else if (arg.vt == VT_BSTR) {
                // The caller's own text is passed as it is (it outlives the call).
                SetPointerSized(&out->value, reinterpret_cast<INT_PTR>(source.vt == VT_BSTR ? source.bstrVal
                                                                                            : arg.bstrVal));
                if (source.vt != VT_BSTR) out->text.reset(arg.bstrVal), arg.vt = VT_EMPTY;
            } else if (SUCCEEDED(hr = VariantChangeType(&converted, &arg, 0, VT_BSTR))) {
                out->text.reset(converted.bstrVal);
                converted.vt = VT_EMPTY;
                SetPointerSized(&out->value, reinterpret_cast<INT_PTR>(out->text.get()));
            }
            break;
        case Kind::kObject: {
            if (IsMissing(arg) || ((arg.vt == VT_DISPATCH || arg.vt == VT_UNKNOWN) && !arg.punkVal)) {
                SetPointerSized(&out->value, 0);
                break;
            }
            IDispatch* object = nullptr;
            if (arg.vt == VT_DISPATCH) {
                object = arg.pdispVal;
            } else if (arg.vt == VT_UNKNOWN) {
                hr = VariantChangeType(&converted, &arg, 0, VT_DISPATCH);
                if (SUCCEEDED(hr)) object = converted.pdispVal;
            }
            duObject* live = object ? LiveLibraryObject(object) : nullptr;
            if (!live) {
                hr = DISP_E_TYPEMISMATCH;
                break;
            }
            SetPointerSized(&out->value, reinterpret_cast<INT_PTR>(live));
            break;
        }
        default:
            hr = DISP_E_TYPEMISMATCH;
            break;
    }
    VariantClear(&converted);
    VariantClear(&arg);
    return FAILED(hr) ? hr : S_OK;
}

#ifdef _WIN64

VARTYPE CallVarType(Kind kind) {
    switch (kind) {
        case Kind::kVoid:
            return VT_EMPTY;
        case Kind::kInt:
        case Kind::kUnsigned:
        case Kind::kBool:
            return VT_I4;
        case Kind::kFloat:
            return VT_R4;
        default:
            return kPointerVarType;
    }
}

// On x86_64 member functions use the one calling convention of the platform, which the system's
// DispCallFunc speaks (floats in their registers included).
HRESULT CallVirtual(duObject* self, SHORT offset, Kind result, std::vector<Argument>& args, VARIANT* returned) {
    std::vector<VARTYPE> types;
    std::vector<VARIANT*> values;
    for (Argument& arg : args) {
        types.push_back(arg.value.vt);
        values.push_back(&arg.value);
    }
    return DispCallFunc(self, static_cast<ULONG_PTR>(offset), CC_STDCALL, CallVarType(result),
                        static_cast<UINT>(args.size()), types.data(), values.data(), returned);
}

#else

// On 32-bit x86 member functions take `this` in ECX (thiscall), which DispCallFunc does not speak:
// the call is made here with every argument as its 32-bit value (a float as its bits, as the
// callee reads it from the stack).
using Word = std::uint32_t;

template <class R, std::size_t... I>
R CallThis(void* function, void* self, const Word* words, std::index_sequence<I...>) {
    using Fn = R(__attribute__((thiscall)) *)(void*, decltype((void)I, Word{})...);
    return reinterpret_cast<Fn>(function)(self, words[I]...);
}

template <class R, std::size_t N>
R CallFixed(void* function, void* self, const Word* words) {
    return CallThis<R>(function, self, words, std::make_index_sequence<N>());
}

template <class R, std::size_t... N>
R CallWithCount(std::size_t count, void* function, void* self, const Word* words, std::index_sequence<N...>) {
    using Caller = R (*)(void*, void*, const Word*);
    static constexpr Caller callers[] = {&CallFixed<R, N>...};
    return callers[count](function, self, words);
}

HRESULT CallVirtual(duObject* self, SHORT offset, Kind result, std::vector<Argument>& args, VARIANT* returned) {
    Word words[kMaxArguments + 1] = {};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const VARIANT& value = args[i].value;
        if (value.vt == VT_R4) {
            memcpy(&words[i], &value.fltVal, sizeof(Word));
        } else {
            words[i] = static_cast<Word>(value.lVal);
        }
    }
    void* function = (*reinterpret_cast<void***>(self))[offset / sizeof(void*)];
    const auto all = std::make_index_sequence<kMaxArguments + 1>();
    VariantInit(returned);
    switch (result) {
        case Kind::kVoid:
            CallWithCount<void>(args.size(), function, self, words, all);
            break;
        case Kind::kFloat:
            returned->vt = VT_R4;
            returned->fltVal = CallWithCount<float>(args.size(), function, self, words, all);
            break;
        default:
            returned->vt = VT_I4;
            returned->lVal = static_cast<LONG>(CallWithCount<Word>(args.size(), function, self, words, all));
            break;
    }
    return S_OK;
}

#endif

// The operation's result as the caller sees it.
void SetResult(Kind kind, const VARIANT& returned, VARIANT* result, bool forScript) {
    VariantInit(result);
    switch (kind) {
        case Kind::kVoid:
            break;
        case Kind::kBool:
            result->vt = VT_BOOL;
            result->boolVal = returned.lVal ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case Kind::kInt:
            result->vt = VT_I4;
            result->lVal = returned.lVal;
            break;
        case Kind::kUnsigned:
            result->vt = VT_UI4;
            result->ulVal = static_cast<ULONG>(returned.lVal);
            break;
        case Kind::kFloat:
            result->vt = VT_R4;
            result->fltVal = returned.fltVal;
            break;
        case Kind::kText: {
            const auto* text = reinterpret_cast<const wchar_t*>(PointerSizedOf(returned));
            if (text) {
                result->vt = VT_BSTR;
                result->bstrVal = SysAllocString(text);
            } else {
                result->vt = VT_NULL;
            }
            break;
        }
        case Kind::kObject: {
            auto* object = reinterpret_cast<IDispatch*>(PointerSizedOf(returned));
            if (!object) {
                result->vt = VT_NULL;
                break;
            }
            auto* plugin = static_cast<duPlugin*>(static_cast<duObject*>(object));
            result->vt = VT_DISPATCH;
            if (forScript && IsValidPlugin(plugin)) {
                result->pdispVal = HandleOf(plugin);
            } else {
                object->AddRef();
                result->pdispVal = object;
            }
            break;
        }
        default:
            // Pointer-sized values keep their width.
            SetPointerSized(result, PointerSizedOf(returned));
            break;
    }
}

}  // namespace

HRESULT InvokeLibraryObject(duObject* self, ITypeInfo* typeInfo, DISPID member, WORD flags, DISPPARAMS* params,
                            VARIANT* result, EXCEPINFO*, UINT* argError, bool forScript) {
    if (!self || !typeInfo) return DISP_E_MEMBERNOTFOUND;
    const Operation* operation = FindOperation(typeInfo, member);
    if (!operation || !operation->callable) return DISP_E_MEMBERNOTFOUND;
    if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;

    static DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!params) params = &none;
    // Named arguments are not taken, except the script engine's own "this".
    UINT named = 0;
    for (UINT i = 0; i < params->cNamedArgs; ++i) {
        if (!params->rgdispidNamedArgs || params->rgdispidNamedArgs[i] != DISPID_THIS) return DISP_E_NONAMEDARGS;
        ++named;
    }
    if (params->cArgs < named || (params->cArgs > 0 && !params->rgvarg)) return E_INVALIDARG;
    const UINT count = params->cArgs - named;
    if (count != operation->params.size() || count > kMaxArguments) return DISP_E_BADPARAMCOUNT;

    // Positional arguments come last first, after the named ones.
    std::vector<Argument> args(count);
    for (UINT i = 0; i < count; ++i) {
        const UINT position = named + (count - 1 - i);
        const HRESULT hr = Coerce(params->rgvarg[position], operation->params[i], &args[i]);
        if (FAILED(hr)) {
            if (argError) *argError = position;
            return hr;
        }
    }

    VARIANT returned;
    VariantInit(&returned);
    const HRESULT hr = CallVirtual(self, operation->vtableOffset, operation->result, args, &returned);
    if (FAILED(hr)) return hr;
    if (result) SetResult(operation->result, returned, result, forScript);
    return S_OK;
}

duObject* LiveLibraryObject(IDispatch* object) {
    if (!object) return nullptr;
    // A plugin itself: the registry knows it (compared by address, nothing is called on it).
    auto* asPlugin = static_cast<duPlugin*>(static_cast<duObject*>(object));
    if (IsValidPlugin(asPlugin)) return asPlugin;
    // Anything else is asked whether it is a script handle. Only a live object can answer: the
    // registry check above keeps deleted plugins from being asked.
    ScriptHandle* handle = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_IScriptHandle, reinterpret_cast<void**>(&handle))) && handle) {
        duPlugin* plugin = handle->plugin();
        handle->Release();
        return IsValidPlugin(plugin) ? plugin : nullptr;
    }
    return nullptr;
}

VARIANT ScriptSafeArgument(const VARIANT& arg) {
    VARIANT copy;
    VariantInit(&copy);
    if (arg.vt == VT_DISPATCH && arg.pdispVal) {
        auto* plugin = static_cast<duPlugin*>(static_cast<duObject*>(arg.pdispVal));
        if (IsValidPlugin(plugin)) {
            copy.vt = VT_DISPATCH;
            copy.pdispVal = HandleOf(plugin);
            return copy;
        }
    }
    if (FAILED(VariantCopy(&copy, const_cast<VARIANT*>(&arg)))) VariantInit(&copy);
    return copy;
}

void ForgetScriptHandle(const duPlugin* plugin) {
    auto& handles = Handles();
    const auto found = handles.find(plugin);
    if (found == handles.end()) return;
    found->second->Forget();
    handles.erase(found);
}
