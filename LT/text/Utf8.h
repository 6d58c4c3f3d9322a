#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace LT {

// Length meaning "up to the first 0 byte".
constexpr size_t kToTerminator = static_cast<size_t>(-1);

// UTF-8 bytes followed by one 0 byte (the size counts it).
std::vector<char> ToUtf8(const std::wstring& text);
std::vector<char> ToUtf8(const wchar_t* text, size_t count);
void AssignUtf8(const std::wstring& text, std::vector<char>& out);
// Also gives, per code point, the byte offset where it starts, then the total length.
void ToUtf8WithOffsets(const std::wstring& text, std::vector<char>& bytes, std::vector<int32_t>& offsets);
// The UTF-8 text as a std::string (no terminator), for libraries that take one.
std::string ToUtf8String(const std::wstring& text);

// UTF-8 for libraries that refuse anything else (cairo stops drawing for good): as above,
// but a surrogate that is not half of a pair becomes U+FFFD.
std::vector<char> ToStrictUtf8(const std::wstring& text);
std::string ToStrictUtf8String(const std::wstring& text);
// The same with the byte offset of every character of the text, then the total length. The
// second half of a pair starts where the pair ends, so a piece between two offsets never
// holds half a code point.
void ToStrictUtf8WithCharOffsets(const std::wstring& text, std::vector<char>& bytes, std::vector<int32_t>& offsets);

std::wstring FromUtf8(const char* bytes, size_t length);
inline std::wstring FromUtf8(const std::string& bytes) { return FromUtf8(bytes.data(), bytes.size()); }
// Every byte of the vector, a terminating 0 included (it becomes a 0 character).
std::wstring FromUtf8Bytes(const std::vector<char>& bytes);
void AssignFromUtf8(std::wstring& text, const char* bytes, size_t length);
// Decodes and appends a 0 character; a null pointer gives just the 0.
void Utf8ToWideBuffer(const char* bytes, size_t length, std::vector<wchar_t>& out);

}  // namespace LT
