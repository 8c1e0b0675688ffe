// A host as the player or the crash reporter builds it: compiled against include/ only and linked to
// the import library of LumoraCore.dll. It uses the real per-user folder and the real product key
// HKEY_CURRENT_USER\SOFTWARE\Lumora of the test prefix, and puts each back as it found it.
#include <lumora/LumoraCore.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "TestZip.h"

namespace {

const wchar_t kProductKey[] = L"SOFTWARE\\Lumora";

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out.push_back(static_cast<char>(c));  // the test paths are ASCII
    return out;
}

bool KeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

std::wstring RegistryValue(const wchar_t* name) {
    wchar_t buffer[600] = {};
    DWORD size = sizeof buffer - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CURRENT_USER, kProductKey, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return buffer;
}

// Removes the product key for the test and restores the state "absent" afterwards when it was absent.
class ProductKeyScope {
public:
    ProductKeyScope() : existed_(KeyExists()) {}
    ~ProductKeyScope() {
        if (!existed_) RegDeleteTreeW(HKEY_CURRENT_USER, kProductKey);
    }
    ProductKeyScope(const ProductKeyScope&) = delete;
    ProductKeyScope& operator=(const ProductKeyScope&) = delete;

private:
    bool existed_;
};

TEST(HostCore, ReadsTheInstalledVersion) {
    ProductKeyScope scope;
    // As the installer leaves it: version.dat beside the program, the key with prever but no code.
    const std::wstring dat = ProgramFolder() + L"version.dat";
    ASSERT_TRUE(XorCrypt::Encrypt("[lumora]\r\nversion=3.2.1.0\r\ncode=321\r\n", Narrow(dat), LUMORA_VERSION_KEY));
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kProductKey, L"code");
    const wchar_t prever[] = L"3.1.0.0";
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, kProductKey, L"prever", REG_SZ, prever, sizeof prever));

    QnVersionAPI* version = QnVersionAPI::getInstance();
    ASSERT_NE(nullptr, version);
    EXPECT_EQ(version, QnVersionAPI::getInstance());
    EXPECT_EQ(L"3.2.1.0", version->GetVersion());
    EXPECT_EQ(321, version->GetCode());
    EXPECT_EQ(L"3.1.0.0", version->GetPrevVer());
    EXPECT_EQ(L"321", RegistryValue(L"code"));
    DeleteFileW(dat.c_str());
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kProductKey, L"code");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kProductKey, L"prever");
}

TEST(HostCore, FoldersAndSettings) {
    wchar_t appData[MAX_PATH] = {};
    ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData));
    const std::wstring base = std::wstring(appData) + L"\\Lumora";
    const std::wstring config = FileManager::getConfigPath();
    EXPECT_EQ(base + L"\\config.ini", config);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(base.c_str()));
    EXPECT_EQ(base + L"\\Temp", FileManager::getTempPath());
    const bool hadConfig = GetFileAttributesW(config.c_str()) != INVALID_FILE_ATTRIBUTES;

    QnConfiguration* settings = QnConfiguration::getInstance();
    ASSERT_TRUE(settings->load());
    const bool autoRun = settings->autoRun();
    ASSERT_TRUE(settings->setAutoRun(!autoRun));
    ASSERT_TRUE(settings->load());
    EXPECT_EQ(!autoRun, settings->autoRun());
    EXPECT_NE(nullptr, KeyInfo(settings->bossKey()).toString());
    ASSERT_TRUE(settings->setAutoRun(autoRun));
    if (!hadConfig) DeleteFileW(config.c_str());
}

TEST(HostCore, MachineCodeAndSystemTexts) {
    ProductKeyScope scope;
    const std::wstring code = QnUidHelper::GetMechineCode();
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(std::wstring::npos, code.find_first_not_of(L"0123456789"));
    EXPECT_EQ(code, QnUidHelper::GetMechineCode());
    EXPECT_EQ(code, RegistryValue(L"mid"));
    EXPECT_EQ(32u, QnUidHelper::GetIdentifyCode().size());

    tagOSEnvInfo env;
    QnOSHelper::GetOSInfo(env);
    EXPECT_FALSE(env.osVersion.empty());
    EXPECT_FALSE(env.displayPixels.empty());

    // A copy made in the host and destroyed there.
    WmiQueryHelper wmi;
    WmiQueryHelper copy(wmi);
    std::vector<std::wstring> serials;
    EXPECT_TRUE(copy.ExecQuery(L"SELECT * FROM Win32_DiskDrive", L"SerialNumber", serials));
}

TEST(HostCore, ParserErrorsReachTheHost) {
    ini_parser parser(L"C:\\unused.ini");
    EXPECT_THROW(parser.get(L"no-dot", L""), ztexception);
}

// Script commands from the host's own handlers, dispatched by the DLL; an exception thrown in the
// host's handler is caught inside the DLL and reported as an error.
class HostCommander : public IJsCommander {
public:
    int32_t GetCommandId() override { return 21; }
    bool Execute(const char* content) override {
        if (std::string(content) == "\"throw\"\n") throw std::runtime_error("host handler failed");
        received = content;
        return true;
    }
    bool ResultFlag() override { return true; }
    std::string received;
};

TEST(HostCore, ScriptCommandsReachTheHostsHandlers) {
    static HostCommander commander;  // registered for the rest of the process
    JsExternal* bridge = JsExternal::getInstance();
    ASSERT_NE(nullptr, bridge);
    EXPECT_EQ(bridge, JsExternal::getInstance());
    bridge->addCommander(&commander);
    EXPECT_EQ(JsExternal_DoneFlag, bridge->doCommand(L"{\"cmd\":21,\"content\":{\"b\":1,\"a\":\"\u4e2d\"}}"));
    EXPECT_EQ("{\"a\":\"\xd6\xd0\",\"b\":1}\n", commander.received);
    EXPECT_EQ(JsExternal_Error, bridge->doCommand(L"{\"cmd\":21,\"content\":\"throw\"}"));
    EXPECT_EQ(JsExternal_NoCommander, bridge->doCommand(L"{\"cmd\":22}"));
}

}  // namespace
