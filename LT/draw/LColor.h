#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace LT {

// A colour with transparency (T = 0 opaque, 255 invisible) and a set flag. As one 32-bit word
// T is the lowest byte, then B, G and R in the highest.
struct LColor {
  static constexpr uint8_t kSet = 1;

  uint8_t transparency = 0;
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t flags = 0;  // bit 0: the colour was given at all

  constexpr LColor() = default;
  constexpr LColor(uint8_t r, uint8_t g, uint8_t b, uint8_t t = 0)
      : transparency(t), blue(b), green(g), red(r), flags(kSet) {}
  // A set colour from the word 0xRRGGBBTT.
  static constexpr LColor FromWord(uint32_t word) {
    return LColor(static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16),
                  static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word));
  }

  bool IsSet() const { return (flags & kSet) != 0; }
  double Alpha() const { return 1.0 - transparency / 255.0; }

  // Unset colours are equal whatever their bytes hold.
  bool operator==(const LColor& other) const;
  bool operator!=(const LColor& other) const { return !(*this == other); }

  // "RRGGBBTT", upper case; the set flag is not part of it.
  void AppendText(std::wstring& out) const;
  std::wstring ToString() const;

  // Always sets the flag. '#' is skipped only when the text is longer than six characters;
  // a text shorter than six gives opaque black. Each pair reads like wcstol in base 16, cut
  // to a byte; transparency comes from the seventh and eighth of exactly eight characters.
  void Parse(const wchar_t* text, size_t length);
  void Parse(const std::wstring& text) { Parse(text.data(), text.size()); }
};

const LColor& GetBlackColor();
const LColor& GetRedColor();
const LColor& GetWhiteColor();
const LColor& GetTransparentColor();  // invisible black

}  // namespace LT
