#include "LT/io/LocalTime.h"

#include <cstring>

#include "LT/text/Utf8.h"

namespace LT {
namespace {

// glibc prints unknown conversions literally; refuse them instead, so a wrong pattern shows
// as an empty text rather than as a half-formatted one.
bool IsValidFormat(const char* format) {
  static constexpr const char* kConversions = "aAbBcCdDeFgGhHIjklmMnpPrRsStTuUVwWxXyYzZ+%";
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    while (*p == '_' || *p == '-' || *p == '0' || *p == '^' || *p == '#') ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == 'E' || *p == 'O') ++p;
    if (!*p || !std::strchr(kConversions, *p)) return false;
  }
  return true;
}

}  // namespace

struct tm GetLocalTime() {
  const time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  return local;
}

std::wstring FormatTime(const struct tm& time, const char* format) {
  if (!format || !IsValidFormat(format)) return std::wstring();
  char buf[1024] = {};
  const size_t n = std::strftime(buf, sizeof buf, format, &time);
  return FromUtf8(buf, n);
}

}  // namespace LT
