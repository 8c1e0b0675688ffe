#include "SkinSource.h"

#include <utility>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

// unzip.h first: iowin32.h relies on the declarations it brings.
#include <minizip/unzip.h>
#include <minizip/iowin32.h>

#include <win32/Owners.h>

#include "SkinDiagnostics.h"

namespace {

// Entries larger than this cannot be held in one global block of the process.
constexpr unsigned long long kMaxFileSize = std::numeric_limits<SIZE_T>::max() / 2;
// Reads go in pieces that fit the unsigned lengths of ReadFile and unzReadCurrentFile.
constexpr unsigned kReadChunk = 1u << 24;

// A movable block of at least one zeroed byte for `size` bytes of content.
win32::unique_hglobal NewGlobalBlock(SIZE_T size) {
    return win32::unique_hglobal(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size ? size : 1));
}

// --- zip archive held in memory: the file functions minizip reads through ---

struct MemoryCursor {
    const unsigned char* data;
    ZPOS64_T size;
    ZPOS64_T pos;
};

struct MemorySource {
    const unsigned char* data;
    ZPOS64_T size;
};

// minizip holds the cursor from open to close.
voidpf ZCALLBACK MemoryOpen(voidpf, const void* source, int mode) {
    if (!source || (mode & ZLIB_FILEFUNC_MODE_WRITE)) return nullptr;
    const auto* block = static_cast<const MemorySource*>(source);
    return new MemoryCursor{block->data, block->size, 0};
}

uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* cursor = static_cast<MemoryCursor*>(stream);
    const ZPOS64_T left = cursor->size - cursor->pos;
    const uLong count = static_cast<uLong>(std::min<ZPOS64_T>(left, size));
    std::memcpy(buf, cursor->data + cursor->pos, count);
    cursor->pos += count;
    return count;
}

uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream) {
    return static_cast<MemoryCursor*>(stream)->pos;
}

long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* cursor = static_cast<MemoryCursor*>(stream);
    ZPOS64_T base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            base = 0;
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = cursor->pos;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = cursor->size;
            break;
        default:
            return -1;
    }
    if (offset > cursor->size || base > cursor->size - offset) return -1;
    cursor->pos = base + offset;
    return 0;
}

int ZCALLBACK MemoryClose(voidpf, voidpf stream) {
    delete static_cast<MemoryCursor*>(stream);
    return 0;
}

int ZCALLBACK MemoryError(voidpf, voidpf) {
    return 0;
}

// The entry name as stored in the archive: slashes, ANSI code page. Empty when a character has no
// ANSI form (it could only match a wrong entry).
std::string ArchiveName(const wchar_t* name) {
    std::wstring slashed(name);
    std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
    BOOL lossy = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, 0, slashed.c_str(), -1, nullptr, 0, nullptr, &lossy);
    if (size <= 1 || lossy) return {};
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, slashed.c_str(), -1, out.data(), size, nullptr, &lossy);
    out.resize(static_cast<size_t>(size - 1));
    return lossy ? std::string() : out;
}

// Traditional zip encryption puts 12 header bytes before the data.
constexpr unsigned long long kCryptHeaderSize = 12;

}  // namespace

std::wstring PathInsideSkinFolder(const wchar_t* name) {
    if (!name || !*name) return {};
    std::wstring text(name);
    for (wchar_t& c : text) {
        if (c == L'/') c = L'\\';
    }
    // "C:x", "\\server\share", "\\?\...", "\\root": not below the folder.
    if (text[0] == L'\\' || (text.size() >= 2 && text[1] == L':')) return {};
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\\', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring part = text.substr(start, end - start);
        if (part == L"..") {
            if (parts.empty()) return {};
            parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::wstring inside;
    for (const std::wstring& part : parts) {
        if (!inside.empty()) inside += L'\\';
        inside += part;
    }
    return inside;
}

SkinFileData ReadDiskFile(const std::wstring& path) {
    const win32::unique_handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > kMaxFileSize)
        return {};
    const auto total = static_cast<SIZE_T>(size.QuadPart);
    win32::unique_hglobal block = NewGlobalBlock(total);
    if (!block.get()) return {};
    {
        const win32::global_lock lock(block.get());
        if (!lock.bytes()) return {};
        SIZE_T done = 0;
        while (done < total) {
            const DWORD want = static_cast<DWORD>(std::min<SIZE_T>(total - done, kReadChunk));
            DWORD got = 0;
            if (!::ReadFile(file.get(), lock.bytes() + done, want, &got, nullptr) || got == 0) return {};
            done += got;
        }
    }
    return {std::move(block), total};
}

void ZipHandleTraits::close(void* handle) noexcept {
    unzClose(static_cast<unzFile>(handle));
}

ZipArchive::~ZipArchive() = default;

std::unique_ptr<ZipArchive> ZipArchive::OpenFile(const std::wstring& path) {
    zlib_filefunc64_def io;
    fill_win32_filefunc64W(&io);
    unzFile handle = unzOpen2_64(path.c_str(), &io);
    if (!handle) return nullptr;
    std::unique_ptr<ZipArchive> archive(new ZipArchive());
    archive->handle_.reset(handle);
    return archive;
}

std::unique_ptr<ZipArchive> ZipArchive::OpenMemory(const void* data, size_t size) {
    if (!data || size == 0) return nullptr;
    zlib_filefunc64_def io{};
    io.zopen64_file = MemoryOpen;
    io.zread_file = MemoryRead;
    io.zwrite_file = MemoryWrite;
    io.ztell64_file = MemoryTell;
    io.zseek64_file = MemorySeek;
    io.zclose_file = MemoryClose;
    io.zerror_file = MemoryError;
    io.opaque = nullptr;
    // minizip hands this "path" to MemoryOpen once, while opening.
    const MemorySource source{static_cast<const unsigned char*>(data), size};
    unzFile handle = unzOpen2_64(&source, &io);
    if (!handle) return nullptr;
    std::unique_ptr<ZipArchive> archive(new ZipArchive());
    archive->handle_.reset(handle);
    return archive;
}

SkinFileData ZipArchive::Read(const wchar_t* name, const char* password) {
    if (!handle_ || !name || !*name) return {};
    auto* zip = static_cast<unzFile>(handle_.get());
    const std::string entry = ArchiveName(name);
    if (entry.empty() || unzLocateFile(zip, entry.c_str(), 2 /* ignoring case */) != UNZ_OK) return {};

    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return {};
    if (info.uncompressed_size > kMaxFileSize) return {};
    // The password is for encrypted entries only: plain entries read the same with or without one
    // (minizip would decipher any entry it is given a password for).
    const bool encrypted = (info.flag & 1) != 0;
    if (encrypted && !password) {
        skindiag::ReportFile(name, L"the archive's entry is encrypted: the skin needs its password");
        return {};
    }
    if (encrypted && info.compressed_size < kCryptHeaderSize) return {};
    // Opening an encrypted entry deciphers its header and refuses a password whose check byte does
    // not match; a wrong password that passes it fails to inflate or fails the checksum at close.
    if (unzOpenCurrentFilePassword(zip, encrypted ? password : nullptr) != UNZ_OK) {
        unzCloseCurrentFile(zip);  // releases what a failed open may leave behind
        if (encrypted) skindiag::ReportFile(name, L"the entry does not decrypt: the password is wrong");
        return {};
    }

    const auto total = static_cast<SIZE_T>(info.uncompressed_size);
    win32::unique_hglobal block = NewGlobalBlock(total);
    bool ok = block.get() != nullptr;
    if (ok) {
        const win32::global_lock lock(block.get());
        ok = lock.bytes() != nullptr;
        SIZE_T done = 0;
        while (ok && done < total) {
            const unsigned want = static_cast<unsigned>(std::min<SIZE_T>(total - done, kReadChunk));
            const int got = unzReadCurrentFile(zip, lock.bytes() + done, want);
            if (got <= 0)
                ok = false;
            else
                done += static_cast<SIZE_T>(got);
        }
        // Nothing may follow the recorded size.
        unsigned char extra = 0;
        if (ok && unzReadCurrentFile(zip, &extra, 1) != 0) ok = false;
    }
    // Closing checks the checksum of a completely read entry: a wrong password or damaged data fails.
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
    if (!ok) {
        skindiag::ReportFile(name, encrypted ? L"the entry does not decrypt: the password is wrong (or the archive is damaged)"
                                             : L"the entry is damaged: it does not inflate to its recorded size and checksum");
        return {};
    }
    return {std::move(block), total};
}
