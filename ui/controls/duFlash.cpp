/*
 * Runs the Flash control inside the host window and drives the player movie in it with small XML
 * requests. OnInit creates the control once; from then on nearly everything goes through flash_,
 * the control's dispatch interface, and does nothing while that is null. Events come back the
 * other way, through one sink per accepted connection point, to OnFlashEvent. Media given before
 * the player is ready is only stored, and the playerReady event sends it. Teardown has a fixed
 * order: sinks, window, control, then container.
 */
#include "controls/duFlash.h"

#include <oleauto.h>

#include <cwchar>

using namespace controls;

namespace {

const wchar_t kGetState[] = L"<invoke name=\"jwGetState\" returntype=\"xml\"></invoke>";
const wchar_t kPlay[] =
    L"<invoke name=\"jwPlay\" returntype=\"xml\"><arguments><Boolean>true</Boolean></arguments></invoke>";
const wchar_t kPause[] = L"<invoke name=\"jwPause\" returntype=\"xml\"><arguments></arguments></invoke>";
const wchar_t kStop[] = L"<invoke name=\"jwStop\" returntype=\"xml\"><arguments></arguments></invoke>";

// Gives DISPID_UNKNOWN for a null dispatch as well as for an unknown name, so callers pass
// flash_.get() unchecked and need only this one test before they use flash_.
DISPID DispIdOf(IDispatch* dispatch, const wchar_t* name) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    if (!dispatch || FAILED(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)))
        return DISPID_UNKNOWN;
    return id;
}

}  // namespace

AttributeList duFlash::Attributes() {
    static const AttributeDef rows[] = {
        DU_ATTRIBUTE(duFlash, L"url", DUPT_STRING, url_, "GetUrl", "SetUrl",
                     L"the movie the Flash control plays (a file or an address, up to 1023 characters)"),
    };
    return AttributeList(rows);
}

void duFlash::OnCreate() {
    BindAttributes(Attributes());
}

void duFlash::OnInit() {
    CreateControl();
}

// A set object_ marks success, so a second call does nothing, while a failed attempt leaves it
// empty and can be repeated. The sinks are connected before the movie is set, so that events fired
// while it loads are already heard.
void duFlash::CreateControl() {
    if (object_) return;
    HWND host = OwnerWindow();
    if (!host) return;

    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(kProgId, &clsid))) return;
    win32::com_ptr<IOleObject> object;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                IID_IOleObject, object.put_void())) ||
        !object)
        return;

    // The reference from `new` belongs to this class: container_ takes it over below and the
    // destructor releases it.
    auto* container = new flash::ControlContainer(host);
    // The site has to be known before the verb runs, because the control asks it for its window
    // and place while it activates.
    object->SetClientSite(container);
    RECT rect{};
    GetRect(&rect);
    object->DoVerb(OLEIVERB_SHOW, nullptr, container, 0, host, &rect);

    // Every connection point of the control whose interface is a dispatch interface gets a sink that
    // reports here. The sink answers only IDispatch: connected to another kind of interface (say
    // IPropertyNotifySink) it would be called through the wrong table.
    win32::com_ptr<IConnectionPointContainer> points = object.query<IConnectionPointContainer>();
    win32::com_ptr<IEnumConnectionPoints> list;
    if (points && SUCCEEDED(points->EnumConnectionPoints(list.put())) && list) {
        win32::com_ptr<IConnectionPoint> point;
        ULONG fetched = 0;
        while (list->Next(1, point.put(), &fetched) == S_OK && fetched == 1 && point) {
            IID events{};
            if (FAILED(point->GetConnectionInterface(&events))) continue;
            auto* sink = new flash::EventSink(this, events);
            const flash::EventSink::EventsKind kind = sink->LoadNames(object.get());
            // An interface recognised as something other than events is refused. One that could
            // not be classified is still tried, except IPropertyNotifySink, which is known not to
            // be a dispatch interface.
            if (kind == flash::EventSink::EventsKind::kOther ||
                (kind == flash::EventSink::EventsKind::kUnknown && events == IID_IPropertyNotifySink)) {
                sink->Detach();
                sink->Release();
                continue;
            }
            Connection connection;
            // The cookie is what Unadvise needs later. On success the reference to the sink moves
            // into the connection; otherwise it is given back here.
            if (SUCCEEDED(point->Advise(static_cast<IDispatch*>(sink), &connection.cookie))) {
                connection.point = point;
                connection.sink = sink;
                connections_.push_back(std::move(connection));
            } else {
                sink->Detach();
                sink->Release();
            }
        }
    }

    object_ = object;
    container_ = container;
    // PutText works through flash_, so the properties can be set only after this line.
    flash_ = object.query<IDispatch>();
    PutText(L"Movie", url_);
    PutText(L"AllowFullScreen", L"true");

    if (win32::com_ptr<IOleWindow> window = object.query<IOleWindow>()) {
        HWND control = nullptr;
        // Only a control with a window of its own is attached, so that the base class can keep
        // that window in step with this one.
        if (SUCCEEDED(window->GetWindow(&control)) && control) AttachWindow(control);
    }
}

void duFlash::Disconnect() {
    // The sinks keep a pointer to this control: they are disconnected and told to forget it before
    // the control goes, so that an event fired later (by a control something else still holds)
    // reaches nobody.
    for (Connection& connection : connections_) {
        if (connection.point) connection.point->Unadvise(connection.cookie);
        connection.sink->Detach();
        connection.sink->Release();
    }
    connections_.clear();
}

// The window is detached before Close can destroy it. The site is cleared so that the control
// drops its own reference to the container, which is released last because the control may still
// call it while closing.
duFlash::~duFlash() {
    Disconnect();
    DetachWindow();
    if (object_) {
        object_->Close(OLECLOSE_NOSAVE);
        object_->SetClientSite(nullptr);
    }
    flash_.reset();
    object_.reset();
    if (container_) container_->Release();
    container_ = nullptr;
}

// The rectangle is read after the base class has laid this control out. It serves as both position
// and clip, so nothing of the movie is cut off.
void duFlash::Resize(const RECT* parentRect) {
    duHwndObjBase::Resize(parentRect);
    if (!object_) return;
    if (win32::com_ptr<IOleInPlaceObject> inPlace = object_.query<IOleInPlaceObject>()) {
        RECT rect{};
        GetRect(&rect);
        inPlace->SetObjectRects(&rect, &rect);
    }
}

// The pointer is borrowed: no reference is added for the caller.
IUnknown* duFlash::GetControlContainer() {
    return container_ ? static_cast<IOleClientSite*>(container_) : nullptr;
}

bool duFlash::PutText(const wchar_t* property, const wchar_t* value) {
    const DISPID id = DispIdOf(flash_.get(), property);
    if (id == DISPID_UNKNOWN) return false;
    win32::unique_bstr text(SysAllocString(value ? value : L""));
    VARIANT arg;
    VariantInit(&arg);
    // The variant only borrows the string, which `text` frees. Clearing the variant as well would
    // free it twice.
    V_VT(&arg) = VT_BSTR;
    V_BSTR(&arg) = text.get();
    // Automation requires the new value of a property put to be passed as an argument named
    // DISPID_PROPERTYPUT.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&arg, &named, 1, 1};
    return SUCCEEDED(
        flash_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr));
}

// The result is converted to a string in place, whatever type the control returned. On failure
// `value` keeps its old content.
bool duFlash::GetText(const wchar_t* property, std::wstring* value) {
    const DISPID id = DispIdOf(flash_.get(), property);
    if (id == DISPID_UNKNOWN) return false;
    DISPPARAMS none{};
    VARIANT result;
    VariantInit(&result);
    bool ok = SUCCEEDED(flash_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result,
                                       nullptr, nullptr)) &&
              SUCCEEDED(VariantChangeType(&result, &result, 0, VT_BSTR));
    if (ok) value->assign(V_BSTR(&result) ? V_BSTR(&result) : L"");
    VariantClear(&result);
    return ok;
}

// True means that the control accepted the call. An answer that is not a string then arrives as
// empty text; after a failure `answer` is left untouched.
bool duFlash::Call(const std::wstring& request, std::wstring* answer) {
    const DISPID id = DispIdOf(flash_.get(), L"CallFunction");
    if (id == DISPID_UNKNOWN) return false;
    win32::unique_bstr text(SysAllocStringLen(request.data(), static_cast<UINT>(request.size())));
    VARIANT arg;
    VariantInit(&arg);
    V_VT(&arg) = VT_BSTR;
    V_BSTR(&arg) = text.get();
    DISPPARAMS params{&arg, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    const bool ok = SUCCEEDED(
        flash_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr));
    if (ok && answer) answer->assign(V_VT(&result) == VT_BSTR && V_BSTR(&result) ? V_BSTR(&result) : L"");
    VariantClear(&result);
    return ok;
}

// Without the escapes a name such as `a&b.flv` would break the XML; it is sent as `a&amp;b.flv`.
// Null gives an empty string argument.
std::wstring duFlash::LoadRequest(const wchar_t* media) {
    std::wstring request = L"<invoke name=\"jwLoad\" returntype=\"xml\"><arguments><string>";
    for (const wchar_t* c = media ? media : L""; *c; ++c) {
        switch (*c) {
            case L'&':
                request += L"&amp;";
                break;
            case L'<':
                request += L"&lt;";
                break;
            case L'>':
                request += L"&gt;";
                break;
            case L'"':
                request += L"&quot;";
                break;
            case L'\'':
                request += L"&apos;";
                break;
            default:
                request += *c;
        }
    }
    request += L"</string></arguments></invoke>";
    return request;
}

// Without a control the address is just kept, and CreateControl passes it on.
void duFlash::SetUrl(LPCWSTR url) {
    CopyText(url_, kPathChars, url);
    if (flash_) PutText(L"Movie", url_);
}

// The answer 1 says that there is a control, not that the media loaded. Without a control the file
// is not even stored; with one whose player is not ready yet, it waits in mediaFile_ for
// OnFlashEvent.
int duFlash::LoadMedia(LPCWSTR file) {
    if (!flash_) return 0;
    if (file) {
        CopyText(mediaFile_, kPathChars, file);
        if (playerReady_) Call(LoadRequest(mediaFile_));
    } else if (playerReady_ && GetPlayerState() != kPlaying) {
        Play();
    }
    return 1;
}

void duFlash::Play() {
    // This first call tests whether the movie answers at all, which GetPlayerState cannot tell: it
    // returns kUnknown both for no answer and for an odd one. A player in an odd state is still
    // told to play.
    if (!Call(kGetState)) return;
    if (GetPlayerState() != kPlaying) Call(kPlay);
}

int duFlash::Stop() {
    if (!flash_) return 0;
    Call(kStop);
    return 1;
}

int duFlash::GetPlayerState() {
    std::wstring answer;
    if (!flash_ || !Call(kGetState, &answer)) return kUnknown;
    static const struct {
        const wchar_t* text;
        int state;
    } kStates[] = {{L"<string>PAUSED</string>", kPaused},
                   {L"<string>PLAYING</string>", kPlaying},
                   {L"<string>IDLE</string>", kIdle},
                   {L"<string>BUFFERING</string>", kBuffering}};
    for (const auto& s : kStates) {
        // The whole answer has to match, apart from case: `<string>playing</string>` gives 4, but
        // any extra text around it gives kUnknown.
        if (_wcsicmp(answer.c_str(), s.text) == 0) return s.state;
    }
    return kUnknown;
}

void duFlash::Pause() {
    if (GetPlayerState() == kPlaying) Call(kPause);
}

int duFlash::GetAllowFullScreen() {
    std::wstring value;
    return flash_ && GetText(L"AllowFullScreen", &value) && _wcsicmp(value.c_str(), L"true") == 0 ? 1 : 0;
}

void duFlash::SetAllowFullScreen(BOOL allow) {
    if (flash_) PutText(L"AllowFullScreen", allow ? L"true" : L"false");
}

void duFlash::OnFlashEvent(const std::wstring& name, const std::wstring& arguments) {
    lastEventName_ = name;
    lastEventArguments_ = arguments;
    // Readiness is recognised by the event's arguments, not by its name. Each such event sends the
    // stored media again.
    if (arguments.find(L"name=\"playerReady\"") == std::wstring::npos) return;
    playerReady_ = true;
    if (*mediaFile_) Call(LoadRequest(mediaFile_));
}
