// The OLE container side of the Flash control: the client and in-place site that hosts the control in
// the skinned window, and the sink that receives the control's events.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <oleidl.h>

#include <map>
#include <string>

namespace flash {

// What an event sink reports to: the Flash control that owns it.
class EventListener {
public:
    virtual void OnFlashEvent(const std::wstring& name, const std::wstring& arguments) = 0;

protected:
    ~EventListener() = default;
};

// The client site and in-place site of one control (one object answers both; it also answers the OLE
// window interface through the in-place site). Only the window query does real work: it returns the
// host window. The reference count starts at 1 and the object deletes itself at 0.
class ControlContainer : public IOleClientSite, public IOleInPlaceSite {
public:
    explicit ControlContainer(HWND window) : window_(window) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override;
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame**, IOleInPlaceUIWindow**, LPRECT, LPRECT,
                                               LPOLEINPLACEFRAMEINFO) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

    HWND Window() const { return window_; }

private:
    virtual ~ControlContainer() = default;

    HWND window_;
    ULONG refs_ = 1;
};

// One sink per connection point of the control: the dispatch interface of the control's event
// interface `events`. Each event goes to the listener as its name (from the control's type
// information, or the dispatch id in decimal) and the texts of its arguments. The answer to the
// control is always "not implemented". Detach clears the listener, after which events are dropped.
class EventSink : public IDispatch {
public:
    EventSink(EventListener* listener, const IID& events) : listener_(listener), events_(events) {}

    // What the control's class information says of the interface `events`.
    enum class EventsKind {
        kDispatch,  // a dispatch (or dual) interface of the class: this sink serves it
        kOther,     // not a dispatch interface of the class: a sink must not be connected to it
        kUnknown,   // the control has no class information
    };
    // Fills the name table from the class information of `control` (its own type information first,
    // else IProvideClassInfo): the functions of the class's interface whose identifier is `events`.
    EventsKind LoadNames(IUnknown* control);
    void Detach() { listener_ = nullptr; }
    const IID& Events() const { return events_; }
    // The event's name as the table gives it, or the id in decimal.
    std::wstring NameOf(DISPID id) const;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override;

    // The argument text of an event: each argument in the order the call stores them, without
    // separator (a text quoted, "<EMPTY>", "<NULL>", another value as text, "<Unknown:type>").
    static std::wstring ArgumentText(const DISPPARAMS* params);

private:
    virtual ~EventSink() = default;
    // Enters the functions of the class's interface that is this sink's event interface; kUnknown
    // when `classInfo` is not the information of a class.
    EventsKind LoadFrom(ITypeInfo* classInfo);

    EventListener* listener_;
    IID events_;
    ULONG refs_ = 1;
    std::map<DISPID, std::wstring> names_;
};

}  // namespace flash
