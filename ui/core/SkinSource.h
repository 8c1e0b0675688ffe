// Where a skin's files come from: a folder on disk, or a zip archive in a file or in memory.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include <win32/Owners.h>

// A skin file read whole into a movable global memory block (at least one byte is allocated, so an
// empty file still has a block; `size` is the real length).
struct SkinFileData {
    win32::unique_hglobal block;
    SIZE_T size = 0;
};

// Reads the file at `path`; an empty result when it cannot be read.
[[nodiscard]] SkinFileData ReadDiskFile(const std::wstring& path);

// A skin file's name as a path inside the skin's folder: slashes become backslashes, empty parts and
// "." go, ".." takes back the part before it. Empty when the name is absolute (a drive, a root, a
// share, a device path) or climbs out of the folder, so that a skin reads only its own files.
[[nodiscard]] std::wstring PathInsideSkinFolder(const wchar_t* name);

// How the shared owner closes an archive's minizip handle (an unzFile).
struct ZipHandleTraits {
    using handle_type = void*;
    static constexpr void* empty() noexcept { return nullptr; }
    static bool is_valid(void* handle) noexcept { return handle != nullptr; }
    static void close(void* handle) noexcept;
};

// An open zip archive. Entries are found ignoring case, by names converted to the ANSI code page,
// with backslashes read as slashes; encrypted entries use traditional zip encryption.
class ZipArchive {
public:
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Null when the file is missing or not a zip archive.
    [[nodiscard]] static std::unique_ptr<ZipArchive> OpenFile(const std::wstring& path);
    // The memory must stay valid and unchanged for the archive's lifetime. Null when it does not hold
    // a zip archive.
    [[nodiscard]] static std::unique_ptr<ZipArchive> OpenMemory(const void* data, size_t size);

    // Inflates the entry `name` whole. `password` (may be null) is used for encrypted entries only.
    // Empty when the entry is missing, its name cannot be written in the ANSI code page, or its data
    // does not inflate to the recorded size and checksum (for instance with a wrong password).
    [[nodiscard]] SkinFileData Read(const wchar_t* name, const char* password);

private:
    ZipArchive() = default;

    win32::unique_any<ZipHandleTraits> handle_;
};
