// Per-user folders, the version file's scrambler and the reading of the installed version.
#include <lumora/FileManager.h>
#include <lumora/XorCrypt.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CoreTestSupport.h"
#include "VersionFile.h"

namespace {

// XorCrypt takes its paths as ANSI text while the test folders are wide strings, so a path must be
// expressible in the active code page.
std::string Narrow(const std::wstring& path) {
    return lumora::WideToAnsi(path);
}

// ---- XorCrypt ------------------------------------------------------------------------------------

TEST(XorCrypt, KeyBytesAreUsedOnceThenKeyByteZero) {
    const std::string data = "0123456789";
    const std::string key = "abcdef";
    const std::string scrambled = XorCrypt::Xor(data, key);
    ASSERT_EQ(data.size(), scrambled.size());
    // The key does not repeat. With 10 data bytes and 6 key bytes, bytes 0 to 5 use a to f and
    // bytes 6 to 9 all use a; byte 7 is '7' ^ 'a' = 0x37 ^ 0x61 = 0x56, where a repeating key
    // would have used b.
    for (size_t i = 0; i < data.size(); ++i) {
        const char expectedKey = i < key.size() ? key[i] : key[0];
        EXPECT_EQ(static_cast<char>(data[i] ^ expectedKey), scrambled[i]) << "byte " << i;
    }
    // XOR undoes itself, so the same call with the same key both scrambles and restores.
    EXPECT_EQ(data, XorCrypt::Xor(scrambled, key));
}

TEST(XorCrypt, EmptyKeyOrDataAndZeroBytes) {
    EXPECT_EQ("data", XorCrypt::Xor("data", ""));
    EXPECT_EQ("", XorCrypt::Xor("", "abcdef"));
    // Explicit lengths keep the zero bytes in both strings. A zero key byte leaves its data byte
    // unchanged and does not end the key.
    const std::string withZeros("a\0b\0", 4);
    const std::string keyWithZero("k\0y", 3);
    EXPECT_EQ(withZeros, XorCrypt::Xor(XorCrypt::Xor(withZeros, keyWithZero), keyWithZero));
}

TEST(XorCrypt, FileRoundTrip) {
    TempDir dir;
    const std::string file = Narrow(dir / L"version.dat");
    // The 26 bytes include a CRLF and a zero byte, so any newline translation or stop at a zero
    // would show up in the comparison.
    const std::string text("[lumora]\r\nversion=1.0\0tail", 26);
    ASSERT_TRUE(XorCrypt::Encrypt(text, file, "Key123"));
    // The file holds just the scrambled bytes, with no header or length.
    EXPECT_EQ(XorCrypt::Xor(text, "Key123"), ReadBytes(dir / L"version.dat"));
    // The old text shows that Decrypt replaces the output instead of appending to it.
    std::string out = "old";
    ASSERT_TRUE(XorCrypt::Decrypt(file, out, "Key123"));
    EXPECT_EQ(text, out);

    // Through the two file-to-file operations.
    ASSERT_TRUE(XorCrypt::DecryptFileW(file, Narrow(dir / L"plain.txt"), "Key123"));
    EXPECT_EQ(text, ReadBytes(dir / L"plain.txt"));
    ASSERT_TRUE(XorCrypt::EncryptFileW(Narrow(dir / L"plain.txt"), Narrow(dir / L"again.dat"), "Key123"));
    EXPECT_EQ(ReadBytes(dir / L"version.dat"), ReadBytes(dir / L"again.dat"));
}

TEST(XorCrypt, MissingSourceIsCreatedEmpty) {
    TempDir dir;
    std::string out = "old";
    // Decrypt creates a source that does not exist and reports success with empty output, so its
    // result cannot be used to test whether a file is there.
    EXPECT_TRUE(XorCrypt::Decrypt(Narrow(dir / L"missing.dat"), out, "Key123"));
    EXPECT_EQ("", out);
    EXPECT_TRUE(PathExists(dir / L"missing.dat"));

    ASSERT_TRUE(WriteBytes(dir / L"target.dat", "previous contents"));
    // A missing source counts as empty, and the target is overwritten with nothing. A caller that
    // needs the target's old contents must check the source first.
    EXPECT_TRUE(XorCrypt::EncryptFileW(Narrow(dir / L"absent.txt"), Narrow(dir / L"target.dat"), "Key123"));
    EXPECT_EQ("", ReadBytes(dir / L"target.dat"));
}

TEST(XorCrypt, FilesThatCannotBeOpenedFail) {
    TempDir dir;
    const std::string noFolder = Narrow(dir / L"no\\such\\folder\\x.dat");
    EXPECT_FALSE(XorCrypt::Encrypt("data", noFolder, "Key123"));
    EXPECT_FALSE(XorCrypt::DecryptFileW(noFolder, Narrow(dir / L"out.txt"), "Key123"));
    // The target is not created when the source cannot be opened.
    EXPECT_FALSE(PathExists(dir / L"out.txt"));

    // Files are opened without sharing: a file held open by someone else is refused.
    ASSERT_TRUE(WriteBytes(dir / L"busy.dat", "abc"));
    // Share mode 0 refuses every other open for as long as holder lives, so it has to stay in
    // scope for both checks below.
    win32::unique_handle holder(
        CreateFileW((dir / L"busy.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    std::string out = "unchanged";
    EXPECT_FALSE(XorCrypt::Decrypt(Narrow(dir / L"busy.dat"), out, "Key123"));
    // A failed open leaves the output alone, unlike a missing file, which empties it.
    EXPECT_EQ("unchanged", out);
    EXPECT_FALSE(XorCrypt::Encrypt("data", Narrow(dir / L"busy.dat"), "Key123"));
}

// ---- FileManager ---------------------------------------------------------------------------------

TEST(FileManager, FoldersAreCreatedOnAFreshProfile) {
    FreshProfile profile;
    const std::wstring base = profile.appData() + L"\\Lumora";
    // Makes sure that the folders found later were created by the getters.
    ASSERT_FALSE(PathExists(base));

    // The settings file's folder is created, the file itself is not.
    EXPECT_EQ(base + L"\\config.ini", FileManager::getConfigPath());
    EXPECT_TRUE(IsFolder(base));
    EXPECT_FALSE(PathExists(base + L"\\config.ini"));

    const struct {
        std::function<std::wstring()> getter;
        const wchar_t* name;
    } folders[] = {
        {FileManager::getTempPath, L"Temp"},       {FileManager::getCachePath, L"Cache"},
        {FileManager::getCrashPath, L"Crash"},     {FileManager::getUpdatePath, L"Update"},
        {FileManager::getHistoryPath, L"History"}, {FileManager::getFavoritePath, L"Favorite"},
        {FileManager::getThumbPath, L"Thumb"},     {FileManager::getReportPath, L"Report"},
    };
    for (const auto& folder : folders) {
        const std::wstring expected = base + L"\\" + folder.name;
        // The getter has to run before the folder check, because calling it is what creates the
        // folder.
        EXPECT_EQ(expected, folder.getter());
        EXPECT_TRUE(IsFolder(expected)) << lumora::WideToAnsi(expected);
    }
}

// Roaming, deeper, Lumora and Temp are all absent here. Windows creates one level per
// CreateDirectoryW call, so the parents have to be made one after another.
TEST(FileManager, WholeMissingChainIsCreated) {
    FreshProfile profile;
    lumora::SetAppDataFolderForTest(profile.appData() + L"\\Roaming\\deeper");
    EXPECT_EQ(profile.appData() + L"\\Roaming\\deeper\\Lumora\\Temp", FileManager::getTempPath());
    EXPECT_TRUE(IsFolder(profile.appData() + L"\\Roaming\\deeper\\Lumora\\Temp"));
}

TEST(FileManager, RealProfileFolderIsTheRoamingAppData) {
    // Wine answers C:\users\<user>\AppData\Roaming for the roaming application-data folder.
    const std::wstring path = lumora::AppDataFolder();
    ASSERT_FALSE(path.empty());
    // Only this part of the path is compared, since the user name before it varies.
    EXPECT_NE(std::wstring::npos, path.find(L"AppData\\Roaming"));
}

// ---- Installed version ---------------------------------------------------------------------------

class VersionFile : public ::testing::Test {
protected:
    // Scrambles the text with the key that ReadVersionInfo uses, so tests can state the file's
    // contents in plain form.
    void WriteVersionFile(const std::string& text) {
        ASSERT_TRUE(XorCrypt::Encrypt(text, datPath, lumora::VersionFileKey()));
    }

    FreshProfile profile;
    TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in order of
    // declaration.
    std::string datPath = Narrow(dir / L"version.dat");
};

TEST_F(VersionFile, MissingFileAndKeyGiveEmptyValues) {
    const lumora::VersionInfo info = lumora::ReadVersionInfo(datPath);
    EXPECT_EQ(L"", info.version);
    EXPECT_EQ(L"", info.prevVer);
    EXPECT_EQ(0, info.code);
    // Reading must not create the product key as a side effect.
    EXPECT_FALSE(profile.KeyExists());
}

TEST_F(VersionFile, WithoutTheKeyOnlyTheVersionIsRead) {
    WriteVersionFile("[lumora]\nversion=2.1.0.5\ncode=215\n");
    const lumora::VersionInfo info = lumora::ReadVersionInfo(datPath);
    EXPECT_EQ(L"2.1.0.5", info.version);
    // The file does contain code 215, but without the product key it is neither returned nor
    // stored.
    EXPECT_EQ(0, info.code);
    EXPECT_FALSE(profile.KeyExists());
}

TEST_F(VersionFile, MissingCodeIsFilledFromTheFile) {
    // Section and entry names in capitals, CRLF lines and a byte-order mark, as an installer may write.
    WriteVersionFile("\xEF\xBB\xBF[LUMORA]\r\nVersion = 2.1.0.5\r\nCODE = 215\r\n");
    // Writing prever also brings the key into being, still without a code. That is the state in
    // which the code is taken from the file, returned and stored in the registry.
    profile.Write(L"prever", L"2.0.9.1");
    const lumora::VersionInfo info = lumora::ReadVersionInfo(datPath);
    EXPECT_EQ(L"2.1.0.5", info.version);
    EXPECT_EQ(L"2.0.9.1", info.prevVer);
    EXPECT_EQ(215, info.code);
    EXPECT_EQ(L"215", profile.Value(L"code"));
}

TEST_F(VersionFile, StoredCodeWins) {
    WriteVersionFile("[lumora]\nversion=2.1.0.5\ncode=215\n");
    profile.Write(L"code", L"300");
    // A code in the registry takes precedence over the 215 in the file and is not overwritten by
    // it.
    EXPECT_EQ(300, lumora::ReadVersionInfo(datPath).code);
    EXPECT_EQ(L"300", profile.Value(L"code"));
}

TEST_F(VersionFile, GarbageFileAndBadCodeGiveEmptyValues) {
    std::string garbage;
    // 251 is prime and does not divide 7919, so the bytes run through 0 to 250 in a fixed,
    // repeatable order.
    for (int i = 0; i < 3000; ++i)
        garbage.push_back(static_cast<char>((i * 7919) % 251));
    ASSERT_TRUE(WriteBytes(dir / L"version.dat", garbage));
    // The key exists without a code, so the reader has to look for one in the garbage.
    profile.CreateKey();
    const lumora::VersionInfo info = lumora::ReadVersionInfo(datPath);
    EXPECT_EQ(L"", info.version);
    EXPECT_EQ(0, info.code);

    // A code entry that is not a number reads as 0.
    WriteVersionFile("[lumora]\nversion=1\ncode=abc\n");
    // Any code stored by the first read would win over the file, so it is removed to make the
    // reader parse "abc".
    RegDeleteKeyValueW(HKEY_CURRENT_USER, profile.key().c_str(), L"code");
    EXPECT_EQ(0, lumora::ReadVersionInfo(datPath).code);
}

TEST(VersionFilePath, LiesBesideTheProgram) {
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string expected(program);
    expected.erase(expected.find_last_of('\\') + 1);
    EXPECT_EQ(expected + "version.dat", lumora::ProgramVersionFilePath());
}

}  // namespace
