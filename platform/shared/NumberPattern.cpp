#include "platform/shared/NumberPattern.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/shared/PatternQuote.h"

namespace fbl {

namespace {

constexpr wchar_t kPerMille = L'\u2030';
constexpr wchar_t kCurrencySign = L'\u00A4';

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsNumberChar(wchar_t c) { return c == L'#' || IsDigit(c) || c == L'@' || c == L',' || c == L'.'; }

// The pieces of one sub-pattern ("prefix number suffix").
struct SubPattern {
  std::wstring prefix, number, suffix;
  int32_t multiplier = 1;
};

// Splits at the first ';' outside quotes.
std::vector<std::wstring> SplitSubPatterns(const std::wstring& pattern) {
  std::vector<std::wstring> parts(1);
  bool quoted = false;
  for (wchar_t c : pattern) {
    if (c == L'\'') quoted = !quoted;
    if (c == L';' && !quoted && parts.size() == 1) {
      parts.emplace_back();
      continue;
    }
    parts.back().push_back(c);
  }
  return parts;
}

SubPattern ReadSubPattern(const std::wstring& text, const LocaleSymbols& symbols) {
  enum { kPrefix, kNumber, kSuffix } state = kPrefix;
  SubPattern sub;
  auto literal = [&](const std::wstring& s) {
    if (state == kNumber) state = kSuffix;
    (state == kPrefix ? sub.prefix : sub.suffix) += s;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\'') {
      std::wstring quoted;
      i = ReadQuotedLiteral(text, i, quoted);
      literal(quoted);
    } else if (state != kSuffix && (IsNumberChar(c) || (state == kNumber && (c == L'E' || c == L'+')))) {
      state = kNumber;
      sub.number.push_back(c);
    } else if (c == L'%') {
      sub.multiplier = 100;
      literal(L"%");
    } else if (c == kPerMille) {
      sub.multiplier = 1000;
      literal(std::wstring(1, kPerMille));
    } else if (c == kCurrencySign) {
      // One sign is the locale's symbol, two or more its ISO code ("¤¤" gives "USD").
      size_t signs = 1;
      for (; i + 1 < text.size() && text[i + 1] == kCurrencySign; ++i) ++signs;
      literal(signs == 1 ? symbols.currency : symbols.currencyCode);
    } else {
      literal(std::wstring(1, c));
    }
  }
  return sub;
}

// Reads the digit layout of the number part into `out`; false when it holds no digit.
bool ReadNumberPart(const std::wstring& number, NumberPattern& out) {
  const size_t e = number.find(L'E');
  const std::wstring mantissa = number.substr(0, e);
  const size_t point = mantissa.find(L'.');
  const std::wstring integer = mantissa.substr(0, point);
  const std::wstring fraction = point == std::wstring::npos ? L"" : mantissa.substr(point + 1);

  int32_t digits = 0, sinceComma = 0, betweenCommas = 0, commas = 0;
  out.minInteger = 0;
  for (wchar_t c : integer) {
    if (c == L',') {
      betweenCommas = sinceComma;
      sinceComma = 0;
      ++commas;
    } else if (IsDigit(c) || c == L'#' || c == L'@') {
      ++digits;
      ++sinceComma;
      if (IsDigit(c)) ++out.minInteger;
    }
  }
  out.maxInteger = digits;
  if (commas > 0 && sinceComma > 0) {
    out.primaryGroup = sinceComma;
    out.secondaryGroup = (commas > 1 && betweenCommas > 0) ? betweenCommas : sinceComma;
  }
  out.minFraction = out.maxFraction = 0;
  for (wchar_t c : fraction) {
    if (IsDigit(c)) ++out.minFraction;
    if (IsDigit(c) || c == L'#') ++out.maxFraction;
  }
  // Digits 1-9 ("#,##0.05", "#,#50") are a rounding increment in units of the last place.
  std::string increment;
  for (wchar_t c : integer + fraction) {
    if (IsDigit(c) || c == L'#') increment.push_back(c == L'#' ? '0' : static_cast<char>(c));
  }
  const size_t first = increment.find_first_not_of('0');
  if (e == std::wstring::npos && first != std::string::npos && increment.size() - first <= 18) {
    out.increment = std::stoull(increment.substr(first));
  }
  // '@' are significant digits always shown, a '#' after them one shown when needed ("@@##").
  const size_t at = mantissa.find(L'@');
  if (at != std::wstring::npos && e == std::wstring::npos) {
    for (size_t i = at; i < mantissa.size(); ++i) {
      out.minSignificant += mantissa[i] == L'@';
      out.maxSignificant += mantissa[i] == L'@' || mantissa[i] == L'#';
    }
    out.minInteger = 1;
    out.maxInteger = 1;
    out.increment = 0;
  }
  if (e != std::wstring::npos) {
    const std::wstring exponent = number.substr(e + 1);
    out.exponentPlus = !exponent.empty() && exponent[0] == L'+';
    out.minExponent = 0;
    for (wchar_t c : exponent) out.minExponent += c == L'0';
    if (out.minExponent == 0) out.minExponent = 1;
  }
  return digits + out.maxFraction + out.maxSignificant > 0;
}

std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::wstring Group(const std::string& digits, const NumberPattern& p, const std::wstring& separator) {
  if (p.primaryGroup <= 0 || digits.size() <= static_cast<size_t>(p.primaryGroup)) return Widen(digits);
  // Groups from the right: the primary one, then secondary ones.
  std::vector<std::string> groups;
  size_t end = digits.size();
  size_t size = static_cast<size_t>(p.primaryGroup);
  while (end > size) {
    groups.push_back(digits.substr(end - size, size));
    end -= size;
    size = static_cast<size_t>(p.secondaryGroup);
  }
  groups.push_back(digits.substr(0, end));
  std::wstring out;
  for (size_t i = groups.size(); i-- > 0;) {
    out += Widen(groups[i]);
    if (i > 0) out += separator;
  }
  return out;
}

// Puts the pieces together: sign affixes, grouped integer digits, fraction, exponent.
std::wstring Assemble(const NumberPattern& p, const LocaleSymbols& symbols, bool negative, std::string integer,
                      std::string fraction, const std::wstring& exponent) {
  while (fraction.size() > static_cast<size_t>(p.minFraction) && fraction.back() == '0') fraction.pop_back();
  const size_t firstDigit = integer.find_first_not_of('0');
  integer.erase(0, firstDigit == std::string::npos ? integer.size() : firstDigit);
  if (integer.size() < static_cast<size_t>(p.minInteger)) integer.insert(0, p.minInteger - integer.size(), '0');
  if (integer.empty() && fraction.empty()) integer.push_back('0');
  // A value that shows as zero shows no sign.
  if (integer.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos) {
    negative = false;
  }

  std::wstring text = negative ? p.negativePrefix : p.positivePrefix;
  text += Group(integer, p, symbols.group);
  if (!fraction.empty()) text += symbols.decimal + Widen(fraction);
  text += exponent;
  text += negative ? p.negativeSuffix : p.positiveSuffix;
  return text;
}

// One more, in place: "129" becomes "130", "99" becomes "100".
void AddOne(std::string& digits) {
  size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0) {
    digits.insert(digits.begin(), '1');
  } else {
    ++digits[i - 1];
  }
}

// Rounds the decimal integer.fraction half to even at `places` fraction digits, in place.
void RoundHalfEven(std::string& integer, std::string& fraction, size_t places) {
  if (fraction.size() <= places) {
    fraction.append(places - fraction.size(), '0');
    return;
  }
  const char next = fraction[places];
  const bool beyondHalf = fraction.find_first_not_of('0', places + 1) != std::string::npos;
  fraction.resize(places);
  const char last = places > 0 ? fraction.back() : integer.empty() ? '0' : integer.back();
  if (next < '5' || (next == '5' && !beyondHalf && (last - '0') % 2 == 0)) return;
  std::string digits = integer + fraction;
  AddOne(digits);
  integer = digits.substr(0, digits.size() - places);
  fraction = digits.substr(digits.size() - places);
}

// The shortest digits that read back as the magnitude, without the point, and the power of
// ten of the first of them: 0.05 gives "5" and -2, 0 gives "0" and 0.
struct ShortestDigits {
  std::string digits;
  int32_t exponent = 0;
};

std::optional<ShortestDigits> ShortestOf(double magnitude) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  if (res.ec != std::errc()) return std::nullopt;
  const std::string text(buf, res.ptr);
  const size_t e = text.find('e');
  ShortestDigits shortest;
  for (size_t i = 0; i < e; ++i) {
    if (text[i] != '.') shortest.digits.push_back(text[i]);
  }
  shortest.exponent = magnitude == 0.0 ? 0 : std::atoi(text.c_str() + e + 1);
  return shortest;
}

std::wstring ExponentText(const NumberPattern& p, int32_t exponent) {
  std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() < static_cast<size_t>(p.minExponent)) digits.insert(0, p.minExponent - digits.size(), '0');
  return L"E" + std::wstring(exponent < 0 ? L"-" : (p.exponentPlus ? L"+" : L"")) + Widen(digits);
}

// The digits of a decimal integer.fraction shifted by `shift` powers of ten, as ShortestOf
// gives them for a double: exact, for whole numbers and decimals that a double cannot hold.
ShortestDigits DigitsOf(const std::string& integer, const std::string& fraction, int32_t shift) {
  const std::string all = integer + fraction;
  const size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return {"0", 0};
  ShortestDigits exact;
  exact.digits = all.substr(first, all.find_last_not_of('0') - first + 1);
  exact.exponent = static_cast<int32_t>(integer.size()) - 1 - static_cast<int32_t>(first) + shift;
  return exact;
}

// The mantissa from the value's digits, rounded half to even as a decimal (as fixed notation
// is), with the pattern's integer digits.
std::wstring FormatScientific(const NumberPattern& p, const LocaleSymbols& symbols, bool negative, ShortestDigits shortest) {
  const size_t intDigits = p.minInteger > 0 ? static_cast<size_t>(p.minInteger) : 1;
  std::string& digits = shortest.digits;
  int32_t exponent = shortest.exponent - static_cast<int32_t>(intDigits - 1);
  if (digits.size() < intDigits) digits.append(intDigits - digits.size(), '0');
  std::string integer = digits.substr(0, intDigits);
  std::string fraction = digits.substr(intDigits);
  RoundHalfEven(integer, fraction, static_cast<size_t>(p.maxFraction));
  if (integer.size() > intDigits) {  // 9.995 rounded to 10.00: one power of ten more
    fraction.insert(fraction.begin(), integer.back());
    integer.pop_back();
    fraction.resize(static_cast<size_t>(p.maxFraction));
    ++exponent;
  }
  return Assemble(p, symbols, negative, integer, fraction, ExponentText(p, exponent));
}

// Engineering notation ("##0.###E0"), as the LDML rules and ICU have it: the exponent is a
// multiple of all the integer places, so the mantissa has one to that many integer digits,
// and the mantissa keeps at most the required integer places plus the fraction places as
// significant digits (at least one, plus the required fraction places), rounded half to even.
// A pattern that requires no digit at all ("##E0") keeps every digit.
std::wstring FormatEngineering(const NumberPattern& p, const LocaleSymbols& symbols, bool negative,
                               const ShortestDigits& shortest) {
  std::string digits = shortest.digits;
  int32_t power = shortest.exponent;
  size_t most = static_cast<size_t>(p.minInteger + p.maxFraction);
  size_t least = static_cast<size_t>(std::min(p.minInteger, 1) + p.minFraction);
  if (p.minInteger == 0 && p.maxFraction == 0) {
    most = digits.size();
  } else if (p.minInteger == 0 && p.minFraction == 0) {
    most = static_cast<size_t>(p.maxFraction) + 1;
    least = 1;
  }
  if (digits.size() > most) {
    std::string kept = digits.substr(0, most);
    std::string rest = digits.substr(most);
    RoundHalfEven(kept, rest, 0);
    if (kept.size() > most) {  // 9995 kept as 1000: one power of ten more
      kept.pop_back();
      ++power;
    }
    digits = kept;
  }
  const auto interval = static_cast<int32_t>(p.maxInteger);
  const int32_t exponent = (power >= 0 ? power / interval : -((-power + interval - 1) / interval)) * interval;
  const auto intDigits = static_cast<size_t>(power - exponent + 1);
  while (digits.size() > std::max(least, intDigits) && digits.back() == '0') digits.pop_back();
  if (digits.size() < std::max(least, intDigits)) digits.append(std::max(least, intDigits) - digits.size(), '0');
  NumberPattern shown = p;  // the required integer places are what the digits say, at most one
  shown.minInteger = std::min(p.minInteger, 1);
  return Assemble(shown, symbols, negative, digits.substr(0, intDigits), digits.substr(intDigits),
                  ExponentText(p, exponent));
}

// A pattern with an exponent: engineering notation when it has more integer places than
// required ones, scientific otherwise.
std::wstring FormatExponent(const NumberPattern& p, const LocaleSymbols& symbols, bool negative,
                            const ShortestDigits& digits) {
  if (p.maxInteger > p.minInteger && p.maxInteger > 1) return FormatEngineering(p, symbols, negative, digits);
  return FormatScientific(p, symbols, negative, digits);
}

int32_t MultiplierPlaces(const NumberPattern& p) { return p.multiplier == 1000 ? 3 : p.multiplier == 100 ? 2 : 0; }

// The decimal digits times a small number, by long multiplication.
std::string Multiply(const std::string& digits, uint64_t factor) {
  std::string product(digits.size(), '0');
  unsigned __int128 carry = 0;
  for (size_t i = digits.size(); i-- > 0;) {
    carry += static_cast<unsigned __int128>(digits[i] - '0') * factor;
    product[i] = static_cast<char>('0' + static_cast<int>(carry % 10));
    carry /= 10;
  }
  for (; carry > 0; carry /= 10) product.insert(product.begin(), static_cast<char>('0' + static_cast<int>(carry % 10)));
  return product;
}

// Rounds the decimal integer.fraction, in place, to the nearest multiple of `increment` units
// of the `places`-th fraction place, half to even on the multiple, all in decimal: the value
// in those units is divided by the increment digit by digit, and the remainder with the
// digits past the places decides the rounding.
void RoundToIncrement(std::string& integer, std::string& fraction, uint64_t increment, size_t places) {
  if (fraction.size() < places) fraction.append(places - fraction.size(), '0');
  const std::string units = integer + fraction.substr(0, places);
  const std::string rest = fraction.substr(places);
  std::string quotient;
  uint64_t remainder = 0;
  for (char digit : units) {
    const unsigned __int128 dividend = static_cast<unsigned __int128>(remainder) * 10 + static_cast<unsigned>(digit - '0');
    quotient.push_back(static_cast<char>('0' + static_cast<int>(dividend / increment)));
    remainder = static_cast<uint64_t>(dividend % increment);
  }
  if (quotient.empty()) quotient = "0";
  // Twice the remainder against the increment, the digits past the places as a fraction of
  // one unit: above half of the increment rounds up, exactly half to the even multiple.
  const unsigned __int128 twice = static_cast<unsigned __int128>(remainder) * 2;
  const size_t nonZero = rest.find_first_not_of('0');
  int order;  // the remainder and rest against half the increment
  if (twice + 1 < increment) {
    order = -1;
  } else if (twice + 1 == increment) {  // half an increment is a half unit more than the remainder
    const char next = rest.empty() ? '0' : rest[0];
    order = next < '5' ? -1 : next > '5' || rest.find_first_not_of('0', 1) != std::string::npos ? 1 : 0;
  } else if (twice == increment) {
    order = nonZero == std::string::npos ? 0 : 1;
  } else {
    order = 1;
  }
  const bool odd = (quotient.back() - '0') % 2 == 1;
  if (order > 0 || (order == 0 && odd)) AddOne(quotient);
  std::string rounded = Multiply(quotient, increment);
  if (rounded.size() <= places) rounded.insert(0, places - rounded.size() + 1, '0');
  integer = rounded.substr(0, rounded.size() - places);
  fraction = rounded.substr(rounded.size() - places);
}

// The decimal integer.fraction with the pattern's significant digits ("@@##": two to four),
// rounded half to even in decimal: in the fraction for a value below ten to the power of
// those digits, in the integer (filled with zeros) above it.
std::wstring FormatSignificant(const NumberPattern& p, const LocaleSymbols& symbols, bool negative, std::string integer,
                               std::string fraction) {
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
  const auto most = static_cast<size_t>(p.maxSignificant), least = static_cast<size_t>(p.minSignificant);
  NumberPattern shown = p;
  if (!integer.empty() && integer.size() >= most) {
    const size_t zeros = integer.size() - most;
    std::string kept = integer.substr(0, most), rest = integer.substr(most) + fraction;
    RoundHalfEven(kept, rest, 0);
    integer = kept + std::string(zeros, '0');
    fraction.clear();
    shown.minFraction = shown.maxFraction = 0;
    return Assemble(shown, symbols, negative, integer, fraction, L"");
  }
  // Below ten to the power of those digits they reach into the fraction: past the integer's
  // digits, or past the zeros that open the fraction of a value below 1.
  const size_t leading = integer.empty() ? std::min(fraction.find_first_not_of('0'), fraction.size()) : 0;
  if (integer.empty() && leading == fraction.size()) {  // zero: "@@@" shows 0.00
    fraction.assign(least - 1, '0');
    shown.minFraction = shown.maxFraction = static_cast<int32_t>(least - 1);
    return Assemble(shown, symbols, negative, integer, fraction, L"");
  }
  RoundHalfEven(integer, fraction, integer.empty() ? leading + most : most - integer.size());
  // A carry (9.99 to 10.0, 0.0999 to 0.100) moved the first significant digit one place up.
  const size_t first = integer.find_first_not_of('0');
  const size_t integerDigits = first == std::string::npos ? 0 : integer.size() - first;
  const size_t opening = integerDigits > 0 ? 0 : std::min(fraction.find_first_not_of('0'), fraction.size());
  const auto places = [&](size_t digits) {
    return integerDigits > 0 ? (digits > integerDigits ? digits - integerDigits : 0) : opening + digits;
  };
  fraction.resize(std::min(places(most), fraction.size()));
  shown.minFraction = static_cast<int32_t>(std::min(places(least), fraction.size()));
  shown.maxFraction = static_cast<int32_t>(fraction.size());
  return Assemble(shown, symbols, negative, integer, fraction, L"");
}

// The decimal integer.fraction scaled by the pattern's percent or per-mille sign and rounded
// half to even at its fraction digits (or to its rounding increment), both in decimal, so no
// binary neighbour decides a half.
std::wstring FormatDigits(const NumberPattern& p, const LocaleSymbols& symbols, bool negative, std::string integer,
                          std::string fraction) {
  const auto shift = static_cast<size_t>(MultiplierPlaces(p));
  if (fraction.size() < shift) fraction.append(shift - fraction.size(), '0');
  integer += fraction.substr(0, shift);
  fraction.erase(0, shift);
  if (p.maxSignificant > 0) return FormatSignificant(p, symbols, negative, integer, fraction);
  if (p.increment > 1) RoundToIncrement(integer, fraction, p.increment, static_cast<size_t>(p.maxFraction));
  RoundHalfEven(integer, fraction, static_cast<size_t>(p.maxFraction));
  return Assemble(p, symbols, negative, integer, fraction, L"");
}

}  // namespace

std::optional<NumberPattern> ParseNumberPattern(const std::wstring& pattern, const LocaleSymbols& symbols) {
  const std::vector<std::wstring> parts = SplitSubPatterns(pattern);
  const SubPattern positive = ReadSubPattern(parts[0], symbols);
  NumberPattern p;
  if (!ReadNumberPart(positive.number, p)) return std::nullopt;
  p.positivePrefix = positive.prefix;
  p.positiveSuffix = positive.suffix;
  p.multiplier = positive.multiplier;
  if (parts.size() > 1) {
    const SubPattern negative = ReadSubPattern(parts[1], symbols);
    p.negativePrefix = negative.prefix;
    p.negativeSuffix = negative.suffix;
  } else {
    p.negativePrefix = L"-" + p.positivePrefix;
    p.negativeSuffix = p.positiveSuffix;
  }
  return p;
}

std::wstring FormatNumber(const NumberPattern& p, const LocaleSymbols& symbols, int64_t value) {
  // Exact digits: the magnitude as unsigned, so the most negative value has one too.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (p.minExponent > 0) return FormatExponent(p, symbols, value < 0, DigitsOf(digits, "", MultiplierPlaces(p)));
  if (p.increment > 1 || p.maxSignificant > 0) return FormatDigits(p, symbols, value < 0, digits, std::string());
  if (magnitude != 0) digits.append(static_cast<size_t>(MultiplierPlaces(p)), '0');
  return Assemble(p, symbols, value < 0, digits, std::string(static_cast<size_t>(p.minFraction), '0'), L"");
}

std::wstring FormatNumber(const NumberPattern& p, const LocaleSymbols& symbols, double value) {
  if (std::isnan(value)) return p.positivePrefix + L"NaN" + p.positiveSuffix;
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (std::isinf(magnitude * p.multiplier)) {
    return (negative ? p.negativePrefix : p.positivePrefix) + L"\u221E" + (negative ? p.negativeSuffix : p.positiveSuffix);
  }
  if (p.minExponent > 0) {
    const std::optional<ShortestDigits> digits = ShortestOf(magnitude * p.multiplier);
    return digits ? FormatExponent(p, symbols, negative, *digits) : std::wstring();
  }
  // The shortest decimal that reads back as the double is the number the user wrote (2.675,
  // not the binary 2.67499999...; 1e23, not 99999999999999991611392), rounded as a decimal
  // whatever the C locale.
  std::optional<ShortestDigits> shortest = ShortestOf(magnitude);
  if (!shortest) return std::wstring();
  const std::string& digits = shortest->digits;
  const int32_t integerDigits = shortest->exponent + 1;
  std::string integer, fraction;
  if (integerDigits <= 0) {
    fraction.assign(static_cast<size_t>(-integerDigits), '0');
    fraction += digits;
  } else if (static_cast<size_t>(integerDigits) >= digits.size()) {
    integer = digits;
    integer.append(static_cast<size_t>(integerDigits) - digits.size(), '0');
  } else {
    integer = digits.substr(0, static_cast<size_t>(integerDigits));
    fraction = digits.substr(static_cast<size_t>(integerDigits));
  }
  return FormatDigits(p, symbols, negative, integer, fraction);
}

std::optional<std::wstring> FormatDecimalText(const NumberPattern& p, const LocaleSymbols& symbols,
                                              const std::wstring& text) {
  const bool negative = !text.empty() && text[0] == L'-';
  std::string integer, fraction;
  bool point = false;
  for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'.' && !point) {
      point = true;
    } else if (c >= L'0' && c <= L'9') {
      (point ? fraction : integer).push_back(static_cast<char>(c));
    } else {
      return std::nullopt;
    }
  }
  if (integer.empty() && fraction.empty()) return std::nullopt;
  if (p.minExponent > 0) return FormatExponent(p, symbols, negative, DigitsOf(integer, fraction, MultiplierPlaces(p)));
  return FormatDigits(p, symbols, negative, integer, fraction);
}

}  // namespace fbl
