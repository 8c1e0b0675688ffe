// The Flash control stand-in (see FlashStandIn.h): enough of an OLE control for a container to create
// it in place, connect its events and drive its movie, recording every call it receives.
#include "FlashStandIn.h"

#include <ocidl.h>
#include <oleauto.h>
#include <olectl.h>
#include <oleidl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

HMODULE g_module = nullptr;
std::wstring g_log;
// Backs the pointer StandInLog returns, so that lines logged later cannot move the text a test is
// reading.
std::wstring g_logCopy;
// Kept apart from g_state so that an empty state is still an answer, while no state makes the
// query fail.
bool g_hasState = false;
std::wstring g_state;
int g_liveObjects = 0;
// Counts the sinks of both connection points, over all live controls.
int g_liveSinks = 0;

void Log(const std::wstring& line) {
    g_log += line;
    g_log += L'\n';
}

// Gives left, top, right and bottom: {0, 0, 320, 240} becomes "0 0 320 240".
std::wstring RectText(const RECT* r) {
    if (!r) return L"null";
    return std::to_wstring(r->left) + L" " + std::to_wstring(r->top) + L" " + std::to_wstring(r->right) + L" " +
           std::to_wstring(r->bottom);
}

// The class information: a dispatch interface of the events and the class that fires them, made in
// memory once.
ITypeInfo* g_classInfo = nullptr;

// Returns a pointer borrowed from g_classInfo, so a caller that hands it out must AddRef it, as
// GetClassInfo does. The event interface is built first because the class refers to it. If a step
// leaves no class information, g_classInfo stays null and the next call tries again.
ITypeInfo* ClassInfo() {
    if (g_classInfo) return g_classInfo;
    ICreateTypeLib2* lib = nullptr;
#ifdef _WIN64
    const SYSKIND kind = SYS_WIN64;
#else
    const SYSKIND kind = SYS_WIN32;
#endif
    if (FAILED(CreateTypeLib2(kind, L"flash_standin.tlb", &lib))) return nullptr;
    ICreateTypeInfo* events = nullptr;
    ICreateTypeInfo* coclass = nullptr;
    ITypeInfo* eventsInfo = nullptr;
    ITypeInfo* classInfo = nullptr;
    if (SUCCEEDED(lib->CreateTypeInfo(const_cast<LPOLESTR>(L"FlashEvents"), TKIND_DISPATCH, &events))) {
        events->SetGuid(kStandInEventsIid);
        struct Event {
            DISPID id;
            const wchar_t* names[3];
            int params;
        };
        // names holds the event's own name followed by its parameter names, which is why
        // SetFuncAndParamNames gets params + 1: three names for FSCommand, two for FlashCall.
        const Event list[] = {{kFSCommandEvent, {L"FSCommand", L"command", L"args"}, 2},
                              {kFlashCallEvent, {L"FlashCall", L"request", nullptr}, 1}};
        UINT index = 0;
        for (const Event& e : list) {
            // Two elements cover the larger event; cParams tells AddFuncDesc how many of them
            // count.
            ELEMDESC params[2] = {};
            for (ELEMDESC& p : params) p.tdesc.vt = VT_BSTR;
            FUNCDESC desc{};
            desc.memid = e.id;
            desc.funckind = FUNC_DISPATCH;
            desc.invkind = INVOKE_FUNC;
            desc.callconv = CC_STDCALL;
            desc.cParams = static_cast<SHORT>(e.params);
            desc.lprgelemdescParam = params;
            desc.elemdescFunc.tdesc.vt = VT_VOID;
            if (SUCCEEDED(events->AddFuncDesc(index, &desc)))
                events->SetFuncAndParamNames(index, const_cast<LPOLESTR*>(e.names), e.params + 1);
            ++index;
        }
        // The layout is completed before the interface is used through ITypeInfo, the form in
        // which the class refers to it below.
        events->LayOut();
        events->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&eventsInfo));
    }
    if (eventsInfo && SUCCEEDED(lib->CreateTypeInfo(const_cast<LPOLESTR>(L"StandInFlash"), TKIND_COCLASS, &coclass))) {
        coclass->SetGuid(kStandInClsid);
        HREFTYPE ref = 0;
        // AddRefTypeInfo yields the handle that AddImplType needs. The two flags mark the
        // interface as the default one that the class fires rather than implements, which is how a
        // container reading the class information finds the IID of the events.
        if (SUCCEEDED(coclass->AddRefTypeInfo(eventsInfo, &ref)) && SUCCEEDED(coclass->AddImplType(0, ref)))
            coclass->SetImplTypeFlags(0, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
        coclass->LayOut();
        coclass->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&classInfo));
    }
    // classInfo holds its own reference, so the builders and the library pointer can be released
    // here.
    if (eventsInfo) eventsInfo->Release();
    if (coclass) coclass->Release();
    if (events) events->Release();
    lib->Release();
    g_classInfo = classInfo;  // kept for the life of the process
    return g_classInfo;
}

class StandInFlash;
// The control that StandInFire and StandInHold act on, held without a reference. Each new control
// replaces it, and the destructor clears it if it still points to the dying one; an older control
// that is still alive does not take its place.
StandInFlash* g_newest = nullptr;

// A connection point: any number of sinks, each kept with one reference. The control has two: its
// events (logged as "Advise N") and property change notices (IPropertyNotifySink, logged as
// "Advise property-notify N"), which a container must not answer with its event sink.
class EventPoint : public IConnectionPoint {
public:
    EventPoint(IConnectionPointContainer* owner, const IID& iid, const wchar_t* logName)
        : owner_(owner), iid_(iid), logName_(logName) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
            *out = static_cast<IConnectionPoint*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // A point is a member of its control and has no count of its own. A reference to the point is
    // a reference to the control, so a container that keeps only the point still keeps both alive.
    ULONG STDMETHODCALLTYPE AddRef() override { return owner_->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return owner_->Release(); }

    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override {
        if (!iid) return E_POINTER;
        *iid = iid_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** out) override {
        if (!out) return E_POINTER;
        *out = owner_;
        owner_->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override {
        if (!sink || !cookie) return E_POINTER;
        IDispatch* dispatch = nullptr;
        // The sink must support the interface of this point, so an event sink offered to the
        // property point is refused unless it also implements IPropertyNotifySink. The reference
        // from QueryInterface is the one kept in the list. On the property point the pointer is
        // really an IPropertyNotifySink, so only its IUnknown methods may be used;
        // StandInFlash::Fire goes to the event point alone.
        if (FAILED(sink->QueryInterface(iid_, reinterpret_cast<void**>(&dispatch))) || !dispatch) {
            Log(L"Advise " + logName_ + L"refused");
            return CONNECT_E_CANNOTCONNECT;
        }
        // Cookies count up from 1 separately for each point, and one freed by Unadvise is not
        // given out again.
        sinks_.push_back({++lastCookie_, dispatch});
        ++g_liveSinks;
        *cookie = lastCookie_;
        Log(L"Advise " + logName_ + std::to_wstring(lastCookie_));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
        // Logged before the lookup, so an Unadvise with an unknown cookie shows up too.
        Log(L"Unadvise " + logName_ + std::to_wstring(cookie));
        for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
            if (it->cookie != cookie) continue;
            IDispatch* sink = it->sink;
            // The entry leaves the list before Release, because releasing may run container code
            // that calls back into this point. The iterator is invalid from here on, so the loop
            // must end with this match.
            sinks_.erase(it);
            --g_liveSinks;
            sink->Release();
            return S_OK;
        }
        return CONNECT_E_NOCONNECTION;
    }
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

    // Calls every sink (on a copy of the list: a sink may unadvise while it is called).
    int Fire(DISPID id, VARIANT* args, int count) {
        // The extra reference keeps a sink alive until its turn even if an earlier one unadvises
        // it. Such a sink is still called. The result counts the sinks called, whatever their
        // Invoke returned.
        std::vector<IDispatch*> called;
        for (const Connection& c : sinks_) {
            c.sink->AddRef();
            called.push_back(c.sink);
        }
        // IDispatch takes arguments last to first, so for FSCommand args[0] is the "args" text and
        // args[1] the "command" text.
        DISPPARAMS params{args, nullptr, static_cast<UINT>(count), 0};
        for (IDispatch* sink : called) {
            sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
            sink->Release();
        }
        return static_cast<int>(called.size());
    }
    // Runs from the control's destructor for sinks that were not unadvised. It writes nothing to
    // the log, so a missing "Unadvise" line stays visible to a test.
    void ReleaseAll() {
        while (!sinks_.empty()) {
            IDispatch* sink = sinks_.back().sink;
            sinks_.pop_back();
            --g_liveSinks;
            sink->Release();
        }
    }

private:
    struct Connection {
        DWORD cookie;
        IDispatch* sink;
    };
    IConnectionPointContainer* owner_;
    IID iid_;
    std::wstring logName_;
    std::vector<Connection> sinks_;
    DWORD lastCookie_ = 0;
};

// The enumerator of EnumConnectionPoints.
class PointEnum final : public IEnumConnectionPoints {
public:
    // Holds a reference on each point, and through it on the control, until the enumerator itself
    // is released.
    explicit PointEnum(std::vector<IConnectionPoint*> points) : points_(std::move(points)) {
        for (IConnectionPoint* point : points_) point->AddRef();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IEnumConnectionPoints) {
            *out = static_cast<IEnumConnectionPoints*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (!left) {
            // These releases may be the last ones on the control and so destroy it with its
            // points; the enumerator does not touch them afterwards.
            for (IConnectionPoint* point : points_) point->Release();
            delete this;
        }
        return left;
    }
    // Hands out points with a reference each, which the caller must release. With two points,
    // Next(3) gives both, sets fetched to 2 and returns S_FALSE; a further Next(1) gives none and
    // also returns S_FALSE.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, IConnectionPoint** out, ULONG* fetched) override {
        if (!out) return E_POINTER;
        ULONG given = 0;
        while (given < count && next_ < points_.size()) {
            out[given] = points_[next_++];
            out[given]->AddRef();
            ++given;
        }
        if (fetched) *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        // The position may pass the end; Next then gives nothing until Reset.
        next_ += count;
        return next_ <= points_.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        next_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumConnectionPoints**) override { return E_NOTIMPL; }

private:
    ~PointEnum() = default;
    std::vector<IConnectionPoint*> points_;
    ULONG refs_ = 1;
    size_t next_ = 0;
};

// Dispatch ids of the control's automation interface.
enum : DISPID { kMovie = 1, kAllowFullScreen = 2, kCallFunction = 3 };

// The control itself, one reference count behind five interfaces. A container normally gets it
// from Factory, sets a site, connects sinks through the connection points, activates it with
// DoVerb, which makes the window, and drives the movie through Invoke. Close drops the window and
// the site, while the sinks stay until Unadvise or the destructor.
class StandInFlash final : public IOleObject,
                     public IOleInPlaceObject,
                     public IDispatch,
                     public IConnectionPointContainer,
                     public IProvideClassInfo {
public:
    StandInFlash() : point_(this, kStandInEventsIid, L""), propertyPoint_(this, IID_IPropertyNotifySink, L"property-notify ") {
        ++g_liveObjects;
        g_newest = this;
        allowFullScreen_ = L"false";
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // IUnknown goes through IOleObject because COM compares IUnknown pointers to tell objects
        // apart, so each query for it must give the same address. The casts matter: each base has
        // its own address within the object.
        if (iid == IID_IUnknown || iid == IID_IOleObject)
            *out = static_cast<IOleObject*>(this);
        else if (iid == IID_IOleInPlaceObject || iid == IID_IOleWindow)
            *out = static_cast<IOleInPlaceObject*>(this);
        else if (iid == IID_IDispatch)
            *out = static_cast<IDispatch*>(this);
        else if (iid == IID_IConnectionPointContainer)
            *out = static_cast<IConnectionPointContainer*>(this);
        else if (iid == IID_IProvideClassInfo)
            *out = static_cast<IProvideClassInfo*>(this);
        // The events interface ends here as well: the control fires it but does not implement it.
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (!left) delete this;
        return left;
    }

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override {
        Log(site ? L"SetClientSite" : L"SetClientSite null");
        // The new site gets its reference before the old one loses its own, so setting the same
        // site again cannot release it to zero in between.
        if (site) site->AddRef();
        if (site_) site_->Release();
        site_ = site;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override {
        if (!site) return E_POINTER;
        *site = site_;
        if (site_) site_->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    // The option is only logged. Calling it again is harmless, since the window and the site are
    // cleared the first time.
    HRESULT STDMETHODCALLTYPE Close(DWORD option) override {
        Log(L"Close " + std::to_wstring(option));
        // Destroying the parent destroys this child window as well and leaves a stale handle,
        // hence the IsWindow check.
        if (window_ && IsWindow(window_)) DestroyWindow(window_);
        window_ = nullptr;
        if (site_) {
            site_->Release();
            site_ = nullptr;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    // The verb number is only logged; each verb takes the same path through the site and the
    // window. Activating with verb -5 in the site's own window logs "DoVerb -5 site same-window";
    // without an in-place site the line is just "DoVerb -5".
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) override {
        std::wstring line = L"DoVerb " + std::to_wstring(verb);
        // In-place activation asks the site first; its window becomes the parent of the control's.
        IOleInPlaceSite* inPlace = nullptr;
        if (site) site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace));
        if (inPlace) {
            HWND siteWindow = nullptr;
            // Compared with S_OK because a site refuses with S_FALSE, which SUCCEEDED would take
            // for a yes.
            const bool can = inPlace->CanInPlaceActivate() == S_OK;
            inPlace->GetWindow(&siteWindow);
            line += can ? L" site" : L" site-refused";
            line += siteWindow == parent ? L" same-window" : L" other-window";
            if (can) inPlace->OnInPlaceActivate();
            inPlace->Release();
        }
        // Written after the site has been asked, so whatever the site makes the control log during
        // these calls comes before this line.
        Log(line);
        // The window is made once: a later verb keeps the existing one and ignores its rect. A
        // null rect gives a window of zero size, and with no window and no parent the verb fails.
        if (!window_ && parent) {
            const RECT r = rect ? *rect : RECT{};
            window_ = CreateWindowExW(0, L"STATIC", Caption().c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER, r.left, r.top,
                                      r.right - r.left, r.bottom - r.top, parent, nullptr, nullptr, nullptr);
        }
        return window_ ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* id) override {
        if (!id) return E_POINTER;
        *id = kStandInClsid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    // The same flags are given for each aspect. They ask the container to set the client site
    // before anything else and to activate the control as soon as it is visible.
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD* status) override {
        if (!status) return E_POINTER;
        *status = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow / IOleInPlaceObject
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        if (!window) return E_POINTER;
        *window = window_;
        // Fails before the first successful DoVerb and after Close, with the handle set to null.
        return window_ ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UIDeactivate() override { return S_OK; }
    // Only records the rectangles; the window keeps the size and place it got in DoVerb.
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT clip) override {
        Log(L"SetObjectRects " + RectText(position) + L" / " + RectText(clip));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }

    // IDispatch: the movie, the full-screen permission and the movie's external calls.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        // Zero says that there is no type information through IDispatch, in line with GetTypeInfo.
        // Callers have to look names up with GetIDsOfNames; the event description comes from
        // GetClassInfo instead.
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Only names[0] can be a member; further names would be parameters, and none are known here.
    // Asking for "movie" alone gives kMovie, as case is ignored. Asking for it with a parameter
    // name still fills ids[0] but returns DISP_E_UNKNOWNNAME and leaves the other id at
    // DISPID_UNKNOWN.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (!names || !ids || count == 0) return E_INVALIDARG;
        static const struct {
            const wchar_t* name;
            DISPID id;
        } kNames[] = {{L"Movie", kMovie}, {L"AllowFullScreen", kAllowFullScreen}, {L"CallFunction", kCallFunction}};
        for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
        for (const auto& n : kNames) {
            if (_wcsicmp(n.name, names[0]) == 0) {
                ids[0] = n.id;
                return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
            }
        }
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT*) override {
        const UINT argc = params ? params->cArgs : 0;
        // The last argument, which is the only one these members use. It counts only as a plain
        // BSTR: another type, a reference to a BSTR or a null BSTR leaves text null, and a put or
        // a call then returns DISP_E_TYPEMISMATCH.
        const wchar_t* text = argc >= 1 && params->rgvarg[0].vt == VT_BSTR ? params->rgvarg[0].bstrVal : nullptr;
        switch (id) {
            case kMovie:
            case kAllowFullScreen: {
                std::wstring& value = id == kMovie ? movie_ : allowFullScreen_;
                const wchar_t* name = id == kMovie ? L"Movie" : L"AllowFullScreen";
                // Without the put flag the call is taken as a read. Both properties are strings
                // here, AllowFullScreen too, and are returned exactly as they were put.
                if (flags & DISPATCH_PROPERTYPUT) {
                    if (!text) return DISP_E_TYPEMISMATCH;
                    value = text;
                    Log(std::wstring(L"put_") + name + L" " + value);
                    // Before DoVerb there is no window to update; the window then takes its
                    // caption from movie_ when it is made.
                    if (id == kMovie && window_) SetWindowTextW(window_, Caption().c_str());
                    return S_OK;
                }
                if (!result) return E_POINTER;
                VariantInit(result);
                result->vt = VT_BSTR;
                // The string belongs to the caller, who frees it with the VARIANT. VariantInit
                // does not free an earlier value in result.
                result->bstrVal = SysAllocString(value.c_str());
                return S_OK;
            }
            case kCallFunction: {
                if (!(flags & DISPATCH_METHOD) || !text) return DISP_E_TYPEMISMATCH;
                const std::wstring request = text;
                // Logged before the answer is chosen, so a request that fails for want of a state
                // is recorded too.
                Log(L"CallFunction " + request);
                std::wstring answer = L"<undefined/>";
                // The request is XML text, matched by its name attribute without parsing. With the
                // state set to "IDLE" the answer is "<string>IDLE</string>"; other functions get
                // "<undefined/>".
                if (request.find(L"name=\"jwGetState\"") != std::wstring::npos) {
                    if (!g_hasState) return E_FAIL;  // the movie does not answer
                    answer = L"<string>" + g_state + L"</string>";
                }
                if (result) {
                    VariantInit(result);
                    result->vt = VT_BSTR;
                    result->bstrVal = SysAllocString(answer.c_str());
                }
                return S_OK;
            }
            default:
                return DISP_E_MEMBERNOTFOUND;
        }
    }

    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** out) override {
        // The enumerator starts with one reference, which passes to the caller.
        if (!out) return E_POINTER;
        *out = new PointEnum({&point_, &propertyPoint_});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The two points are matched by exact IID; asking for IDispatch finds neither, so a
        // container has to know the IID of the events, for example from GetClassInfo.
        EventPoint* point = iid == kStandInEventsIid ? &point_ : iid == IID_IPropertyNotifySink ? &propertyPoint_ : nullptr;
        if (!point) return CONNECT_E_NOCONNECTION;
        *out = point;
        point->AddRef();
        return S_OK;
    }

    // IProvideClassInfo
    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) override {
        if (!info) return E_POINTER;
        *info = ClassInfo();
        if (!*info) return E_FAIL;
        (*info)->AddRef();
        return S_OK;
    }

    int Fire(DISPID id, VARIANT* args, int count) { return point_.Fire(id, args, count); }
    // Adds or drops one extra reference that keeps the control alive after its container has let
    // go. held_ makes repeated calls count once, and it is cleared before Release because that
    // call may delete the object.
    void Hold(bool hold) {
        if (hold && !held_) {
            held_ = true;
            AddRef();
        } else if (!hold && held_) {
            held_ = false;
            Release();
        }
    }

private:
    // Reached only through Release, as the destructor is private. The points have no count of
    // their own, so their sinks are released here while the members still exist, and g_liveSinks
    // drops with them.
    ~StandInFlash() {
        point_.ReleaseAll();
        propertyPoint_.ReleaseAll();
        if (site_) site_->Release();
        if (window_ && IsWindow(window_)) DestroyWindow(window_);
        --g_liveObjects;
        if (g_newest == this) g_newest = nullptr;
    }

    // What the stand-in's window shows: the movie it was given, so that a picture of a host shows it.
    std::wstring Caption() const { return L"Flash stand-in\n" + (movie_.empty() ? std::wstring(L"(no movie)") : movie_); }

    // Starts at 1 for the creator; CreateInstance gives that reference up once QueryInterface has
    // added the caller's.
    ULONG refs_ = 1;
    EventPoint point_;
    EventPoint propertyPoint_;
    IOleClientSite* site_ = nullptr;
    HWND window_ = nullptr;
    std::wstring movie_;
    std::wstring allowFullScreen_;
    bool held_ = false;
};

// Makes a new control on each request. The single instance is the static g_factory, so references
// are not counted and AddRef and Release return fixed non-zero values; it must not be deleted.
class Factory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* object = new StandInFlash();
        Log(L"Create");
        // On success the caller's reference is the one left after Release. For an unsupported
        // interface the count falls to zero and the control deletes itself, though "Create" is
        // already in the log.
        const HRESULT hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};
Factory g_factory;

const wchar_t kProgId[] = L"ShockwaveFlash.ShockwaveFlash";

// Gives the braced form used in registry keys: 38 characters and a terminator, which fit in the
// buffer.
std::wstring ClsidText() {
    wchar_t text[64] = {};
    StringFromGUID2(kStandInClsid, text, 64);
    return text;
}

// Creates the key, with missing parents, or opens an existing one, and overwrites the value. A
// null name sets the key's default value.
bool SetValue(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the terminator: "Apartment" has 9 characters, so (9 + 1) *
    // 2 = 20.
    const LONG status = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        // DllRegisterServer needs this handle to find the path of the DLL itself rather than that
        // of the host program.
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" {

// The entry point through which COM gets the factory. g_factory is static, so the pointer stays
// good as long as the module is loaded.
__declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (clsid != kStandInClsid) return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(iid, out);
}

__declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
    return S_FALSE;  // the tests read the log after the objects are gone
}

__declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
    wchar_t path[MAX_PATH] = {};
    if (!GetModuleFileNameW(g_module, path, MAX_PATH)) return E_FAIL;
    const std::wstring clsidKey = L"CLSID\\" + ClsidText();
    // Links the ProgID and the CLSID in both directions, so that a container asking for the Flash
    // ProgID gets this control. The chain stops at the first failure and leaves the values written
    // so far in place.
    const bool ok = SetValue(clsidKey, nullptr, L"Flash stand-in for tests") &&
                    SetValue(clsidKey + L"\\InprocServer32", nullptr, path) &&
                    SetValue(clsidKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment") &&
                    SetValue(clsidKey + L"\\ProgID", nullptr, kProgId) && SetValue(kProgId, nullptr, L"Flash stand-in") &&
                    SetValue(std::wstring(kProgId) + L"\\CLSID", nullptr, ClsidText());
    return ok ? S_OK : SELFREG_E_CLASS;
}

__declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
    // The results are ignored, so unregistering when nothing is registered also returns S_OK.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"CLSID\\" + ClsidText()).c_str());
    RegDeleteKeyW(HKEY_CLASSES_ROOT, (L"CLSID\\" + ClsidText()).c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgId);
    RegDeleteKeyW(HKEY_CLASSES_ROOT, kProgId);
    return S_OK;
}

// The returned text is a snapshot, valid until the next StandInLog call; new log lines and
// StandInClearLog do not change it.
__declspec(dllexport) const wchar_t* StandInLog() {
    g_logCopy = g_log;
    return g_logCopy.c_str();
}

__declspec(dllexport) void StandInClearLog() {
    g_log.clear();
}

// Null makes a jwGetState request fail, while an empty string answers "<string></string>". The
// setting applies to all controls and lasts until the next call.
__declspec(dllexport) void StandInSetState(const wchar_t* state) {
    g_hasState = state != nullptr;
    g_state = state ? state : L"";
}

// Returns how many event sinks were called, 0 also when there is no newest control. The arguments
// stay the caller's to free and must be in IDispatch order, last parameter first.
__declspec(dllexport) int StandInFire(DISPID id, VARIANT* args, int count) {
    return g_newest ? g_newest->Fire(id, args, count) : 0;
}

// Falls back to 0 once each reference to the controls is gone, so a test can see whether a
// container let go of them.
__declspec(dllexport) int StandInLiveObjects() {
    return g_liveObjects;
}

__declspec(dllexport) int StandInLiveSinks() {
    return g_liveSinks;
}

// Acts on the control that is newest at the time of the call, so a hold must be dropped before
// another control is created. Dropping it may destroy the control at once.
__declspec(dllexport) void StandInHold(BOOL hold) {
    if (g_newest) g_newest->Hold(hold != FALSE);
}

}  // extern "C"
