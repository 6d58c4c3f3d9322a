/*
 * Cleans or checks text one character at a time before it enters a gnuplot command or data file.
 * The quoting functions return a changed copy, while the expression check only accepts or refuses.
 * They share one notion of line break, which includes the tab.
 */
#include "controls/ChartText.h"

#include <cwchar>
#include <cwctype>

namespace {

bool IsLineBreak(wchar_t c) { return c == L'\n' || c == L'\r' || c == L'\t' || c == L'\v' || c == L'\f'; }

bool IsIdentifierChar(wchar_t c) { return std::iswalnum(c) || c == L'_'; }

}  // namespace

std::wstring GnuplotQuoted(const std::wstring& text) {
  static const std::wstring escaped = L"\"\\`@$';";
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    if (escaped.find(c) != std::wstring::npos) {
      wchar_t octal[8];
      // Three digits are always written so that a digit after the escape is not taken into it: $5
      // becomes \0445, read as \044 and then 5.
      std::swprintf(octal, 8, L"\\%03o", static_cast<unsigned>(c));
      out += octal;
    } else {
      out += IsLineBreak(c) ? L' ' : c;
    }
  }
  return out + L"\"";
}

std::wstring DataFileQuoted(const std::wstring& text) {
  std::wstring out = L"\"";
  for (wchar_t c : text) out += c == L'"' ? L'\'' : IsLineBreak(c) ? L' ' : c;
  return out + L"\"";
}

std::wstring DataFileBare(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (std::iswspace(c) || c == L'"' || c == L'\'' || c == L'#') continue;
    out += c;
  }
  return out.empty() ? L"NaN" : out;
}

bool IsPlainGnuplotExpression(const std::wstring& text) {
  static const std::wstring forbidden = L"'\"`;@$#\\{}";
  std::wstring word;
  // Runs one step past the end with a blank, so a final word is tested too: "x+system" is refused,
  // "system2" passes.
  for (size_t i = 0; i <= text.size(); ++i) {
    const wchar_t c = i < text.size() ? text[i] : L' ';
    if (forbidden.find(c) != std::wstring::npos || (IsLineBreak(c) && c != L'\t')) return false;
    if (IsIdentifierChar(c)) {
      word += c;
      continue;
    }
    if (word == L"system") return false;
    word.clear();
  }
  return true;
}
