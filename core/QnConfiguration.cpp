#include <lumora/QnConfiguration.h>

#include <lumora/FileManager.h>
#include <lumora/QnVersionAPI.h>

#include "CoreInternal.h"
#include "Locker.h"

namespace {

constexpr int kDefaultBossKey = 'Q';
constexpr DWORD kProfileValueSize = 4096;
// The primary screen width below which a window without a stored size starts maximised.
constexpr int kSmallScreenWidth = 1440;

// Splits "section.name"; a key without '.' or with a second '.' is not a settings key.
void SplitKey(const std::wstring& path, const std::wstring& key, std::wstring& section, std::wstring& name) {
    const size_t dot = key.find(L'.');
    if (path.empty() || dot == std::wstring::npos) throw ztexception();
    section = key.substr(0, dot);
    name = key.substr(dot + 1);
    if (name.find(L'.') != std::wstring::npos) throw ztexception();
}

std::wstring FromBool(bool value) {
    return value ? L"1" : L"0";
}
std::wstring FromInt(int value) {
    return std::to_wstring(value);
}

bool ReadBool(base_parser& parser, const wchar_t* key, bool defaultValue) {
    return parse::ParseInt(parser.get(key, FromBool(defaultValue)).c_str()) != 0;
}

int ReadInt(base_parser& parser, const wchar_t* key, int defaultValue) {
    return parse::ParseInt(parser.get(key, FromInt(defaultValue)).c_str());
}

}  // namespace

ini_parser::ini_parser(const wchar_t* file) : path(file ? file : L"") {}

std::wstring ini_parser::get(const std::wstring& key, const std::wstring& defaultValue) {
    std::wstring section, name;
    SplitKey(path, key, section, name);
    wchar_t buffer[kProfileValueSize] = {};
    GetPrivateProfileStringW(section.c_str(), name.c_str(), defaultValue.c_str(), buffer, kProfileValueSize,
                             path.c_str());
    return buffer;
}

void ini_parser::set(const std::wstring& key, const std::wstring& value) {
    std::wstring section, name;
    SplitKey(path, key, section, name);
    if (!WritePrivateProfileStringW(section.c_str(), name.c_str(), value.c_str(), path.c_str())) throw ztexception();
}

ConfigData::ConfigData()
    : version(QnVersionAPI::getInstance()->GetVersion()), searchEngine(lumora::BuiltInSearchEngine()) {
    bossKey.vk = kDefaultBossKey;
    bossKey.alt = true;
}

std::atomic<QnConfiguration*> QnConfiguration::instance{nullptr};
Locker QnConfiguration::singletonLocker;

QnConfiguration* QnConfiguration::getInstance() {
    return GetOrCreateSingleton(instance, singletonLocker, [] { return new QnConfiguration(); });
}

// The settings live as long as the process: the singleton is never destroyed and copies share them.
QnConfiguration::QnConfiguration() : data(new ConfigData()) {}

bool QnConfiguration::load() {
    const std::wstring path = FileManager::getConfigPath();
    if (path.empty()) return false;
    data->parser = std::make_unique<ini_parser>(path.c_str());
    ini_parser& parser = *data->parser;
    try {
        data->autoRun = ReadBool(parser, L"settings.autorun", false);
        data->autoUpdate = ReadBool(parser, L"settings.autoupdate", false);
        data->exitOnClose = ReadBool(parser, L"settings.exitonclose", true);
        data->maximized = ReadBool(parser, L"settings.maximized", false);
        data->useBossKey = ReadBool(parser, L"settings.usebosskey", true);
        data->bossKey.vk = ReadInt(parser, L"settings.bosskey_vk", kDefaultBossKey);
        data->bossKey.alt = ReadBool(parser, L"settings.bosskey_alt", true);
        data->bossKey.ctrl = ReadBool(parser, L"settings.bosskey_ctrl", false);
        data->bossKey.shift = ReadBool(parser, L"settings.bosskey_shift", false);
        data->bossKey.win = ReadBool(parser, L"settings.bosskey_win", false);
        data->useAccelerateKey = ReadBool(parser, L"settings.useacceleratekey", true);
        data->recoveryServPrompt = ReadBool(parser, L"settings.recoveryservprompt", true);
        data->version = parser.get(L"general.version", QnVersionAPI::getInstance()->GetVersion());
        data->searchEngine = parser.get(L"general.searchengine", lumora::BuiltInSearchEngine());
        data->windowRect.left = ReadInt(parser, L"general.x", 0);
        data->windowRect.top = ReadInt(parser, L"general.y", 0);
        data->clientRect.right = ReadInt(parser, L"general.CX", 0);
        data->clientRect.bottom = ReadInt(parser, L"general.CY", 0);
    } catch (const ztexception&) {
        // The values not read yet keep their previous contents.
    }
    return true;
}

bool QnConfiguration::save() {
    if (!data->parser) return false;
    ini_parser& parser = *data->parser;
    try {
        parser.set(L"settings.autorun", FromBool(data->autoRun));
        parser.set(L"settings.autoupdate", FromBool(data->autoUpdate));
        parser.set(L"settings.exitonclose", FromBool(data->exitOnClose));
        parser.set(L"settings.maximized", FromBool(data->maximized));
        parser.set(L"settings.usebosskey", FromBool(data->useBossKey));
        parser.set(L"settings.bosskey_vk", FromInt(data->bossKey.vk));
        parser.set(L"settings.bosskey_alt", FromBool(data->bossKey.alt));
        parser.set(L"settings.bosskey_ctrl", FromBool(data->bossKey.ctrl));
        parser.set(L"settings.bosskey_shift", FromBool(data->bossKey.shift));
        parser.set(L"settings.bosskey_win", FromBool(data->bossKey.win));
        parser.set(L"settings.useacceleratekey", FromBool(data->useAccelerateKey));
        parser.set(L"settings.recoveryservprompt", FromBool(data->recoveryServPrompt));
        parser.set(L"general.version", data->version);
        parser.set(L"general.searchengine", data->searchEngine);
        parser.set(L"general.x", FromInt(data->windowRect.left));
        parser.set(L"general.y", FromInt(data->windowRect.top));
        parser.set(L"general.CX", FromInt(data->clientRect.right));
        parser.set(L"general.CY", FromInt(data->clientRect.bottom));
    } catch (const ztexception&) {
        return false;
    }
    return true;
}

std::wstring QnConfiguration::searchEngine() const {
    return data->searchEngine.empty() ? std::wstring(lumora::BuiltInSearchEngine()) : data->searchEngine;
}

bool QnConfiguration::setFlag(bool ConfigData::*field, bool value) {
    if (data->*field == value) return true;
    data->*field = value;
    return save();
}

bool QnConfiguration::setAutoRun(bool value) {
    return setFlag(&ConfigData::autoRun, value);
}
bool QnConfiguration::setAutoUpdate(bool value) {
    return setFlag(&ConfigData::autoUpdate, value);
}
bool QnConfiguration::setExitOnClose(bool value) {
    return setFlag(&ConfigData::exitOnClose, value);
}
bool QnConfiguration::setUseAccelerateKey(bool value) {
    return setFlag(&ConfigData::useAccelerateKey, value);
}
bool QnConfiguration::setRecoveryServPrompt(bool value) {
    return setFlag(&ConfigData::recoveryServPrompt, value);
}
bool QnConfiguration::setUseBossKey(bool value) {
    return setFlag(&ConfigData::useBossKey, value);
}

bool QnConfiguration::setBossKey(KeyInfo key) {
    data->bossKey = key;
    return save();
}

bool QnConfiguration::setSearchEngine(const std::wstring& value) {
    if (value.empty() || value == data->searchEngine) return true;
    data->searchEngine = value;
    return save();
}

bool QnConfiguration::GetWindowInfo(HWND hwnd) {
    if (!IsWindow(hwnd)) return true;
    data->maximized = IsZoomed(hwnd) != FALSE;
    if (!IsIconic(hwnd) && !IsZoomed(hwnd)) {
        GetWindowRect(hwnd, &data->windowRect);
        GetClientRect(hwnd, &data->clientRect);
    }
    return true;
}

bool QnConfiguration::SetWindowInfo(HWND hwnd) {
    const RECT& window = data->windowRect;
    const RECT& client = data->clientRect;
    if (data->maximized) {
        ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    } else if (client.right > 0 && client.bottom > 0) {
        // The stored client size is applied as the window size: the host windows are frameless.
        SetWindowPos(hwnd, nullptr, window.left, window.top, client.right, client.bottom,
                     SWP_NOZORDER | SWP_NOREDRAW | SWP_SHOWWINDOW);
    } else if (GetSystemMetrics(SM_CXSCREEN) < kSmallScreenWidth) {
        ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    }
    return true;
}

void QnConfiguration::RestoreWindowRect(HWND hwnd) {
    const RECT& window = data->windowRect;
    const RECT& client = data->clientRect;
    if (client.right > 0 && client.bottom > 0)
        SetWindowPos(hwnd, nullptr, window.left, window.top, client.right, client.bottom,
                     SWP_NOZORDER | SWP_SHOWWINDOW);
}
