#include "LT/draw/HtmlEscape.h"

#include "LT/text/NumberText.h"

namespace LT {
namespace {

bool IsAsciiAlnum(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

void AppendHex(std::wstring& out, uint32_t value) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring digits;
  do {
    digits.insert(digits.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value);
  out += digits;
}

// Characters no output draws a glyph for and an HTML parser reports as errors.
bool IsDroppedControl(wchar_t c) {
  return (c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r') || (c >= 0x7F && c < 0xA0);
}

}  // namespace

std::wstring EscapeHtmlText(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (const wchar_t c : text) {
    switch (c) {
      case L'\0': return out;
      case L'&': out += L"&amp;"; break;
      case L'\'': out += L"&apos;"; break;
      case L'"': out += L"&quot;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      case L'\n': out += L"<BR>"; break;
      default:
        if (!IsDroppedControl(c)) out += c;
    }
  }
  return out;
}

std::wstring EscapeHtmlAttribute(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (const wchar_t c : text) {
    switch (c) {
      case L'"':
        out += L"&quot;";
        break;
      case L'&':
        out += L"&amp;";
        break;
      case L'\'':
        out += L"&apos;";
        break;
      case L'<':
        out += L"&lt;";
        break;
      case L'>':
        out += L"&gt;";
        break;
      default:
        if (c < 32 || c > 127) {
          out += L"&#";
          AppendInt(out, static_cast<int64_t>(static_cast<uint32_t>(c)));
          out += L';';
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::wstring CssFontFamily(const std::wstring& family) {
  std::wstring out;
  out.reserve(family.size());
  bool wordStart = true;
  for (const wchar_t c : family) {
    // A name such as "3 of 9" is no CSS identifier: a word may not begin with a digit or '-'.
    const bool plain = IsAsciiAlnum(c) || c == L' ' || c == L'-' || c == L'_' || static_cast<uint32_t>(c) > 127;
    if (plain && !(wordStart && ((c >= L'0' && c <= L'9') || c == L'-'))) {
      out += c;
    } else {
      // "\hh " : the blank ends the escape and is not part of the name.
      out += L'\\';
      AppendHex(out, static_cast<uint32_t>(c));
      out += L' ';
    }
    wordStart = c == L' ';
  }
  return out;
}

}  // namespace LT
