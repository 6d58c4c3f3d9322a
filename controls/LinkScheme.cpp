#include "controls/LinkScheme.h"

#include <string_view>

namespace {

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsSchemeChar(wchar_t c) {
  return IsAsciiLetter(c) || (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
}
wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

}  // namespace

bool IsSafeLinkScheme(const std::wstring& link) {
  std::wstring scheme;
  bool started = false;
  for (const wchar_t c : link) {
    if (c == L'\t' || c == L'\n' || c == L'\r') continue;  // browsers drop these anywhere
    if (!started && c <= L' ') continue;                    // and blanks or controls in front
    if (!started && !IsAsciiLetter(c)) return true;         // a path, a query or a fragment
    started = true;
    if (c == L':') {
      for (const std::wstring_view safe : {L"http", L"https", L"mailto"}) {
        if (scheme == safe) return true;
      }
      return false;
    }
    if (!IsSchemeChar(c)) return true;  // "/", "?" or "#" before any ':': relative
    scheme += Lower(c);
  }
  return true;
}
