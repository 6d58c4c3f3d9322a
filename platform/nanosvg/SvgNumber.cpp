#include "platform/nanosvg/SvgNumber.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace svgtext {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipDigits(const char* p, const char* end) {
  while (p < end && IsDigit(*p)) ++p;
  return p;
}

}  // namespace

const char* ScanNumber(const char* p, const char* end, double& value) {
  const char* q = p;
  bool negative = false;
  if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
  const char* digits = q;
  q = SkipDigits(q, end);
  bool any = q > digits;
  if (q < end && *q == '.') {
    const char* fraction = q + 1;
    const char* after = SkipDigits(fraction, end);
    if (after > fraction || any) {
      any = any || after > fraction;
      q = after;
    }
  }
  if (!any) return p;
  // An exponent only when digits follow, so units such as "em" and "ex" stay units.
  if (q < end && (*q == 'e' || *q == 'E')) {
    const char* e = q + 1;
    if (e < end && (*e == '+' || *e == '-')) ++e;
    const char* after = SkipDigits(e, end);
    if (after > e) q = after;
  }
  double v = 0;
  const auto [stop, error] = std::from_chars(digits, q, v, std::chars_format::general);
  if (error != std::errc() || stop != q || !std::isfinite(v)) return p;
  value = negative ? -v : v;
  return q;
}

double ReadNumber(const char* text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v') ++text;
  double v = 0;
  return ScanNumber(text, text + std::strlen(text), v) == text ? 0 : v;
}

}  // namespace svgtext
