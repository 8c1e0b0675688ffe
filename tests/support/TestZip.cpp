/*
 * Builds zip archives, raw files and UTF-16 text for tests, on disk or in memory. MakeTestZip
 * makes a TempDir, has WriteTestZip fill an archive in it and returns the bytes ReadBytes finds
 * there. A TempDir owns its folder: the constructor creates it and the destructor hands it to
 * RemoveTree, so files must be read before it goes out of scope.
 */
#include "TestZip.h"

#include <windows.h>

#include <cstring>

#include <minizip/zip.h>
#include <minizip/iowin32.h>
#include <zlib.h>

bool WriteTestZip(const std::wstring& path, const std::vector<TestZipEntry>& entries, const char* password) {
    zlib_filefunc64_def io;
    fill_win32_filefunc64W(&io);
    zipFile zf = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &io);
    if (!zf) return false;
    bool ok = true;
    for (const auto& e : entries) {
        zip_fileinfo info{};
        const auto* bytes = reinterpret_cast<const Bytef*>(e.data.data());
        // Traditional zip encryption puts part of the CRC in a header ahead of the data, so the
        // CRC must be known before the entry is opened.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(e.data.size()));
        if (zipOpenNewFileInZip3_64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                    password, crc, 0) != ZIP_OK) {
            ok = false;
            break;
        }
        if (!e.data.empty() && zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size())) != ZIP_OK)
            ok = false;
        if (zipCloseFileInZip(zf) != ZIP_OK) ok = false;
        if (!ok) break;
    }
    // Closing writes the central directory, so it runs even after a failed entry, and its own
    // failure also makes the result false.
    if (zipClose(zf, nullptr) != ZIP_OK) ok = false;
    return ok;
}

std::string MakeTestZip(const std::vector<TestZipEntry>& entries, const char* password) {
    TempDir dir;
    const std::wstring path = dir / L"archive.zip";
    if (!WriteTestZip(path, entries, password)) return {};
    return ReadBytes(path);
}

std::string Utf16Le(const std::wstring& text, bool bom) {
    std::string out;
    if (bom) out.append("\xFF\xFE", 2);
    for (wchar_t c : text) {
        // Low byte first: 0x20AC becomes AC 20.
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return out;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == bytes.size();
}

std::string ReadBytes(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // An empty result means either a failed open or an empty file.
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string out;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
    CloseHandle(h);
    return out;
}

namespace {

// dir must end with a backslash, because the pattern and child names are appended directly.
// Children go first, since RemoveDirectoryW only removes an empty folder.
void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!wcscmp(fd.cFileName, L".") || !wcscmp(fd.cFileName, L"..")) continue;
            const std::wstring child = dir + fd.cFileName;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child + L"\\");
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

}  // namespace

TempDir::TempDir() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    static unsigned counter = 0;
    // The process id separates concurrent runs, the counter folders of one run. A name already
    // taken moves on to the next number; another error leaves path_ empty, and the destructor then
    // deletes nothing.
    for (;;) {
        wchar_t name[MAX_PATH];
        swprintf(name, MAX_PATH, L"%lslumora-test-%lu-%u", base, GetCurrentProcessId(), counter++);
        if (CreateDirectoryW(name, nullptr)) {
            path_ = std::wstring(name) + L"\\";
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
}

TempDir::~TempDir() {
    if (!path_.empty()) RemoveTree(path_);
}
