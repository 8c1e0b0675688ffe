// The update record (markUpdate) and its consumer installUpdate. installUpdate ends its caller when an
// installer starts, so every case that has an installer on disk runs it in a child program
// (client_test_helper install ...); the stand-in installer is the same program, which notes its
// command line in a marker file. The signed installers are signed at build time with throwaway
// certificates (ours and another publisher's) that the tests trust only while they need them.
#include <lumora/FileManager.h>
#include <lumora/QnClientAPI.h>
#include <lumora/QnVersionAPI.h>

#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <optional>

#include "CoreInternal.h"
#include "CoreTestSupport.h"
#include "UpdateInternal.h"

namespace {

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

const std::wstring kHelper = ProgramFolder() + L"client_test_helper.exe";
const std::wstring kSignedInstaller = ProgramFolder() + L"client_test_installer.exe";
const std::wstring kTestRoot = ProgramFolder() + L"client_test_root.cer";
const std::wstring kOtherInstaller = ProgramFolder() + L"client_test_installer_other.exe";
const std::wstring kOtherRoot = ProgramFolder() + L"client_test_other_root.cer";

std::wstring ReadRecord(const std::wstring& record, const wchar_t* key) {
    wchar_t buffer[1024] = {};
    GetPrivateProfileStringW(L"update", key, L"<none>", buffer, 1024, record.c_str());
    return buffer;
}

// Trusts a test signing certificate (current user's root store) for the object's life.
class TrustedTestRoot {
public:
    explicit TrustedTestRoot(const std::wstring& certificate = kTestRoot) {
        const std::string der = ReadBytes(certificate);
        store_ = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        if (!store_ || der.empty()) return;
        CertAddEncodedCertificateToStore(store_, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                         static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING, &cert_);
    }
    ~TrustedTestRoot() {
        if (cert_) CertDeleteCertificateFromStore(cert_);  // also frees the context
        if (store_) CertCloseStore(store_, 0);
    }
    TrustedTestRoot(const TrustedTestRoot&) = delete;
    TrustedTestRoot& operator=(const TrustedTestRoot&) = delete;
    bool ok() const { return cert_ != nullptr; }

private:
    HCERTSTORE store_ = nullptr;
    PCCERT_CONTEXT cert_ = nullptr;
};

class InstallUpdateTest : public ::testing::Test {
protected:
    void SetUp() override { record = lumora::UpdateRecordPath(); }

    // Runs installUpdate in the child with the test's profile; path null means no path. Returns the
    // child's exit code: 0 when an installer started (the child ended itself), else 100 + the result.
    DWORD RunInstall(const std::wstring* path) {
        SetEnvironmentVariableW(L"LUMORA_TEST_APPDATA", profile.appData().c_str());
        SetEnvironmentVariableW(L"LUMORA_TEST_MARKER", marker.c_str());
        SetEnvironmentVariableW(L"LUMORA_TEST_PUBLISHER", publisher ? publisher->c_str() : nullptr);
        std::wstring command = L"\"" + kHelper + L"\" install " + (path ? L"\"" + *path + L"\"" : L"-");
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        DWORD code = 0xDEAD;
        if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
            WaitForSingleObject(process.hProcess, 30000);
            GetExitCodeProcess(process.hProcess, &code);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        SetEnvironmentVariableW(L"LUMORA_TEST_APPDATA", nullptr);
        SetEnvironmentVariableW(L"LUMORA_TEST_MARKER", nullptr);
        SetEnvironmentVariableW(L"LUMORA_TEST_PUBLISHER", nullptr);
        return code;
    }

    // The command line the stand-in installer noted, waiting for it to run.
    std::string StartedCommand() const {
        for (int i = 0; i < 500 && !PathExists(marker); ++i)
            Sleep(20);
        Sleep(50);
        return ReadBytes(marker);
    }

    // A copy of an installer under a name of our own.
    std::wstring Copy(const std::wstring& source, const std::wstring& name) const {
        const std::wstring target = dir / name;
        EXPECT_TRUE(CopyFileW(source.c_str(), target.c_str(), FALSE)) << lumora::WideToAnsi(source);
        return target;
    }

    FreshProfile profile;
    TempDir dir;
    std::wstring marker = dir / L"installer-ran.txt";
    std::wstring record;
    // The expected publisher the child uses instead of the build setting; none: the setting.
    std::optional<std::wstring> publisher;
};

// The SHA-1 thumbprint of a certificate file in upper-case hexadecimal; empty when it cannot be read.
std::wstring ThumbprintOf(const std::wstring& certificate) {
    const std::string der = ReadBytes(certificate);
    PCCERT_CONTEXT cert = CertCreateCertificateContext(X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                                       static_cast<DWORD>(der.size()));
    if (!cert) return std::wstring();
    BYTE hash[20] = {};
    DWORD size = sizeof hash;
    std::wstring hex;
    if (CertGetCertificateContextProperty(cert, CERT_SHA1_HASH_PROP_ID, hash, &size)) {
        for (DWORD i = 0; i < size; ++i) {
            wchar_t pair[3];
            swprintf(pair, 3, L"%02X", hash[i]);
            hex += pair;
        }
    }
    CertFreeCertificateContext(cert);
    return hex;
}

// The form a person copies from a certificate dialog: lower case, a blank after every byte.
std::wstring Spaced(const std::wstring& thumbprint) {
    std::wstring out;
    for (size_t i = 0; i < thumbprint.size(); ++i) {
        if (i > 0 && i % 2 == 0) out += L' ';
        out += static_cast<wchar_t>(towlower(thumbprint[i]));
    }
    return out;
}

TEST_F(InstallUpdateTest, MarkUpdateWritesTheRecord) {
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(FileManager::getTempPath() + L"\\_update", record);
    const std::wstring path = L"C:\\Users\\\u0e01\\Lumora\\Update\\LumoraSetup_2.0.0.1.exe";
    EXPECT_EQ(ClientAPI_Success, QnClientAPI::getInstance()->markUpdate(path, L"2.0.0.1"));
    EXPECT_EQ(path, ReadRecord(record, L"path"));  // also outside the ANSI code page
    EXPECT_EQ(L"2.0.0.1", ReadRecord(record, L"version"));

    // A later mark replaces both values.
    EXPECT_EQ(ClientAPI_Success, QnClientAPI::getInstance()->markUpdate(L"D:\\b.exe", L"2.0.0.2"));
    EXPECT_EQ(L"D:\\b.exe", ReadRecord(record, L"path"));
    EXPECT_EQ(L"2.0.0.2", ReadRecord(record, L"version"));
}

TEST_F(InstallUpdateTest, WithoutAnInstallerNothingStartsAndTheRecordIsGone) {
    // Nothing here names an existing file, so these run in this process.
    EXPECT_EQ(1, QnClientAPI::getInstance()->installUpdate(nullptr));
    EXPECT_EQ(1, QnClientAPI::getInstance()->installUpdate(L""));

    QnClientAPI::getInstance()->markUpdate(dir / L"missing.exe", L"999.0.0.0");
    EXPECT_EQ(1, QnClientAPI::getInstance()->installUpdate((dir / L"also-missing.exe").c_str()));
    EXPECT_FALSE(PathExists(record));
}

#if CLIENT_HAVE_SIGNED_INSTALLER
#define SIGNED_TEST(name) name
#else
#define SIGNED_TEST(name) DISABLED_##name
#endif

TEST_F(InstallUpdateTest, SIGNED_TEST(ChoosesTheInstallerAndStartsOnlyAVerifiedOne)) {
    const std::wstring installed = QnVersionAPI::getInstance()->GetVersion();  // the child reads the same
    const std::wstring installer = Copy(kSignedInstaller, L"LumoraSetup.exe");
    const std::wstring unsigned_ = Copy(kHelper, L"Unsigned.exe");
    std::wstring tampered = Copy(kSignedInstaller, L"Tampered.exe");
    {
        std::string bytes = ReadBytes(tampered);
        bytes[bytes.size() / 3] ^= 0x5A;  // inside the code, covered by the signature's digest
        ASSERT_TRUE(WriteBytes(tampered, bytes));
    }
    const std::wstring missing = dir / L"missing.exe";

    struct Case {
        const char* name;
        const wchar_t* recordedPath;  // null: no record
        std::wstring recordedVersion;
        const std::wstring* path;  // argument of installUpdate
        std::wstring started;      // installer expected to run, empty for none
    } cases[] = {
        {"newer record", installer.c_str(), L"999.0.0.0", nullptr, installer},
        {"record of the installed version", installer.c_str(), installed, nullptr, L""},
        {"older record", installer.c_str(), L"-1.0.0.0", nullptr, L""},
        {"recorded file missing", missing.c_str(), L"999.0.0.0", nullptr, L""},
        {"path wins over an older record", unsigned_.c_str(), L"-1.0.0.0", &installer, installer},
        {"path wins without a record", nullptr, L"", &installer, installer},
        {"missing path falls back to the record", installer.c_str(), L"999.0.0.0", &missing, installer},
        {"unsigned recorded installer", unsigned_.c_str(), L"999.0.0.0", nullptr, L""},
        {"unsigned path", nullptr, L"", &unsigned_, L""},
        {"tampered installer", tampered.c_str(), L"999.0.0.0", nullptr, L""},
    };

    TrustedTestRoot trust;
    ASSERT_TRUE(trust.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(marker.c_str());
        if (c.recordedPath) QnClientAPI::getInstance()->markUpdate(c.recordedPath, c.recordedVersion);
        const DWORD code = RunInstall(c.path);
        EXPECT_FALSE(PathExists(record)) << "the record is consumed in every case";
        if (c.started.empty()) {
            EXPECT_EQ(101u, code);
            EXPECT_FALSE(PathExists(marker));
        } else {
            EXPECT_EQ(0u, code) << "the caller ends with exit code 0";
            // Started with its own quoted path as the whole command line.
            EXPECT_EQ("\"" + lumora::WideToAnsi(c.started, CP_UTF8) + "\"\n", StartedCommand());
        }
    }
}

// With an expected publisher, only an installer signed by that publisher starts; one signed by anyone
// else is refused like an unsigned one. The publisher is named by subject or by thumbprint.
TEST_F(InstallUpdateTest, SIGNED_TEST(WithAnExpectedPublisherOnlyItsInstallerStarts)) {
    const std::wstring ours = Copy(kSignedInstaller, L"Ours.exe");
    const std::wstring theirs = Copy(kOtherInstaller, L"Theirs.exe");
    const std::wstring unsigned_ = Copy(kHelper, L"Unsigned.exe");
    const std::wstring ourThumbprint = ThumbprintOf(kTestRoot);
    const std::wstring theirThumbprint = ThumbprintOf(kOtherRoot);
    ASSERT_EQ(40u, ourThumbprint.size());
    ASSERT_NE(ourThumbprint, theirThumbprint);

    struct Case {
        const char* name;
        std::wstring publisher;
        const std::wstring* installer;
        bool starts;
    } cases[] = {
        {"no publisher named: ours", L"", &ours, true},
        {"no publisher named: another signer", L"", &theirs, true},
        {"our subject: ours", L"Lumora Test Code Signing", &ours, true},
        {"our subject: another signer", L"Lumora Test Code Signing", &theirs, false},
        {"our subject: unsigned", L"Lumora Test Code Signing", &unsigned_, false},
        {"a subject differing in case", L"lumora test code signing", &ours, false},
        {"a part of our subject", L"Lumora Test", &ours, false},
        {"our thumbprint: ours", ourThumbprint, &ours, true},
        {"our thumbprint as a dialog shows it: ours", Spaced(ourThumbprint), &ours, true},
        {"our thumbprint: another signer", ourThumbprint, &theirs, false},
        {"their thumbprint: ours", theirThumbprint, &ours, false},
        {"their subject: theirs", L"Other Test Publisher", &theirs, true},
    };

    TrustedTestRoot trust;
    TrustedTestRoot trustTheirs(kOtherRoot);
    ASSERT_TRUE(trust.ok());
    ASSERT_TRUE(trustTheirs.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(marker.c_str());
        publisher = c.publisher;
        const DWORD code = RunInstall(c.installer);
        if (c.starts) {
            EXPECT_EQ(0u, code);
            EXPECT_EQ("\"" + lumora::WideToAnsi(*c.installer, CP_UTF8) + "\"\n", StartedCommand());
        } else {
            EXPECT_EQ(101u, code);
            EXPECT_FALSE(PathExists(marker));
        }
    }
}

// Wine's trust check accepts a signature whose root is not trusted (the chain's root is not checked),
// so this case can only be shown on Windows.
bool RunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

TEST_F(InstallUpdateTest, SIGNED_TEST(AnInstallerSignedByAnUntrustedCertificateIsRefused)) {
    if (RunningUnderWine()) GTEST_SKIP() << "Wine accepts signatures from untrusted roots";
    const std::wstring installer = Copy(kSignedInstaller, L"LumoraSetup.exe");
    QnClientAPI::getInstance()->markUpdate(installer, L"999.0.0.0");
    EXPECT_EQ(101u, RunInstall(nullptr));
    EXPECT_FALSE(PathExists(record));
    EXPECT_FALSE(PathExists(marker));
}

}  // namespace
