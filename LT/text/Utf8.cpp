#include "LT/text/Utf8.h"

#include <cstring>

#include "platform/shared/Utf8Codec.h"

namespace LT {
namespace {

size_t ByteCount(const char* bytes, size_t length) {
  if (!bytes) return 0;
  return length == kToTerminator ? std::strlen(bytes) : length;
}

}  // namespace

std::vector<char> ToUtf8(const wchar_t* text, size_t count) {
  std::vector<char> out;
  if (text) {
    out.reserve(count * 4 + 1);
    fbl::utf8::Encode(text, count, out);
  }
  out.push_back('\0');
  return out;
}

std::vector<char> ToUtf8(const std::wstring& text) { return ToUtf8(text.data(), text.size()); }

void AssignUtf8(const std::wstring& text, std::vector<char>& out) { out = ToUtf8(text); }

void ToUtf8WithOffsets(const std::wstring& text, std::vector<char>& bytes, std::vector<int32_t>& offsets) {
  bytes.clear();
  offsets.clear();
  bytes.reserve(text.size() * 4 + 1);
  fbl::utf8::Encode(text.data(), text.size(), bytes, &offsets);
  bytes.push_back('\0');
}

std::string ToUtf8String(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  fbl::utf8::Encode(text.data(), text.size(), out);
  return out;
}

std::wstring FromUtf8(const char* bytes, size_t length) {
  std::wstring out;
  const size_t n = ByteCount(bytes, length);
  out.reserve(n);
  fbl::utf8::Decode(bytes, n, out);
  return out;
}

std::wstring FromUtf8Bytes(const std::vector<char>& bytes) { return FromUtf8(bytes.data(), bytes.size()); }

void AssignFromUtf8(std::wstring& text, const char* bytes, size_t length) { text = FromUtf8(bytes, length); }

void Utf8ToWideBuffer(const char* bytes, size_t length, std::vector<wchar_t>& out) {
  out.clear();
  const size_t n = ByteCount(bytes, length);
  out.reserve(n + 1);
  fbl::utf8::Decode(bytes, n, out);
  out.push_back(L'\0');
}

}  // namespace LT
