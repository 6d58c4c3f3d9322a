#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace LT {

// An exact decimal number: a whole number of units of 10^-scale. Totals of whole numbers and
// of the decimals databases give as text (NUMERIC, DECIMAL) are kept in it, so that a sum
// equals the database's own to the last digit; a double would round 0.1 and lose digits
// past the 16th. 37 digits fit; anything longer or an overflow gives no value, and the
// caller goes on with doubles.
class LDecimal {
 public:
  LDecimal() = default;
  explicit LDecimal(int64_t whole) : mUnits(whole) {}

  // "-12.50", "+3", ".5", "2,5" (either separator): the whole text, blanks around it allowed.
  static std::optional<LDecimal> Parse(const std::wstring& text);
  static std::optional<LDecimal> Add(const LDecimal& a, const LDecimal& b);
  // The quotient rounded half away from zero to `scale` places (at least the dividend's).
  static std::optional<LDecimal> Divide(const LDecimal& a, uint64_t divisor, int scale);
  static int Compare(const LDecimal& a, const LDecimal& b);

  int Scale() const { return mScale; }
  // The whole number, when the value is one that fits.
  std::optional<int64_t> Whole() const;
  long double Approximate() const;
  // Every digit of the scale, with `point` as the separator.
  std::wstring ToText(wchar_t point = L'.') const;

 private:
  // Raised to a larger scale; false on overflow.
  bool Rescale(int scale);

  __int128 mUnits = 0;
  int mScale = 0;
};

}  // namespace LT
