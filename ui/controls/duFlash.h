// The Flash control in place on a skinned control (element "flash"): created from its program id
// inside the host window through a small OLE container, kept on the control's rectangle as a hosted
// window, loading the movie `url` and driving a video player movie through the movie's external
// calls. Without a Flash installation the control stays empty and every player operation answers 0.
#pragma once

#include <oleidl.h>

#include <string>
#include <vector>

#include <win32/Owners.h>

#include "controls/FlashSite.h"
#include "controls/duHwndObj.h"

class duFlash final : public duHwndObjBase, private flash::EventListener {
    DU_DECLARE_CLASS(duFlash)

public:
    // Text fields of the movie and the media hold at most this many characters, with the end mark.
    static constexpr size_t kPathChars = 1024;
    // The program id the control is created from.
    static constexpr const wchar_t* kProgId = L"ShockwaveFlash.ShockwaveFlash";

    // The player states of GetPlayerState.
    enum PlayerState { kUnknown = 1, kIdle = 2, kBuffering = 3, kPlaying = 4, kPaused = 5 };

    duFlash() = default;

    // The hosted window follows the control, then the control hears its new position and clip.
    void Resize(const RECT* parentRect) override;
    void OnCreate() override;
    // Creates the control (see CreateControl).
    void OnInit() override;

    virtual LPCWSTR GetUrl() { return url_; }
    // At most 1023 characters (null clears); a running control loads the new movie.
    virtual void SetUrl(LPCWSTR url);
    virtual IDispatch* GetFlash() { return flash_.get(); }
    virtual IUnknown* GetControlContainer();
    // Stores the media and sends it to a ready player; null plays what is loaded. 0 without a control.
    virtual int LoadMedia(LPCWSTR file);
    virtual int Stop();
    // 2 idle, 3 buffering, 4 playing, 5 paused; 1 for any other answer, no answer or no control.
    virtual int GetPlayerState();
    // Pauses a playing player.
    virtual void Pause();
    virtual LPCWSTR GetMediaFile() { return mediaFile_; }
    virtual int GetAllowFullScreen();
    virtual void SetAllowFullScreen(BOOL allow);

    void SyncOwnWindowVisibility() override { SyncHostedWindow(); }

    // Run-time state for tests.
    bool IsPlayerReady() const { return playerReady_; }
    const std::wstring& LastEventName() const { return lastEventName_; }
    const std::wstring& LastEventArguments() const { return lastEventArguments_; }
    size_t SinkCount() const { return connections_.size(); }

    // The request that loads `media` into the player, with the characters that XML reserves escaped.
    static std::wstring LoadRequest(const wchar_t* media);

    static AttributeList Attributes();

private:
    ~duFlash();

    struct Connection {
        win32::com_ptr<IConnectionPoint> point;
        DWORD cookie = 0;
        flash::EventSink* sink = nullptr;  // one reference held
    };

    void CreateControl();
    void Disconnect();
    void OnFlashEvent(const std::wstring& name, const std::wstring& arguments) override;
    // Sends one external call to the player movie; false without an answer.
    bool Call(const std::wstring& request, std::wstring* answer = nullptr);
    void Play();
    bool PutText(const wchar_t* property, const wchar_t* value);
    bool GetText(const wchar_t* property, std::wstring* value);

    wchar_t url_[kPathChars] = {};
    wchar_t mediaFile_[kPathChars] = {};
    win32::com_ptr<IOleObject> object_;
    win32::com_ptr<IDispatch> flash_;
    flash::ControlContainer* container_ = nullptr;  // one reference held
    std::vector<Connection> connections_;
    bool playerReady_ = false;
    std::wstring lastEventName_;
    std::wstring lastEventArguments_;
};
