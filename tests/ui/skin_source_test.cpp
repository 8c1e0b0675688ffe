// Reading entries of encrypted zip archives: stored and deflated entries, wrong passwords that get past
// the header's check byte, entries whose sizes follow their data, and damaged encrypted data.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <minizip/iowin32.h>
#include <zlib.h>

#include "TestZip.h"
#include "core/SkinSource.h"

namespace {

const char kName[] = "a.bin";
const char kPassword[] = "pa55";

uLong Crc(const std::string& data) {
    return crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
}

// How the one entry of a test archive is written.
struct ArchiveEntry {
    std::string data;
    int method = Z_DEFLATED;  // or 0: stored
    const char* password = kPassword;
    uLong flagBase = 0;        // 8: the sizes follow the data
    uLong dosDate = 0;         // 0: now
    uLong crcForCrypting = 0;  // the header's check byte is its high byte; 0: the data's CRC
};

// The bytes of an archive holding the entry `kName`; empty when minizip refuses to write it.
std::string MakeArchive(const ArchiveEntry& entry) {
    TempDir dir;
    const std::wstring path = dir / L"archive.zip";
    zlib_filefunc64_def io;
    fill_win32_filefunc64W(&io);
    zipFile zf = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &io);
    if (!zf) return {};
    zip_fileinfo info{};
    info.dosDate = entry.dosDate;
    const uLong checkCrc = entry.crcForCrypting ? entry.crcForCrypting : Crc(entry.data);
    bool ok = zipOpenNewFileInZip4_64(zf, kName, &info, nullptr, 0, nullptr, 0, nullptr, entry.method,
                                      entry.method ? Z_DEFAULT_COMPRESSION : 0, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                      Z_DEFAULT_STRATEGY, entry.password, checkCrc, 0 /* version made by */,
                                      entry.flagBase, 0) == ZIP_OK;
    if (ok && !entry.data.empty())
        ok = zipWriteInFileInZip(zf, entry.data.data(), static_cast<unsigned>(entry.data.size())) == ZIP_OK;
    if (zipCloseFileInZip(zf) != ZIP_OK) ok = false;
    if (zipClose(zf, nullptr) != ZIP_OK) ok = false;
    return ok ? ReadBytes(path) : std::string();
}

// The entry's content, or "<failed>" when the archive does not open or the entry is not handed out.
std::string ReadEntry(const std::string& archive, const char* password) {
    std::unique_ptr<ZipArchive> zip = ZipArchive::OpenMemory(archive.data(), archive.size());
    if (!zip) return "<failed>";
    SkinFileData file = zip->Read(L"a.bin", password);
    if (!file.block) return "<failed>";
    const win32::global_lock lock(file.block.get());
    return std::string(reinterpret_cast<const char*>(lock.bytes()), file.size);
}

// The same archive through minizip directly, with the entry located.
class RawArchive {
public:
    explicit RawArchive(const std::string& bytes) {
        if (!WriteBytes(path_, bytes)) return;
        zlib_filefunc64_def io;
        fill_win32_filefunc64W(&io);
        zip_.reset(unzOpen2_64(path_.c_str(), &io));
        if (zip_ && unzLocateFile(get(), kName, 0) != UNZ_OK) zip_.reset();
    }
    unzFile get() const { return static_cast<unzFile>(zip_.get()); }

private:
    TempDir dir_;
    std::wstring path_ = dir_ / L"raw.zip";
    win32::unique_any<ZipHandleTraits> zip_;
};

std::string Sample(size_t size) {
    std::string data;
    for (size_t i = 0; i < size; ++i)
        data.push_back(static_cast<char>("skin file "[i % 10] + (i / 97) % 7));
    return data;
}

TEST(SkinSourceTest, EncryptedEntriesReadOnlyWithTheirPassword) {
    struct Case {
        const char* what;
        int method;
        std::string data;
    };
    const Case cases[] = {
        {"stored", 0, Sample(3000)},
        {"deflated", Z_DEFLATED, Sample(70000)},  // more than minizip's read buffer
        {"stored, empty", 0, ""},
        {"deflated, empty", Z_DEFLATED, ""},
    };
    for (const Case& c : cases) {
        ArchiveEntry entry;
        entry.method = c.method;
        entry.data = c.data;
        const std::string locked = MakeArchive(entry);
        ASSERT_FALSE(locked.empty()) << c.what;
        EXPECT_EQ(ReadEntry(locked, kPassword), c.data) << c.what;
        EXPECT_EQ(ReadEntry(locked, nullptr), "<failed>") << c.what;
        // Reading again after a failure: nothing is left open in between.
        std::unique_ptr<ZipArchive> zip = ZipArchive::OpenMemory(locked.data(), locked.size());
        ASSERT_NE(zip, nullptr);
        EXPECT_EQ(zip->Read(L"a.bin", nullptr).block.get(), nullptr) << c.what;
        SkinFileData again = zip->Read(L"A.BIN", kPassword);
        EXPECT_NE(again.block.get(), nullptr) << c.what;
        EXPECT_EQ(again.size, c.data.size()) << c.what;

        // The same entry stored without a password ignores the one given.
        entry.password = nullptr;
        EXPECT_EQ(ReadEntry(MakeArchive(entry), kPassword), c.data) << c.what;
    }
}

// About one wrong password in 256 deciphers the header's check byte right; its data then fails to
// inflate or fails the checksum when the entry is closed (stored data can only fail the checksum).
TEST(SkinSourceTest, WrongPasswordPastTheCheckByteFailsByChecksum) {
    for (const int method : {0, Z_DEFLATED}) {
        ArchiveEntry entry;
        entry.method = method;
        entry.data = Sample(5000);
        const std::string archive = MakeArchive(entry);
        ASSERT_FALSE(archive.empty());
        RawArchive raw(archive);
        ASSERT_NE(raw.get(), nullptr);

        std::string passing;
        int passed = 0;
        const int tries = 4000;
        for (int i = 0; i < tries; ++i) {
            const std::string candidate = "wrong" + std::to_string(i);
            const int opened = unzOpenCurrentFilePassword(raw.get(), candidate.c_str());
            unzCloseCurrentFile(raw.get());
            if (opened != UNZ_OK) continue;
            ++passed;
            if (passing.empty()) passing = candidate;
        }
        // The check byte refuses most wrong passwords at open.
        EXPECT_LT(passed, tries / 20) << method;
        ASSERT_FALSE(passing.empty()) << method;

        EXPECT_EQ(ReadEntry(archive, passing.c_str()), "<failed>") << method << " " << passing;
        if (method == 0) {
            // What refuses it: the whole entry reads, and closing reports the checksum.
            ASSERT_EQ(unzOpenCurrentFilePassword(raw.get(), passing.c_str()), UNZ_OK);
            std::string buffer(entry.data.size(), '\0');
            EXPECT_EQ(unzReadCurrentFile(raw.get(), buffer.data(), static_cast<unsigned>(buffer.size())),
                      static_cast<int>(buffer.size()));
            EXPECT_EQ(unzCloseCurrentFile(raw.get()), UNZ_CRCERROR);
        }
        EXPECT_EQ(ReadEntry(archive, kPassword), entry.data) << method;
    }
}

// When the sizes follow the data, the header's check byte repeats the modification time's high byte
// instead of the checksum's.
TEST(SkinSourceTest, EntriesWithSizesAfterTheDataCheckTheTime) {
    ArchiveEntry entry;
    entry.data = "streamed entry";
    entry.flagBase = 8;
    entry.dosDate = 0x5A8F6B21;  // time 0x6B21
    const uLong timeByte = (entry.dosDate >> 8) & 0xFF;
    ASSERT_NE(Crc(entry.data) >> 24, timeByte);

    entry.crcForCrypting = timeByte << 24;
    EXPECT_EQ(ReadEntry(MakeArchive(entry), kPassword), entry.data);
    entry.crcForCrypting = Crc(entry.data);
    EXPECT_EQ(ReadEntry(MakeArchive(entry), kPassword), "<failed>");
}

void PutLong(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

TEST(SkinSourceTest, DamagedEncryptedDataFails) {
    for (const int method : {0, Z_DEFLATED}) {
        ArchiveEntry entry;
        entry.method = method;
        entry.data = Sample(2000);
        const std::string good = MakeArchive(entry);
        ASSERT_FALSE(good.empty());
        const size_t dataAt = 30 + std::strlen(kName) + 12;  // local header, name, encryption header
        const size_t central = good.find(std::string("PK\x01\x02", 4));
        ASSERT_NE(central, std::string::npos);
        const size_t compressedSizeAt = central + 20;

        struct Case {
            const char* what;
            size_t at;
            uint32_t value;  // written over 4 bytes, or xor-ed into one byte when `flip`
            bool flip;
        };
        const Case cases[] = {
            {"a flipped byte at the start of the data", dataAt, 0x40, true},
            {"a flipped byte in the middle of the data", dataAt + (central - dataAt) / 2, 0x01, true},
            {"a flipped byte in the encryption header", dataAt - 1, 0x80, true},
            {"compressed size shorter than the encryption header", compressedSizeAt, 5, false},
            {"compressed size past the end of the archive", compressedSizeAt, 0x7FFFFFF0, false},
        };
        for (const Case& c : cases) {
            std::string damaged = good;
            if (c.flip)
                damaged[c.at] = static_cast<char>(damaged[c.at] ^ c.value);
            else
                PutLong(damaged, c.at, c.value);
            EXPECT_EQ(ReadEntry(damaged, kPassword), "<failed>") << method << ": " << c.what;
        }
        EXPECT_EQ(ReadEntry(good, kPassword), entry.data) << method;
    }
}

TEST(PathInsideSkinFolder, KeepsNamesInsideTheFolder) {
    const struct {
        const wchar_t* name;
        const wchar_t* inside;  // empty: refused
    } cases[] = {
        {L"a.png", L"a.png"},
        {L"images/a.png", L"images\\a.png"},
        {L".\\images\\\\a.png", L"images\\a.png"},
        {L"images\\..\\a.png", L"a.png"},
        {L"images\\.\\..\\images\\a.png", L"images\\a.png"},
        {L"..\\a.png", L""},
        {L"images\\..\\..\\a.png", L""},
        {L"images\\..", L""},
        {L"C:\\a.png", L""},
        {L"C:a.png", L""},
        {L"\\a.png", L""},
        {L"\\\\server\\share\\a.png", L""},
        {L"\\\\?\\C:\\a.png", L""},
        {L"/a.png", L""},
        {L"", L""},
        {nullptr, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathInsideSkinFolder(c.name), c.inside) << (c.name ? c.name : L"(null)");
    }
}

}  // namespace
