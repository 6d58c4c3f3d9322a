#include "LT/draw/LColor.h"

#include <cwchar>

namespace LT {
namespace {

// Reads the pair from a copy: wcstol on the buffer itself would run on past the pair and,
// at the end of a counted text, past the text.
uint8_t ReadHexPair(const wchar_t* pair) {
  const wchar_t copy[3] = {pair[0], pair[1], L'\0'};
  return static_cast<uint8_t>(std::wcstol(copy, nullptr, 16));
}

void AppendHexByte(std::wstring& out, uint8_t value) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  out += kDigits[value >> 4];
  out += kDigits[value & 0xF];
}

}  // namespace

bool LColor::operator==(const LColor& other) const {
  if (IsSet() != other.IsSet()) return false;
  if (!IsSet()) return true;
  return red == other.red && green == other.green && blue == other.blue && transparency == other.transparency;
}

void LColor::AppendText(std::wstring& out) const {
  AppendHexByte(out, red);
  AppendHexByte(out, green);
  AppendHexByte(out, blue);
  AppendHexByte(out, transparency);
}

std::wstring LColor::ToString() const {
  std::wstring out;
  AppendText(out);
  return out;
}

void LColor::Parse(const wchar_t* text, size_t length) {
  *this = GetBlackColor();
  if (!text || length < 6) return;
  if (length > 6 && text[0] == L'#') {
    ++text;
    --length;
  }
  red = ReadHexPair(text);
  green = ReadHexPair(text + 2);
  blue = ReadHexPair(text + 4);
  if (length == 8) transparency = ReadHexPair(text + 6);
}

const LColor& GetBlackColor() {
  static const LColor color(0, 0, 0);
  return color;
}

const LColor& GetRedColor() {
  static const LColor color(0xFF, 0, 0);
  return color;
}

const LColor& GetWhiteColor() {
  static const LColor color(0xFF, 0xFF, 0xFF);
  return color;
}

const LColor& GetTransparentColor() {
  static const LColor color(0, 0, 0, 0xFF);
  return color;
}

namespace {
// The standard colours exist before any drawing starts.
[[maybe_unused]] const bool kColorsBuilt =
    (GetBlackColor(), GetRedColor(), GetWhiteColor(), GetTransparentColor(), true);
}  // namespace

}  // namespace LT
