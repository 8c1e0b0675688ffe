/*
 * Answers the COM calls a hosted control makes to its site and turns the control's events into
 * text for a listener. The site and the sink are separate objects that share no state. For
 * readable events LoadNames has to run before they arrive: it picks a source of type information
 * and LoadFrom fills the name table from it. Invoke then looks the id up with NameOf, formats the
 * arguments with ArgumentText and hands both to the listener.
 */
#include "controls/FlashSite.h"

#include <oleauto.h>

#include <win32/Owners.h>

namespace flash {

// ---- ControlContainer

HRESULT ControlContainer::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Both bases derive from IUnknown, so identity queries must go through the same one each time.
    // The casts matter because the two bases lie at different addresses within the object.
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
        *out = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
        *out = static_cast<IOleInPlaceSite*>(this);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG ControlContainer::AddRef() {
    return ++refs_;
}

ULONG ControlContainer::Release() {
    // The count is kept in a local because refs_ is gone once the object has deleted itself.
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
}

HRESULT ControlContainer::GetContainer(IOleContainer** container) {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT ControlContainer::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = window_;
    return S_OK;
}

// ---- EventSink

HRESULT EventSink::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    // The event interface is answered with the IDispatch pointer, which is valid only while its
    // events arrive through Invoke.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == events_) {
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG EventSink::AddRef() {
    return ++refs_;
}

ULONG EventSink::Release() {
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
}

EventSink::EventsKind EventSink::LoadNames(IUnknown* control) {
    if (!control) return EventsKind::kUnknown;
    // A reload starts empty, so names from an earlier control cannot mix in; a null control leaves
    // the table as it was.
    names_.clear();
    // The object's own type information, when it has some, may be the class's; else its class
    // information.
    win32::com_ptr<IDispatch> dispatch;
    control->QueryInterface(IID_IDispatch, dispatch.put_void());
    UINT count = 0;
    if (dispatch && SUCCEEDED(dispatch->GetTypeInfoCount(&count)) && count > 0) {
        win32::com_ptr<ITypeInfo> own;
        if (SUCCEEDED(dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, own.put())) && own) {
            const EventsKind kind = LoadFrom(own.get());
            // Type information that describes an interface rather than a class gives kUnknown, and
            // the search goes on to IProvideClassInfo. kOther is a final answer and stops here.
            if (kind != EventsKind::kUnknown) return kind;
        }
    }
    win32::com_ptr<IProvideClassInfo> provider;
    control->QueryInterface(IID_IProvideClassInfo, provider.put_void());
    win32::com_ptr<ITypeInfo> classInfo;
    if (provider && SUCCEEDED(provider->GetClassInfo(classInfo.put())) && classInfo) return LoadFrom(classInfo.get());
    return EventsKind::kUnknown;
}

EventSink::EventsKind EventSink::LoadFrom(ITypeInfo* classInfo) {
    TYPEATTR* classAttr = nullptr;
    if (FAILED(classInfo->GetTypeAttr(&classAttr)) || !classAttr) return EventsKind::kUnknown;
    // The needed values are copied out first, since the attributes may not be read after
    // ReleaseTypeAttr.
    const bool isClass = classAttr->typekind == TKIND_COCLASS;
    const UINT interfaces = isClass ? classAttr->cImplTypes : 0;
    classInfo->ReleaseTypeAttr(classAttr);
    if (!isClass) return EventsKind::kUnknown;
    for (UINT i = 0; i < interfaces; ++i) {
        HREFTYPE ref = 0;
        win32::com_ptr<ITypeInfo> info;
        if (FAILED(classInfo->GetRefTypeOfImplType(i, &ref)) || FAILED(classInfo->GetRefTypeInfo(ref, info.put())) ||
            !info)
            continue;
        TYPEATTR* attr = nullptr;
        if (FAILED(info->GetTypeAttr(&attr)) || !attr) continue;
        const bool match = attr->guid == events_;
        // A dual interface can be described as an ordinary one carrying the dual flag, so the kind
        // alone does not decide.
        const bool dispatch = attr->typekind == TKIND_DISPATCH || (attr->wTypeFlags & TYPEFLAG_FDUAL) != 0;
        const UINT functions = attr->cFuncs;
        info->ReleaseTypeAttr(attr);
        if (!match) continue;
        if (!dispatch) return EventsKind::kOther;
        for (UINT f = 0; f < functions; ++f) {
            FUNCDESC* desc = nullptr;
            // A function that cannot be read is skipped; its event is then reported by number.
            if (FAILED(info->GetFuncDesc(f, &desc)) || !desc) continue;
            const MEMBERID id = desc->memid;
            info->ReleaseFuncDesc(desc);
            BSTR name = nullptr;
            UINT got = 0;
            // Room for one name fetches just the function's own, without its parameters. The table
            // keeps a copy, so the BSTR can be freed afterwards.
            if (SUCCEEDED(info->GetNames(id, &name, 1, &got)) && got == 1 && name) names_[id] = name;
            win32::unique_bstr owner(name);
        }
        return EventsKind::kDispatch;
    }
    // The class does not list the interface among its own (e.g. IPropertyNotifySink).
    return EventsKind::kOther;
}

std::wstring EventSink::NameOf(DISPID id) const {
    // For example, id -609 without an entry becomes "-609".
    const auto found = names_.find(id);
    return found != names_.end() ? found->second : std::to_wstring(id);
}

std::wstring EventSink::ArgumentText(const DISPPARAMS* params) {
    std::wstring text;
    if (!params || !params->rgvarg) return text;
    // Automation stores arguments last first, so an event called with (1, "a") gives "a"1.
    for (UINT i = 0; i < params->cArgs; ++i) {
        const VARIANT& arg = params->rgvarg[i];
        const VARTYPE type = V_VT(&arg);
        if (type == VT_BSTR) {
            text += L'"';
            // The stored length is used so that embedded null characters survive; a null BSTR
            // counts as an empty text.
            if (V_BSTR(&arg)) text.append(V_BSTR(&arg), SysStringLen(V_BSTR(&arg)));
            text += L'"';
        } else if (type == VT_EMPTY) {
            text += L"<EMPTY>";
        } else if (type == VT_NULL) {
            text += L"<NULL>";
        } else {
            VARIANT converted;
            VariantInit(&converted);
            // Converting into a separate variant leaves the caller's argument unchanged. An
            // integer 5 gives 5; a value of type 13 that cannot be converted gives <Unknown:13>.
            if (SUCCEEDED(VariantChangeType(&converted, const_cast<VARIANT*>(&arg), 0, VT_BSTR)) &&
                V_VT(&converted) == VT_BSTR) {
                if (V_BSTR(&converted)) text.append(V_BSTR(&converted), SysStringLen(V_BSTR(&converted)));
            } else {
                text += L"<Unknown:" + std::to_wstring(type) + L">";
            }
            VariantClear(&converted);
        }
    }
    return text;
}

HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
    if (listener_) {
        // The listener may detach this sink while it handles the event: hold a reference meanwhile.
        win32::com_ptr<EventSink> self(this);
        listener_->OnFlashEvent(NameOf(id), ArgumentText(params));
    }
    return E_NOTIMPL;
}

}  // namespace flash
