#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace LT {

// RFC 4648 Base64 with '=' fill and no line breaks. Decoding does not skip characters
// outside the alphabet (callers remove line breaks first).
std::vector<uint8_t> Base64Decode(const std::wstring& text);
std::vector<uint8_t> Base64DecodeA(const char* text);
std::wstring Base64Encode(const uint8_t* data, uint32_t size);

}  // namespace LT
