/*
 * Finds where quoted runs and comments end in a query, so that a scanner can step over them. Each
 * function looks at one position and keeps no state between calls. For quotes and line comments,
 * getting the same position back means nothing opens there, and the caller has to advance by
 * itself.
 */
#include "data/SqlQuoting.h"

#include <cwctype>

#include "platform/shared/QuotedEnd.h"

namespace fbl::zsql {
namespace {

bool IsWordChar(wchar_t c) { return c == L'_' || c == L'$' || std::iswalnum(static_cast<wint_t>(c)) || c > 127; }

// A PostgreSQL dollar quote's opening tag at `at` ("$$", "$name$"), or 0 when none stands
// there: "$1" is a parameter, and "a$b$" a name.
size_t DollarTagLength(const std::wstring& text, size_t at) {
  if (at > 0 && IsWordChar(text[at - 1])) return 0;
  size_t i = at + 1;
  if (i < text.size() && std::iswdigit(static_cast<wint_t>(text[i]))) return 0;
  while (i < text.size() && text[i] != L'$' && IsWordChar(text[i])) ++i;
  return i < text.size() && text[i] == L'$' ? i + 1 - at : 0;
}

}  // namespace

size_t QuotedRunEnd(const std::wstring& text, size_t at, SqlDialect dialect) {
  if (at >= text.size()) return at;
  const wchar_t c = text[at];
  const bool mysql = dialect == SqlDialect::kMySQL;
  switch (c) {
    case L'\'':
    case L'"': return QuotedEnd(text, at, c, mysql);
    case L'`': return QuotedEnd(text, at, c, false);
    // In PostgreSQL a bracket is an array subscript, so its content stays visible.
    case L'[': return dialect == SqlDialect::kPostgreSQL ? at : QuotedEnd(text, at, L']', false);
    default: break;
  }
  if (dialect != SqlDialect::kPostgreSQL) return at;
  // The E counts as a prefix only when it starts a word; as the last letter of a longer name it is
  // skipped.
  if ((c == L'E' || c == L'e') && at + 1 < text.size() && text[at + 1] == L'\'' && (at == 0 || !IsWordChar(text[at - 1]))) {
    return QuotedEnd(text, at + 1, L'\'', true);
  }
  if (c == L'$') {
    const size_t tag = DollarTagLength(text, at);
    if (tag == 0) return at;
    // The closing tag must match the opening one exactly: in "$a$x$a$" the tag length is 3, the
    // search from 3 finds 4, and the end is 7.
    const size_t close = text.find(text.substr(at, tag), at + tag);
    return close == std::wstring::npos ? text.size() : close + tag;
  }
  return at;
}

size_t LineCommentEnd(const std::wstring& text, size_t at, SqlDialect dialect) {
  if (at >= text.size()) return at;
  const bool mysql = dialect == SqlDialect::kMySQL;
  bool opens = false;
  if (text[at] == L'#') {
    opens = mysql;
  } else if (text[at] == L'-' && at + 1 < text.size() && text[at + 1] == L'-') {
    // MySQL reads "1--1" as one minus minus one.
    opens = !mysql || at + 2 == text.size() || std::iswspace(static_cast<wint_t>(text[at + 2]));
  }
  if (!opens) return at;
  size_t end = at + 1;
  while (end < text.size() && text[end] != L'\n' && text[end] != L'\r') ++end;
  return end;
}

// Expects `at` to stand on the opening mark, which brings the depth to 1.
size_t BlockCommentEnd(const std::wstring& text, size_t at) {
  int depth = 0;
  for (size_t i = at; i + 1 < text.size(); ++i) {
    if (text[i] == L'/' && text[i + 1] == L'*') {
      ++depth;
      ++i;
    } else if (text[i] == L'*' && text[i + 1] == L'/') {
      ++i;
      if (--depth == 0) return i + 1;
    }
  }
  return text.size();
}

}  // namespace fbl::zsql
