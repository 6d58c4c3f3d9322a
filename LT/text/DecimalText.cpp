/*
 * Does decimal arithmetic on a 128-bit count of units and a scale. Add, Divide and Compare work on
 * copies, which Rescale first brings to the scale they need. Where the exact range ends, Add and
 * Divide give no value, while Compare falls back on Approximate.
 */
#include "LT/text/DecimalText.h"

#include <algorithm>
#include <cwctype>

namespace LT {
namespace {

constexpr int kMaxScale = 38;
constexpr __int128 kLimit = (__int128{1} << 126);  // keeps one addition and one *10 in range

bool TimesTenPlus(__int128& units, int digit) {
  // Tested before the multiplication, because a signed overflow is undefined and cannot be
  // detected afterwards. The units must not be negative here, so Parse applies the sign at the
  // end.
  if (units > (kLimit - digit) / 10) return false;
  units = units * 10 + digit;
  return true;
}

}  // namespace

std::optional<LDecimal> LDecimal::Parse(const std::wstring& text) {
  size_t i = 0, end = text.size();
  while (i < end && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
  while (end > i && std::iswspace(static_cast<wint_t>(text[end - 1]))) --end;
  bool negative = false;
  if (i < end && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  LDecimal value;
  bool digits = false, point = false;
  for (; i < end; ++i) {
    const wchar_t c = text[i];
    if (c >= L'0' && c <= L'9') {
      if (!TimesTenPlus(value.mUnits, c - L'0')) return std::nullopt;
      // "12.50" becomes 1250 units at scale 2; trailing zeros count, so ToText gives them back.
      if (point && ++value.mScale > kMaxScale) return std::nullopt;
      digits = true;
    } else if ((c == L'.' || c == L',') && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  if (negative) value.mUnits = -value.mUnits;
  return value;
}

bool LDecimal::Rescale(int scale) {
  for (; mScale < scale; ++mScale) {
    // On failure the scale may be raised part of the way, with the value still the same.
    if (mUnits > kLimit / 10 || mUnits < -kLimit / 10) return false;
    mUnits *= 10;
  }
  return true;
}

std::optional<LDecimal> LDecimal::Add(const LDecimal& a, const LDecimal& b) {
  LDecimal x = a, y = b;
  const int scale = std::max(a.mScale, b.mScale);
  if (!x.Rescale(scale) || !y.Rescale(scale)) return std::nullopt;
  // For 1.5 + 0.25, 15 units at scale 1 have become 150 at scale 2, and the sum is 175 units,
  // 1.75.
  x.mUnits += y.mUnits;
  if (x.mUnits > kLimit || x.mUnits < -kLimit) return std::nullopt;
  return x;
}

std::optional<LDecimal> LDecimal::Divide(const LDecimal& a, uint64_t divisor, int scale) {
  if (divisor == 0) return std::nullopt;
  LDecimal q = a;
  // One place more than asked, for the rounding.
  if (!q.Rescale(std::max(scale, a.mScale) + 1)) return std::nullopt;
  __int128 units = q.mUnits / static_cast<__int128>(divisor);
  // Five units away from zero round the extra place: 10 / 4 at scale 0 gives 100 / 4 = 25, then 30
  // / 10 = 3; -10 / 4 gives -3.
  units = (units + (units < 0 ? -5 : 5)) / 10;
  q.mUnits = units;
  --q.mScale;
  return q;
}

int LDecimal::Compare(const LDecimal& a, const LDecimal& b) {
  LDecimal x = a, y = b;
  const int scale = std::max(a.mScale, b.mScale);
  if (x.Rescale(scale) && y.Rescale(scale)) return x.mUnits < y.mUnits ? -1 : x.mUnits > y.mUnits ? 1 : 0;
  // Past the exact range the nearest long doubles decide.
  const long double p = a.Approximate(), q = b.Approximate();
  return p < q ? -1 : p > q ? 1 : 0;
}

long double LDecimal::Approximate() const {
  long double value = static_cast<long double>(mUnits);
  for (int i = 0; i < mScale; ++i) value /= 10;
  return value;
}

std::optional<int64_t> LDecimal::Whole() const {
  if (mScale != 0 || mUnits > INT64_MAX || mUnits < INT64_MIN) return std::nullopt;
  return static_cast<int64_t>(mUnits);
}

std::wstring LDecimal::ToText(wchar_t point) const {
  unsigned __int128 rest = mUnits < 0 ? -static_cast<unsigned __int128>(mUnits) : static_cast<unsigned __int128>(mUnits);
  // Digits are gathered last to first, then padded until one stands before the point: 5 units at
  // scale 2 give 0.05.
  std::wstring digits;
  do {
    digits.push_back(static_cast<wchar_t>(L'0' + static_cast<int>(rest % 10)));
    rest /= 10;
  } while (rest != 0);
  while (static_cast<int>(digits.size()) <= mScale) digits.push_back(L'0');
  std::wstring text = mUnits < 0 ? L"-" : L"";
  for (size_t i = digits.size(); i-- > 0;) {
    text.push_back(digits[i]);
    if (mScale > 0 && i == static_cast<size_t>(mScale)) text.push_back(point);
  }
  return text;
}

}  // namespace LT
