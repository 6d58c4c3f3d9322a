#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The one UTF-8 codec of the program. Wide text holds one code point per wchar_t; surrogate
// pairs that arrive from UTF-16 sources are still joined on the way out.
namespace fbl::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

inline bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

template <class Out>
void AppendCodePoint(char32_t cp, Out& out) {
  if (cp > 0x10FFFF) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The code point at text[i]; a surrogate pair is joined, and i then stands on its second half.
inline char32_t CodePointAt(const wchar_t* text, size_t count, size_t& i) {
  const char32_t c = static_cast<char32_t>(text[i]);
  if (!IsHighSurrogate(c) || i + 1 >= count || !IsLowSurrogate(static_cast<char32_t>(text[i + 1]))) return c;
  ++i;
  return 0x10000 + (c - 0xD800) * 0x400 + (static_cast<char32_t>(text[i]) - 0xDC00);
}

// Encodes count wide characters. When offsets is given it receives, per code point, the
// byte offset where its encoding starts, and finally the total byte count.
template <class Out>
void Encode(const wchar_t* text, size_t count, Out& out, std::vector<int32_t>* offsets = nullptr) {
  const size_t start = out.size();
  for (size_t i = 0; i < count; ++i) {
    if (offsets) offsets->push_back(static_cast<int32_t>(out.size() - start));
    AppendCodePoint(CodePointAt(text, count, i), out);
  }
  if (offsets) offsets->push_back(static_cast<int32_t>(out.size() - start));
}

// Number of continuation bytes announced by a lead byte (stray continuation bytes stand
// for themselves).
inline int ContinuationCount(uint8_t lead) {
  if (lead < 0xC0) return 0;
  if (lead < 0xE0) return 1;
  if (lead < 0xF0) return 2;
  if (lead < 0xF8) return 3;
  if (lead < 0xFC) return 4;
  return 5;
}

// Decodes bytes into wide characters. A sequence cut off by the end of the input is
// dropped; a lead byte whose continuation bytes are missing becomes U+FFFD and decoding
// resumes at the byte that broke the sequence; overlong forms, encoded surrogates and
// values above U+10FFFF become U+FFFD.
template <class Out>
void Decode(const char* bytes, size_t length, Out& out) {
  static constexpr char32_t kMinimum[6] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
  const auto* p = reinterpret_cast<const uint8_t*>(bytes);
  size_t i = 0;
  while (i < length) {
    const uint8_t lead = p[i];
    const int more = ContinuationCount(lead);
    if (more == 0) {
      out.push_back(static_cast<wchar_t>(lead));
      ++i;
      continue;
    }
    size_t k = 1;
    while (k <= static_cast<size_t>(more) && i + k < length && (p[i + k] & 0xC0) == 0x80) ++k;
    if (k <= static_cast<size_t>(more)) {
      if (i + k >= length) return;  // cut off by the end of the input
      out.push_back(static_cast<wchar_t>(kReplacement));
      i += k;
      continue;
    }
    char32_t value = lead & (0x3F >> more);
    for (int j = 1; j <= more; ++j) value = (value << 6) | (p[i + j] & 0x3F);
    const bool bad = value < kMinimum[more] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF);
    out.push_back(static_cast<wchar_t>(bad ? kReplacement : value));
    i += static_cast<size_t>(more) + 1;
  }
}

}  // namespace fbl::utf8
