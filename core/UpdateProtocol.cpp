// The update protocol of QnClientAPI: asking for the newest build, downloading it, recording it for
// installation, and starting the recorded installer once its code signature verifies.
#include <lumora/FileManager.h>
#include <lumora/QnClientAPI.h>
#include <lumora/QnOSHelper.h>
#include <lumora/QnProcessUtils.h>
#include <lumora/QnUidHelper.h>
#include <lumora/QnVersionAPI.h>

#include "CoreInternal.h"
#include "CurlCpp.h"
#include "JsonReply.h"
#include "UpdateInternal.h"
#include "UrlBuilder.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cwctype>
#include <mutex>
#include <optional>

namespace lumora {

namespace {

const wchar_t kRecordSection[] = L"update";
// The record's texts are read into buffers of this many characters (259 and a terminator).
constexpr DWORD kRecordTextSize = MAX_PATH;

// Reads one decimal number as swscanf's "%d" does: blanks, an optional sign, then digits. False when
// there are no digits; values beyond the int range are clamped.
bool ScanInt(const wchar_t*& text, int& value) {
    const parse::LeadingInt number = parse::ReadLeadingInt(text);
    if (!number.found) return false;
    value = number.value;
    text = number.end;
    return true;
}

// The four parts of "%d.%d.%d.%d"; reading stops at the first part that does not match.
void ScanVersion(const std::wstring& version, int (&parts)[4]) {
    const wchar_t* p = version.c_str();
    for (int i = 0; i < 4; ++i) {
        parts[i] = 0;
    }
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*p != L'.') return;
            ++p;
        }
        if (!ScanInt(p, parts[i])) return;
    }
}

std::mutex& PublisherLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

std::optional<std::wstring>& PublisherOverride() {
    static auto* publisher = new std::optional<std::wstring>();
    return *publisher;
}

// The SHA-1 thumbprint that `text` names (40 hexadecimal digits; blanks and colons between them are
// allowed), upper case; empty when it is not one.
std::wstring Thumbprint(const std::wstring& text) {
    std::wstring digits;
    for (const wchar_t c : text) {
        if (c == L' ' || c == L':') continue;
        if (!iswxdigit(c)) return std::wstring();
        digits.push_back(static_cast<wchar_t>(towupper(c)));
    }
    return digits.size() == 40 ? digits : std::wstring();
}

// Whether the signer's certificate is the expected publisher's: the same SHA-1 thumbprint when the
// setting is one, else exactly the same subject name.
bool IsExpectedPublisher(PCCERT_CONTEXT signer, const std::wstring& expected) {
    const std::wstring thumbprint = Thumbprint(expected);
    if (!thumbprint.empty()) {
        BYTE hash[20] = {};
        DWORD size = sizeof hash;
        if (!CertGetCertificateContextProperty(signer, CERT_SHA1_HASH_PROP_ID, hash, &size) || size != sizeof hash)
            return false;
        wchar_t hex[41] = {};
        for (DWORD i = 0; i < size; ++i)
            swprintf(hex + 2 * i, 3, L"%02X", hash[i]);
        return thumbprint == hex;
    }
    const DWORD length = CertGetNameStringW(signer, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    if (length <= 1) return false;
    std::wstring subject(length, L'\0');
    CertGetNameStringW(signer, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, &subject[0], length);
    subject.resize(length - 1);
    return subject == expected;
}

// The certificate that signed the file, as the trust check found it; null when there is none.
PCCERT_CONTEXT SignerCertificate(HANDLE stateData) {
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(stateData);
    CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    if (!signer || signer->csCertChain == 0 || !signer->pasCertChain) return nullptr;
    return signer->pasCertChain[0].pCert;
}

// Authenticode check of an installer: its embedded signature must verify and chain to a trusted root
// and, when the build names a publisher, be that publisher's.
bool SignatureVerifies(const std::wstring& path) {
    const std::wstring expected = ExpectedPublisher();
    WINTRUST_FILE_INFO file = {};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = path.c_str();
    WINTRUST_DATA data = {};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG result = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    bool trusted = result == ERROR_SUCCESS;
    if (trusted && !expected.empty()) {
        const PCCERT_CONTEXT signer = SignerCertificate(data.hWVTStateData);
        trusted = signer && IsExpectedPublisher(signer, expected);
        if (!trusted) OutputDebugStringW(L"安装程序的发布者不符");
    }
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return trusted;
}

std::wstring ReadRecordText(const std::wstring& record, const wchar_t* key) {
    wchar_t buffer[kRecordTextSize] = {};
    GetPrivateProfileStringW(kRecordSection, key, L"", buffer, kRecordTextSize, record.c_str());
    return buffer;
}

// Starts the installer; true when it runs.
bool StartInstaller(const std::wstring& installer) {
    // The whole path, quoted: a cut command line could name another program than the one verified.
    std::wstring command = L"\"" + installer + L"\"";
    if (IsUserAnAdmin() || !QnProcessUtils::IsEnableUAC()) {
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOW;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            return false;
        const win32::process_handles started(process);
        return true;
    }
    SHELLEXECUTEINFOW execute = {};
    execute.cbSize = sizeof execute;
    execute.lpVerb = L"runas";
    execute.lpFile = installer.c_str();
    execute.lpParameters = command.c_str();
    execute.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&execute) != FALSE;
}

}  // namespace

std::wstring ExpectedPublisher() {
    {
        const std::lock_guard<std::mutex> guard(PublisherLock());
        if (PublisherOverride()) return *PublisherOverride();
    }
    return AnsiToWide(LUMORA_INSTALLER_PUBLISHER, CP_UTF8);
}

void SetExpectedPublisherForTest(const std::optional<std::wstring>& publisher) {
    const std::lock_guard<std::mutex> guard(PublisherLock());
    PublisherOverride() = publisher;
}

std::wstring UpdateRecordPath() {
    const std::wstring temp = FileManager::getTempPath();
    return temp.empty() ? std::wstring() : temp + L"\\_update";
}

}  // namespace lumora

DownBuild_FailureInfo QnClientAPI::lastDownBuildFailure() {
    return lumora::LastDownBuildFailure();
}

int QnClientAPI::CompareVersion(const std::wstring& a, const std::wstring& b) {
    int left[4];
    int right[4];
    lumora::ScanVersion(a, left);
    lumora::ScanVersion(b, right);
    for (int i = 0; i < 4; ++i) {
        if (left[i] != right[i]) return left[i] > right[i] ? 1 : -1;
    }
    return 0;
}

ClientAPI_ErrorCode QnClientAPI::checkUpdate(tagUpdateInfo& info) {
    QnOSHelper::GetOSInfo(info);

    lumora::UrlBuilder builder(lumora::RestApiBase() + "check_update.php?");
    // The machine code first: computing it also refreshes the stored identify code.
    builder.add(L"mid", QnUidHelper::GetMechineCode());
    builder.add(L"aut", QnUidHelper::GetIdentifyCode());
    builder.add(L"cid", QnVersionAPI::getInstance()->GetCode());
    builder.add(L"ver", QnVersionAPI::getInstance()->GetVersion());
    builder.add(L"pmid", QnUidHelper::GetPreMid());
    builder.add(L"mcn", QnUidHelper::GetMcn());
    builder.add(L"osver", info.osVersion);
    builder.add(L"osbit", info.osBit);
    builder.add(L"iever", info.ieVersion);
    builder.add(L"dispix", info.displayPixels);

    std::string reply;
    lumora::curlcpp transfer(builder.toUrl(), lumora::TransferKind::UpdateCheck);
    if (!transfer.post(std::string(), reply)) return ClientAPI_Error_Http;

    Json::Value root;
    if (!lumora::ParseJsonReply(reply, root)) return ClientAPI_Error_Json;
    if (!root.isObject() && !root.isNull()) return ClientAPI_Error_Json;
    std::string versionNumber, versionExplain, updateType, file32;
    if (!lumora::MemberText(root, "version_number", versionNumber) ||
        !lumora::MemberText(root, "version_explain", versionExplain) ||
        !lumora::MemberText(root, "update_type", updateType) || !lumora::MemberText(root, "file_32", file32))
        return ClientAPI_Error_Json;

    info.versionNumber = lumora::AnsiToWide(versionNumber, CP_THREAD_ACP);
    info.versionExplain = lumora::AnsiToWide(versionExplain, CP_THREAD_ACP);
    info.updateType = parse::ParseInt(lumora::AnsiToWide(updateType, CP_THREAD_ACP).c_str());
    info.file32 = lumora::AnsiToWide(file32, CP_THREAD_ACP);
    return ClientAPI_Success;
}

int QnClientAPI::downBuild(const std::wstring& url, const std::wstring& path, DownProgressFunc progress, void* user) {
    lumora::curlcpp transfer(lumora::WideToAnsi(url, CP_THREAD_ACP), lumora::TransferKind::Download);
    return transfer.streamTo(path, progress, user);
}

int QnClientAPI::downBuild(const std::wstring& url, const std::wstring& path) {
    lumora::curlcpp transfer(lumora::WideToAnsi(url, CP_THREAD_ACP), lumora::TransferKind::Download);
    return transfer.saveTo(path);
}

ClientAPI_ErrorCode QnClientAPI::markUpdate(const std::wstring& path, const std::wstring& version) {
    const std::wstring record = lumora::UpdateRecordPath();
    // Without a per-user folder there is no place for the record (and no drive root is written to).
    if (record.empty()) return ClientAPI_Success;
    // A new record starts as UTF-16 text, so the private-profile functions keep a path with characters
    // outside the ANSI code page intact.
    if (GetFileAttributesW(record.c_str()) == INVALID_FILE_ATTRIBUTES) {
        win32::unique_handle file(
            CreateFileW(record.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            static const unsigned char kByteOrderMark[] = {0xFF, 0xFE};
            DWORD written = 0;
            WriteFile(file.get(), kByteOrderMark, sizeof kByteOrderMark, &written, nullptr);
        }
    }
    WritePrivateProfileStringW(lumora::kRecordSection, L"path", path.c_str(), record.c_str());
    WritePrivateProfileStringW(lumora::kRecordSection, L"version", version.c_str(), record.c_str());
    return ClientAPI_Success;
}

int QnClientAPI::installUpdate(const wchar_t* path) {
    const std::wstring record = lumora::UpdateRecordPath();

    std::wstring installer;
    if (path && PathFileExistsW(path)) {
        installer = path;
    } else if (!record.empty() && PathFileExistsW(record.c_str())) {
        const std::wstring version = lumora::ReadRecordText(record, L"version");
        const std::wstring recorded = lumora::ReadRecordText(record, L"path");
        if (CompareVersion(version, QnVersionAPI::getInstance()->GetVersion()) > 0) installer = recorded;
    }
    if (!record.empty()) DeleteFileW(record.c_str());

    if (installer.empty() || !PathFileExistsW(installer.c_str())) return 1;
    if (!lumora::SignatureVerifies(installer)) return 1;
    if (!lumora::StartInstaller(installer)) {
        OutputDebugStringW(L"启动更新进程失败");
        return 1;
    }
    TerminateProcess(GetCurrentProcess(), 0);
    return 0;  // not reached: the process ends above
}
