#include "engine/QueryText.h"

#include "data/SqlQuoting.h"

using fbl::zsql::SqlDialect;

namespace {

bool IsTrailingBlank(wchar_t c) { return c == L';' || c == L' ' || (c >= L'\t' && c <= L'\r'); }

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

// Where a line comment begins that runs to the end of the text, or npos. The text is read
// from its start, as the server reads its quotes and comments, so quotes inside comments and
// comment marks inside quoted texts and names are taken for what they are.
size_t FindFinalLineComment(const std::wstring& text, SqlDialect dialect) {
  const size_t size = text.size();
  for (size_t i = 0; i < size;) {
    if (const size_t comment = fbl::zsql::LineCommentEnd(text, i, dialect); comment != i) {
      if (comment == size) return i;
      i = comment;
    } else if (const size_t quoted = fbl::zsql::QuotedRunEnd(text, i, dialect); quoted != i) {
      if (quoted == size) return std::wstring::npos;
      i = quoted;
    } else if (text[i] == L'/' && i + 1 < size && text[i + 1] == L'*') {
      const size_t close = fbl::zsql::BlockCommentEnd(text, i);
      if (close == size) return std::wstring::npos;
      i = close;
    } else {
      ++i;
    }
  }
  return std::wstring::npos;
}

bool CutTrailingLineComment(std::wstring& text, SqlDialect dialect) {
  if (text.empty()) return false;
  const size_t start = FindFinalLineComment(text, dialect);
  if (start == std::wstring::npos) return false;
  text.resize(start);
  return true;
}

}  // namespace

std::wstring StripTrailingSqlNoise(const std::wstring& text, SqlDialect dialect) {
  std::wstring result = text;
  for (;;) {
    bool changed = true;
    while (changed) {
      changed = CutTrailingBlanks(result);
      changed = CutTrailingBlockComment(result) || changed;
      changed = CutTrailingLineComment(result, dialect) || changed;
    }
    if (result.empty() || result.back() != L';') return result;
    result.pop_back();
  }
}
