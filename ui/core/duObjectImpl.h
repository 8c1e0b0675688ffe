// The automation and lifetime part that every library object shares.
#pragma once

#include <memory>

#include <tesselui/TesselUI.h>
#include <win32/Owners.h>

#include "Automation.h"

// Implements the duObject operations on top of an interface class (duObject, duPlugin,
// duWindowManager). The reference count only counts: objects are destroyed by their owner through
// DeleteThis, never by Release.
template <class Interface>
class duObjectImpl : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, IID_IDirectUIObject) || (typeInfo_ && IsEqualIID(riid, TypeInfoIid()))) {
            *out = static_cast<IDispatch*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refCount_; }
    ULONG STDMETHODCALLTYPE Release() override { return refCount_ > 0 ? --refCount_ : 0; }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_INVALIDARG;
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** out) override {
        if (index != 0) return DISP_E_BADINDEX;
        if (!out) return E_POINTER;
        if (!typeInfo_) return E_NOTIMPL;
        typeInfo_->AddRef();
        *out = typeInfo_.get();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (!typeInfo_) return DISP_E_UNKNOWNNAME;
        return DispGetIDsOfNames(typeInfo_.get(), names, count, ids);
    }
    // Calls the virtual operation that the type information describes under `member`.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* argError) override {
        return InvokeLibraryObject(this, typeInfo_.get(), member, flags, params, result, exception, argError, false);
    }

    // The automation type information of this object's class, or null; held with one reference.
    void SetTypeInfo(ITypeInfo* info) {
        typeInfo_ = win32::com_ptr<ITypeInfo>(info);
    }
    ITypeInfo* TypeInfo() const { return typeInfo_.get(); }
    ULONG RefCount() const { return refCount_; }

protected:
    duObjectImpl() = default;
    ~duObjectImpl() = default;
    duObjectImpl(const duObjectImpl&) = delete;
    duObjectImpl& operator=(const duObjectImpl&) = delete;

private:
    IID TypeInfoIid() const {
        IID iid = IID_NULL;
        TYPEATTR* attr = nullptr;
        if (SUCCEEDED(typeInfo_->GetTypeAttr(&attr)) && attr) {
            iid = attr->guid;
            typeInfo_->ReleaseTypeAttr(attr);
        }
        return iid;
    }

    win32::com_ptr<ITypeInfo> typeInfo_;
    ULONG refCount_ = 1;
};

// Every concrete library class names itself with this macro: it gives the class name reported by
// GetClassName and the deleting destructor of the interface's destructor slot, which destroys the
// object as its own most derived class (the C++ destructors are not virtual).
#define DU_DECLARE_CLASS(cls) DU_DECLARE_CLASS_NAMED(cls, cls)

// The same for an implementation class that reports the name of the interface it implements (the
// skin manager reports "duWindowManager" while its class is duWindowManagerImpl).
#define DU_DECLARE_CLASS_NAMED(cls, name)           \
public:                                             \
    LPCWSTR GetClassName() override {               \
        return L## #name;                           \
    }                                               \
    void* DeleteThis(unsigned int flags) override { \
        this->~cls();                               \
        if (flags & 1) ::operator delete(this);     \
        return this;                                \
    }                                               \
                                                    \
private:

// Destroys a library object through its deleting destructor; null is ignored.
inline void DuDestroy(duObject* object) {
    if (object) object->DeleteThis(1);
}

// Owns a library object until it is handed over to its real owner (a tree, a table).
struct DuDeleter {
    void operator()(duObject* object) const { DuDestroy(object); }
};
template <class T>
using du_ptr = std::unique_ptr<T, DuDeleter>;
