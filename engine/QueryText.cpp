#include "engine/QueryText.h"

namespace {

bool IsTrailingBlank(wchar_t c) { return c == L';' || c == L' ' || (c >= L'\t' && c <= L'\r'); }

bool IsLineEnd(wchar_t c) { return c == L'\n' || c == L'\r'; }

bool CutTrailingBlanks(std::wstring& text) {
  size_t end = text.size();
  while (end > 0 && IsTrailingBlank(text[end - 1])) --end;
  if (end == text.size()) return false;
  text.resize(end);
  return true;
}

// A text ending in "*/" loses everything from the last "/*" before it; without one, all.
bool CutTrailingBlockComment(std::wstring& text) {
  const size_t size = text.size();
  if (size < 4 || text.compare(size - 2, 2, L"*/") != 0) return false;
  for (size_t i = size - 3; i-- > 0;) {
    if (text[i] == L'/' && text[i + 1] == L'*') {
      text.resize(i);
      return true;
    }
  }
  text.clear();
  return true;
}

// Where a "--" comment begins that runs to the end of the text, or npos. The text is read
// from its start, so quotes inside comments and comment marks inside quoted texts and
// identifiers are taken for what they are.
size_t FindFinalLineComment(const std::wstring& text) {
  const size_t size = text.size();
  for (size_t i = 0; i < size; ++i) {
    const wchar_t c = text[i];
    const wchar_t next = i + 1 < size ? text[i + 1] : L'\0';
    if (c == L'\'' || c == L'"') {
      const size_t close = text.find(c, i + 1);  // a doubled quote reads as two quoted runs
      if (close == std::wstring::npos) return std::wstring::npos;
      i = close;
    } else if (c == L'-' && next == L'-') {
      size_t end = i + 2;
      while (end < size && !IsLineEnd(text[end])) ++end;
      if (end == size) return i;
      i = end;
    } else if (c == L'/' && next == L'*') {
      const size_t close = text.find(L"*/", i + 2);
      if (close == std::wstring::npos) return std::wstring::npos;
      i = close + 1;
    }
  }
  return std::wstring::npos;
}

bool CutTrailingLineComment(std::wstring& text) {
  if (text.size() < 2) return false;
  const size_t start = FindFinalLineComment(text);
  if (start == std::wstring::npos) return false;
  text.resize(start);
  return true;
}

}  // namespace

std::wstring StripTrailingSqlNoise(const std::wstring& text) {
  std::wstring result = text;
  for (;;) {
    bool changed = true;
    while (changed) {
      changed = CutTrailingBlanks(result);
      changed = CutTrailingBlockComment(result) || changed;
      changed = CutTrailingLineComment(result) || changed;
    }
    if (result.empty() || result.back() != L';') return result;
    result.pop_back();
  }
}
