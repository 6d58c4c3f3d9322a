/*
 * Maps path segments to element names and back, one character for one, so lengths never change.
 * Characters a name cannot hold are swapped for control characters that the name tests accept. The
 * way back is not exact for all: a tab is written as U+0005 and read as '!'.
 */
#include "LT/tree/XmlNames.h"

namespace LT {
namespace {

constexpr wchar_t kBlankMark = 0x01;
constexpr wchar_t kSlashMark = 0x02;
constexpr wchar_t kGreaterMark = 0x03;
constexpr wchar_t kQuestionMark = 0x04;
constexpr wchar_t kControlMark = 0x05;

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

}  // namespace

bool IsXmlNameStart(wchar_t c) {
  // The unsigned cast makes a negative wchar_t large, so it passes as non-ASCII where the type is
  // signed.
  return IsAsciiLetter(c) || (c >= L'0' && c <= L'9') || c == L':' || c == L'^' || c == L'_' ||
         (c >= kBlankMark && c <= kControlMark) || static_cast<unsigned long>(c) >= 0x80;
}

bool IsXmlNameChar(wchar_t c) { return IsXmlNameStart(c) || c == L'-' || c == L'.'; }

bool IsReadableXmlName(std::wstring_view name) {
  if (name.empty() || !IsXmlNameStart(name[0])) return false;
  for (wchar_t c : name.substr(1)) {
    if (!IsXmlNameChar(c)) return false;
  }
  return true;
}

std::wstring SegmentToXmlName(std::wstring_view segment) {
  std::wstring name(segment);
  for (wchar_t& c : name) {
    switch (c) {
      case L' ': c = kBlankMark; break;
      case L'/': c = kSlashMark; break;
      case L'>': c = kGreaterMark; break;
      case L'?': c = kQuestionMark; break;
      // '!' shares the control mark so that what reading gives back can be written again.
      case L'\0': case L'\t': case L'\n': case L'\r': case L'!': c = kControlMark; break;
      default: break;
    }
  }
  return name;
}

std::wstring XmlNameToSegment(std::wstring_view name) {
  std::wstring segment(name);
  for (wchar_t& c : segment) {
    switch (c) {
      case kSlashMark: c = L'/'; break;
      case kGreaterMark: c = L'>'; break;
      case kQuestionMark: c = L'?'; break;
      case kControlMark: c = L'!'; break;
      default:
        // Handles kBlankMark too, which has no case of its own. The test for c >= 0 keeps negative
        // values of a signed wchar_t unchanged.
        if (c >= 0 && c < L' ') c = L' ';
        break;
    }
  }
  return segment;
}

}  // namespace LT
