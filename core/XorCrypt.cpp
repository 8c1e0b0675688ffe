#include <lumora/XorCrypt.h>

#include "CoreInternal.h"

namespace {

// Reads a whole file that is opened without sharing and created empty when it does not exist.
bool ReadWholeFile(const std::string& fileName, std::string& out) {
    win32::unique_handle file(
        CreateFileA(fileName.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return false;
    // version.dat and its kind are small; a file beyond the 32-bit read size is not ours to read.
    if (size.QuadPart > 0x7FFFFFFF) return false;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD total = 0;
    while (total < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(file.get(), &bytes[total], static_cast<DWORD>(bytes.size()) - total, &got, nullptr)) return false;
        if (got == 0) break;
        total += got;
    }
    bytes.resize(total);
    out.swap(bytes);
    return true;
}

// Creates or truncates the file and writes all bytes; false when any step fails.
bool WriteWholeFile(const std::string& fileName, const std::string& bytes) {
    win32::unique_handle file(CreateFileA(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD total = 0;
    while (total < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data() + total, static_cast<DWORD>(bytes.size()) - total, &written, nullptr) ||
            written == 0)
            return false;
        total += written;
    }
    return FlushFileBuffers(file.get()) != FALSE;
}

}  // namespace

std::string XorCrypt::Xor(const std::string& data, const std::string& key) {
    // The key is not repeated: once its bytes are used up, every further byte takes key byte 0.
    std::string result(data.size(), '\0');
    size_t j = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        char k = 0;
        if (j == key.size()) {
            k = key.empty() ? '\0' : key[0];
        } else {
            k = key[j++];
        }
        result[i] = static_cast<char>(data[i] ^ k);
    }
    return result;
}

bool XorCrypt::Encrypt(const std::string& data, const std::string& fileName, const std::string& key) {
    return WriteWholeFile(fileName, Xor(data, key));
}

bool XorCrypt::Decrypt(const std::string& fileName, std::string& out, const std::string& key) {
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes)) return false;
    out = Xor(bytes, key);
    return true;
}

bool XorCrypt::EncryptFileW(const std::string& srcFile, const std::string& dstFile, const std::string& key) {
    std::string bytes;
    if (!ReadWholeFile(srcFile, bytes)) return false;
    return Encrypt(bytes, dstFile, key);
}

bool XorCrypt::DecryptFileW(const std::string& srcFile, const std::string& dstFile, const std::string& key) {
    std::string text;
    if (!Decrypt(srcFile, text, key)) return false;
    return WriteWholeFile(dstFile, text);
}
