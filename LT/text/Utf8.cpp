/*
 * Converts between wide text and UTF-8 on top of the shared codec. The plain encoders hand the
 * whole text to the codec, while the strict ones go character by character through AppendStrict to
 * replace lone surrogates. Results meant for C interfaces get a 0 appended last, so recorded
 * offsets never count it. Decoding first settles the byte count, then decodes exactly that many
 * bytes.
 */
#include "LT/text/Utf8.h"

#include <cstring>

#include "platform/shared/Utf8Codec.h"

namespace LT {
namespace {

// The null test comes first, so a null pointer with kToTerminator never reaches strlen.
size_t ByteCount(const char* bytes, size_t length) {
  if (!bytes) return 0;
  return length == kToTerminator ? std::strlen(bytes) : length;
}

// Appends the character at text[i] (a pair as its code point, i then on its second half);
// a lone surrogate has no UTF-8 form and becomes U+FFFD.
template <class Out>
void AppendStrict(const std::wstring& text, size_t& i, Out& out) {
  char32_t c = fbl::utf8::CodePointAt(text.data(), text.size(), i);
  if (fbl::utf8::IsHighSurrogate(c) || fbl::utf8::IsLowSurrogate(c)) c = fbl::utf8::kReplacement;
  fbl::utf8::AppendCodePoint(c, out);
}

}  // namespace

std::vector<char> ToUtf8(const wchar_t* text, size_t count) {
  std::vector<char> out;
  if (text) {
    // Four bytes is the longest UTF-8 form of a code point, and one more is for the terminator, so
    // the vector need not grow.
    out.reserve(count * 4 + 1);
    fbl::utf8::Encode(text, count, out);
  }
  // Added for null text too, so the result is never empty and data() can be used as a C string.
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

std::vector<char> ToStrictUtf8(const std::wstring& text) {
  std::vector<char> out;
  out.reserve(text.size() + 1);
  // AppendStrict leaves i on the last unit it used, and ++i then steps to the next character.
  for (size_t i = 0; i < text.size(); ++i) AppendStrict(text, i, out);
  out.push_back('\0');
  return out;
}

std::string ToStrictUtf8String(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) AppendStrict(text, i, out);
  return out;
}

void ToStrictUtf8WithCharOffsets(const std::wstring& text, std::vector<char>& bytes, std::vector<int32_t>& offsets) {
  bytes.clear();
  offsets.clear();
  bytes.reserve(text.size() + 1);
  offsets.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    offsets.push_back(static_cast<int32_t>(bytes.size()));
    const size_t first = i;
    AppendStrict(text, i, bytes);
    // i moved only when a pair was joined. For U+00E9, a surrogate pair and 'a' the offsets are 0,
    // 2, 6, 6, 7: the second half gets the pair's end, which keeps one offset per wchar_t.
    if (i != first) offsets.push_back(static_cast<int32_t>(bytes.size()));
  }
  offsets.push_back(static_cast<int32_t>(bytes.size()));
  bytes.push_back('\0');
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
