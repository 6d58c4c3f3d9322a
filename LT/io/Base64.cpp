/*
 * Converts between bytes and Base64 text. Both decoding entry points hand a pointer and a length
 * to one template, which drops trailing fill, looks characters up in a table built at compile time
 * and rebuilds bytes group by group. Encoding packs three bytes into four digits and writes a
 * short tail separately.
 */
#include "LT/io/Base64.h"

#include <array>
#include <cstring>

namespace LT {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kInvalid = 64;

constexpr std::array<uint8_t, 256> MakeTable() {
  std::array<uint8_t, 256> table{};
  for (auto& v : table) v = kInvalid;
  // Inverts the alphabet: 'A' gives 0, 'a' 26, '/' 63. Entries not set here keep 64, one above the
  // largest six-bit value.
  for (uint8_t i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = i;
  return table;
}
constexpr std::array<uint8_t, 256> kTable = MakeTable();

// Characters are given as code points; those above 0xFF are outside the alphabet.
template <class Char>
std::vector<uint8_t> Decode(const Char* text, size_t length) {
  std::vector<uint8_t> out;
  while (length > 0 && text[length - 1] == '=') --length;
  if (length == 0) return out;
  auto value = [&](size_t i) -> uint32_t {
    const uint32_t c = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Char>>(text[i]));
    return c < 256 ? kTable[c] : kInvalid;
  };
  out.reserve((length + 3) / 4 * 3);
  size_t i = 0;
  // Turns groupSize characters into groupSize - 1 bytes. "TWE=" arrives as 19, 22, 4: (19 << 2) |
  // (22 >> 4) is 77, and (22 << 4) | (4 >> 2) is 353, which the cast cuts to 97.
  auto emit = [&](size_t groupSize) {
    const uint32_t a = value(i), b = groupSize > 1 ? value(i + 1) : 0;
    const uint32_t c = groupSize > 2 ? value(i + 2) : 0, d = groupSize > 3 ? value(i + 3) : 0;
    if (groupSize > 1) out.push_back(static_cast<uint8_t>((a << 2) | (b >> 4)));
    if (groupSize > 2) out.push_back(static_cast<uint8_t>((b << 4) | (c >> 2)));
    if (groupSize > 3) out.push_back(static_cast<uint8_t>((c << 6) | d));
  };
  // Stops with one to four characters left, so the final emit serves a full group and a short one
  // alike.
  while (length - i > 4) {
    emit(4);
    i += 4;
  }
  emit(length - i);
  return out;
}

}  // namespace

std::vector<uint8_t> Base64Decode(const std::wstring& text) { return Decode(text.data(), text.size()); }

std::vector<uint8_t> Base64DecodeA(const char* text) {
  if (!text) return {};
  return Decode(text, std::strlen(text));
}

std::wstring Base64Encode(const uint8_t* data, uint32_t size) {
  std::wstring out;
  if (!data || size == 0) return out;
  out.reserve((size + 2) / 3 * 4);
  uint32_t i = 0;
  for (; i + 2 < size; i += 3) {
    const uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // A single byte 77 becomes the digits 19 and 16, hence "TQ==".
  if (size - i == 1) {
    const uint32_t v = data[i] << 16;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += L"==";
  } else if (size - i == 2) {
    const uint32_t v = (data[i] << 16) | (data[i + 1] << 8);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += L'=';
  }
  return out;
}

}  // namespace LT
