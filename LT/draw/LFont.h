#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace LT {

// A font description. Its text form, used in control properties and in the page script, is
// family '#' bold italic decoration '#' two-digit size '#' effect: 'Arial#000#11#0'.
class LFont {
 public:
  // Text effects the cairo contexts draw; other values draw plain text.
  enum Effect : int32_t { kPlain = 0, kRaised = 1, kSunken = 2, kOutline = 3, kShadow = 4 };

  LFont() = default;
  LFont(std::wstring family, int32_t size, bool bold, bool italic);
  // An unset font passes on only its unset flag; the target keeps its other fields.
  LFont(const LFont& other);
  LFont& operator=(const LFont& other);

  bool operator==(const LFont& other) const { return !(*this != other); }
  bool operator!=(const LFont& other) const;
  // Unset fonts first; then bold, italic, size (unsigned), effect, underline, strike-out, family.
  bool operator<(const LFont& other) const;

  // Sizes outside 0..99 are written as 99 and effects outside 0..9 clamped: the form has
  // room for two and one digits.
  void AppendText(std::wstring& out) const;
  std::wstring ToString() const;

  // An empty text changes nothing. The separator is the first '#' with at least six
  // characters after it; without one the whole text is the family. Digits are not checked.
  void Parse(const std::wstring& text) { ParseText(text.data(), text.size()); }
  void ParseText(const wchar_t* text, size_t length);

  std::wstring family;
  int32_t size = 0;
  int32_t effect = kPlain;
  bool bold = false;
  bool set = false;  // false: every other field is without meaning
  bool italic = false;
  bool strikeout = false;
  bool underline = false;

 private:
  void CopyFieldsFrom(const LFont& other);
};

}  // namespace LT
