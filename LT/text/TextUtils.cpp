/*
 * Helpers that test, edit and cut wide strings by code unit. The editing functions change the
 * caller's string in place, while the cutting ones return new strings and leave the source alone.
 * Positions and counts past the end are clamped or give an empty result instead of throwing.
 */
#include "LT/text/TextUtils.h"

#include <cwctype>

#include "LT/text/LString.h"

namespace LT {

// The static local is built on the first call and lives until program exit, so callers may keep
// the reference.
const std::wstring& GetEmptyString() {
  static const std::wstring empty;
  return empty;
}

namespace {
// Built at load time too, so no getter ever races to create it.
[[maybe_unused]] const std::wstring& gEmptyAtLoad = GetEmptyString();
}  // namespace

const wchar_t* CharAt(const std::wstring& text, size_t index) {
  static const wchar_t zero = 0;
  return index < text.size() ? text.data() + index : &zero;
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  return prefix.size() <= text.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::wstring& text, const std::wstring& suffix) {
  return suffix.size() <= text.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool HasPrefix(const std::wstring& text, const wchar_t* prefix) {
  if (!prefix) return true;
  const wchar_t* t = text.c_str();
  for (; *prefix; ++prefix, ++t) {
    if (*t != *prefix) return false;  // also stops at the text's terminating 0
  }
  return true;
}

// Goes through c_str(), so a prefix holding a 0 character is compared only up to it.
bool HasPrefix(const std::wstring& text, const std::wstring& prefix) { return HasPrefix(text, prefix.c_str()); }

std::wstring& Trim(std::wstring& text) {
  // The tail goes first, so the later erase shifts fewer characters. For a text of blanks only,
  // end reaches 0 and the second loop has nothing to do.
  size_t end = text.size();
  while (end > 0 && std::iswspace(static_cast<wint_t>(text[end - 1]))) --end;
  text.resize(end);
  size_t begin = 0;
  while (begin < text.size() && std::iswspace(static_cast<wint_t>(text[begin]))) ++begin;
  text.erase(0, begin);
  return text;
}

void EraseAt(std::wstring& text, size_t position, size_t count) {
  if (position >= text.size()) return;
  text.erase(position, std::min(count, text.size() - position));
}

// Sizes are compared before subtracting because size_t would wrap: cutting 5 from a 3-character
// text leaves it empty.
void CutRight(std::wstring& text, size_t count) { text.resize(count >= text.size() ? 0 : text.size() - count); }

void RemoveChar(std::wstring& text, wchar_t c) { std::erase(text, c); }

void ReplaceChar(std::wstring& text, wchar_t from, wchar_t to) {
  for (wchar_t& ch : text) {
    if (ch == from) ch = to;
  }
}

size_t ReplaceCharByString(std::wstring& text, wchar_t c, const std::wstring& replacement) {
  return ReplaceAll(text, std::wstring(1, c), replacement);
}

size_t ReplaceAll(std::wstring& text, const std::wstring& needle, const std::wstring& replacement) {
  // An empty needle matches at every position without moving `from`, so the loop below would never
  // end.
  if (needle.empty()) return 0;
  size_t count = 0;
  size_t at = text.find(needle);
  if (at == std::wstring::npos) return 0;
  std::wstring out;
  out.reserve(text.size());
  size_t from = 0;
  while (at != std::wstring::npos) {
    out.append(text, from, at - from);
    out += replacement;
    from = at + needle.size();
    ++count;
    at = text.find(needle, from);
  }
  out.append(text, from, std::wstring::npos);
  // `text` stays untouched until here, so needle or replacement may be the same string as text.
  text.swap(out);
  return count;
}

std::wstring SubString(const std::wstring& text, size_t start, size_t count) {
  if (start >= text.size()) return std::wstring();
  return text.substr(start, count);
}

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> pieces;
  size_t from = 0;
  // "a,,b," gives "a", "" and "b": after the last separator `from` equals the size and the loop
  // ends. An empty text gives no pieces.
  while (from < text.size()) {
    const size_t at = text.find(separator, from);
    if (at == std::wstring::npos) {
      pieces.push_back(text.substr(from));
      break;
    }
    pieces.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  return pieces;
}

}  // namespace LT
