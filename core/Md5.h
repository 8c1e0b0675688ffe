// MD5 message digest (RFC 1321).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace lumora {

std::array<uint8_t, 16> Md5(const std::string& bytes);

// The digest as 32 lower-case hexadecimal digits, digest byte 0 first.
std::string Md5Hex(const std::string& bytes);

}  // namespace lumora
