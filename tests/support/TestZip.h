// Fixture helpers for tests: zip archives and UTF-16 skin files made on the fly.
#pragma once

#include <string>
#include <vector>

struct TestZipEntry {
    std::string name;  // entry name as stored (ANSI code page)
    std::string data;  // raw bytes
};

// Writes a deflated zip archive; with a password the entries use traditional zip encryption.
[[nodiscard]] bool WriteTestZip(const std::wstring& path, const std::vector<TestZipEntry>& entries,
                                const char* password = nullptr);

// The same archive as bytes in memory.
[[nodiscard]] std::string MakeTestZip(const std::vector<TestZipEntry>& entries, const char* password = nullptr);

// UTF-16 LE bytes of `text`, with a byte-order mark unless `bom` is false.
std::string Utf16Le(const std::wstring& text, bool bom = true);

[[nodiscard]] bool WriteBytes(const std::wstring& path, const std::string& bytes);
std::string ReadBytes(const std::wstring& path);

// A fresh empty folder under the temp folder, removed with its content by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::wstring& path() const { return path_; }  // ends with a backslash
    std::wstring operator/(const std::wstring& name) const { return path_ + name; }

private:
    std::wstring path_;
};
