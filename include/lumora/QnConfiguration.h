// The user's settings of the player, kept in the per-user file config.ini, and the hot-key record
// used for the boss key.
#pragma once

#include <lumora/LumoraCoreExport.h>
#include <lumora/ztexception.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

// One row of KeyInfo's key table.
struct kx_vkey {
    const wchar_t* name;  // the SDK's constant name, or null
    int code;             // virtual-key code
    const wchar_t* desc;  // short description shown to users
};

// A hot key: virtual-key code, modifiers and the display text that toString fills.
class LUMORACORE_API KeyInfo {
public:
    KeyInfo() = default;
    KeyInfo(const KeyInfo&) = default;
    KeyInfo& operator=(const KeyInfo&) = default;

    // "SHIFT+", "CTRL+", "ALT+", "WIN+" for the modifiers that are set, then the key's description
    // (cut to fit `text`); null, with `text` unchanged, when the code is not in the key table.
    const wchar_t* toString();

    // Accepts TAB, ESC, codes 32-90 and 96-135: fills out with the key and the modifiers that are
    // down now on the calling thread and returns 1. Any other key returns 0 and leaves out unchanged.
    static int ParseEnterKey(unsigned key, KeyInfo& out);

    // The key table: searched from the top, the first row with a matching code wins; a row of zeros
    // ends it.
    static const kx_vkey kx_vkey_list[];

    static constexpr int kTextSize = 200;

    int vk = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = true;
    bool win = false;
    wchar_t text[kTextSize] = {};
};

// Key/value access by one text "section.name".
class LUMORACORE_API base_parser {
public:
    virtual ~base_parser() = default;
    virtual std::wstring get(const std::wstring& key, const std::wstring& defaultValue) = 0;
    virtual void set(const std::wstring& key, const std::wstring& value) = 0;
};

// base_parser over the Windows private-profile functions on one INI file. Both operations throw
// ztexception for a key without '.' or with a second '.', or when there is no path; set also throws
// when the write fails.
class LUMORACORE_API ini_parser : public base_parser {
public:
    explicit ini_parser(const wchar_t* path);
    std::wstring get(const std::wstring& key, const std::wstring& defaultValue) override;
    void set(const std::wstring& key, const std::wstring& value) override;

private:
    std::wstring path;
};

// The settings held in memory. The constructor values equal the defaults of a missing config.ini.
struct LUMORACORE_API ConfigData {
    ConfigData();

    bool autoRun = false;
    bool autoUpdate = false;
    bool useBossKey = true;
    bool useAccelerateKey = true;
    bool recoveryServPrompt = true;
    KeyInfo bossKey;  // Q (81) with ALT
    bool exitOnClose = true;
    bool maximized = false;
    std::wstring version;                // general.version: the installed version by default
    std::wstring searchEngine;           // general.searchengine: the built-in template by default
    RECT windowRect = {};                // left = general.x, top = general.y
    RECT clientRect = {};                // right = general.CX, bottom = general.CY (client width and height)
    std::unique_ptr<ini_parser> parser;  // the bound config.ini; empty until load succeeds
};

class LUMORACORE_API QnConfiguration {
public:
    // The process-wide settings, created with the constructor values on first use. Never freed.
    static QnConfiguration* getInstance();

    QnConfiguration& operator=(const QnConfiguration& other) = default;  // shares the settings

    // Binds config.ini in the per-user folder (creating the folder) and reads every value; false only
    // when the folder path cannot be determined.
    bool load();
    // Writes every value; false when nothing is bound or a write fails.
    bool save();

    bool autoRun() const { return data->autoRun; }
    bool autoUpdate() const { return data->autoUpdate; }
    bool exitOnClose() const { return data->exitOnClose; }
    bool useAccelerateKey() const { return data->useAccelerateKey; }
    bool recoveryServPrompt() const { return data->recoveryServPrompt; }
    bool useBossKey() const { return data->useBossKey; }
    const KeyInfo& bossKey() const { return data->bossKey; }
    // The stored search address template, or the built-in one when the stored text is empty.
    std::wstring searchEngine() const;

    // Each stores a changed value and returns save()'s result; an unchanged value returns true and
    // writes nothing.
    bool setAutoRun(bool value);
    bool setAutoUpdate(bool value);
    bool setExitOnClose(bool value);
    bool setUseAccelerateKey(bool value);
    bool setRecoveryServPrompt(bool value);
    bool setUseBossKey(bool value);
    // Always stores and saves.
    bool setBossKey(KeyInfo key);
    // An empty text is ignored (true, nothing stored).
    bool setSearchEngine(const std::wstring& value);

    // Window placement of the host's main window; none of them saves.
    bool GetWindowInfo(HWND hwnd);
    bool SetWindowInfo(HWND hwnd);
    void RestoreWindowRect(HWND hwnd);

private:
    QnConfiguration();
    ~QnConfiguration() = default;
    QnConfiguration(const QnConfiguration&) = delete;

    bool setFlag(bool ConfigData::*field, bool value);

    ConfigData* data;  // created with the singleton and kept until the process ends

    static std::atomic<QnConfiguration*> instance;
    static Locker singletonLocker;
};
