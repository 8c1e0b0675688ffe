// The byte scrambler that version.dat is written with. All texts are narrow byte strings; file names
// are in the ANSI code page.
#pragma once

#include <lumora/LumoraCoreExport.h>

#include <string>

class LUMORACORE_API XorCrypt {
public:
    // Combines every byte of data with a key byte: the first key-length bytes with the key bytes in
    // order, every later byte with key byte 0 (the key does not repeat). Its own inverse.
    static std::string Xor(const std::string& data, const std::string& key);

    // Scrambles data into fileName (created or truncated); false when the file cannot be created or
    // written.
    static bool Encrypt(const std::string& data, const std::string& fileName, const std::string& key);

    // Reads fileName whole (creating it empty when missing) and unscrambles it into out; false, with out
    // unchanged, when the file cannot be opened or read.
    static bool Decrypt(const std::string& fileName, std::string& out, const std::string& key);

    // Scrambles the contents of srcFile (created empty when missing) into dstFile.
    static bool EncryptFileW(const std::string& srcFile, const std::string& dstFile, const std::string& key);

    // Unscrambles srcFile into dstFile.
    static bool DecryptFileW(const std::string& srcFile, const std::string& dstFile, const std::string& key);
};
