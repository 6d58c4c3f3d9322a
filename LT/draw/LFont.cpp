/*
 * Copies, compares and orders font descriptions and converts them to and from text. The set flag
 * rules the rest: fields are copied only from a set font, and two unset fonts are equal whatever
 * they hold. A new field has to be added to CopyFieldsFrom and both comparisons.
 */
#include "LT/draw/LFont.h"

#include <algorithm>
#include <tuple>

namespace LT {

LFont::LFont(std::wstring family_, int32_t size_, bool bold_, bool italic_)
    : family(std::move(family_)), size(size_), bold(bold_), set(true), italic(italic_) {}

LFont::LFont(const LFont& other) : set(other.set) {
  if (other.set) CopyFieldsFrom(other);
}

LFont& LFont::operator=(const LFont& other) {
  if (this == &other) return *this;
  set = other.set;
  if (other.set) CopyFieldsFrom(other);
  return *this;
}

void LFont::CopyFieldsFrom(const LFont& other) {
  family = other.family;
  size = other.size;
  effect = other.effect;
  bold = other.bold;
  italic = other.italic;
  strikeout = other.strikeout;
  underline = other.underline;
}

bool LFont::operator!=(const LFont& other) const {
  if (set != other.set) return true;
  if (!set) return false;
  return std::tie(bold, italic, size, strikeout, effect, underline, family) !=
         std::tie(other.bold, other.italic, other.size, other.strikeout, other.effect, other.underline,
                  other.family);
}

bool LFont::operator<(const LFont& other) const {
  if (set != other.set) return !set;
  if (!set) return false;
  // The tuple refers to the family instead of copying it. As unsigned, a size of -1 sorts after
  // 99.
  const auto key = [](const LFont& f) {
    return std::tuple<bool, bool, uint32_t, int32_t, bool, bool, const std::wstring&>(
        f.bold, f.italic, static_cast<uint32_t>(f.size), f.effect, f.underline, f.strikeout, f.family);
  };
  return key(*this) < key(other);
}

void LFont::AppendText(std::wstring& out) const {
  const int32_t shownSize = (size < 0 || size > 99) ? 99 : size;
  const int32_t shownEffect = std::clamp(effect, 0, 9);
  out += family;
  out += L'#';
  out += bold ? L'1' : L'0';
  out += italic ? L'1' : L'0';
  // One digit holds both: 1 underline, 2 strike-out, 3 both.
  out += static_cast<wchar_t>(L'0' + (underline ? 1 : 0) + (strikeout ? 2 : 0));
  out += L'#';
  out += static_cast<wchar_t>(L'0' + shownSize / 10);
  out += static_cast<wchar_t>(L'0' + shownSize % 10);
  out += L'#';
  out += static_cast<wchar_t>(L'0' + shownEffect);
}

std::wstring LFont::ToString() const {
  std::wstring out;
  AppendText(out);
  return out;
}

void LFont::ParseText(const wchar_t* text, size_t length) {
  if (!text || length == 0) return;
  set = true;
  size_t sep = 0;
  while (sep < length && !(text[sep] == L'#' && length - sep - 1 >= 6)) ++sep;
  family.assign(text, sep);
  if (sep == length) return;
  // In 'Arial#000#11#0' sep is 5, f[5] and f[6] are the size and f[8] the effect. The six
  // characters required after '#' make f[6] readable.
  const wchar_t* f = text + sep;
  bold = f[1] == L'1';
  italic = f[2] == L'1';
  strikeout = f[3] == L'2' || f[3] == L'3';
  underline = f[3] == L'1' || f[3] == L'3';
  size = (f[5] - L'0') * 10 + (f[6] - L'0');
  // The effect is optional; without it the old value stays.
  if (sep + 8 < length && f[7] == L'#') effect = f[8] - L'0';
}

}  // namespace LT
