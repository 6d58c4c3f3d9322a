/*
 * Scans SQL text only far enough to find its first word or a statement after the first, without
 * parsing it. Both searches share one skipper of blanks and comments, which returns its start
 * unchanged when nothing is there to skip. The keyword found that way then decides whether the
 * query opens by writing.
 */
#include "engine/QueryStatements.h"

#include <array>
#include <cwctype>
#include <string_view>

#include "data/SqlQuoting.h"

using fbl::zsql::SqlDialect;

namespace {

// iswalnum depends on the locale, so characters above 127 are accepted outright.
bool IsWordChar(wchar_t c) { return c == L'_' || std::iswalnum(static_cast<wint_t>(c)) || c > 127; }

// Past the blanks and comments that start at `at`, and past the characters in `also`.
size_t SkipNoise(const std::wstring& text, size_t at, SqlDialect dialect, std::wstring_view also) {
  while (at < text.size()) {
    if (std::iswspace(static_cast<wint_t>(text[at])) || also.find(text[at]) != std::wstring_view::npos) {
      ++at;
    } else if (const size_t line = fbl::zsql::LineCommentEnd(text, at, dialect); line != at) {
      at = line;
    } else if (text.compare(at, 2, L"/*") == 0) {
      at = fbl::zsql::BlockCommentEnd(text, at);
    } else {
      break;
    }
  }
  return at;
}

}  // namespace

std::wstring FollowingStatements(const std::wstring& query, SqlDialect dialect) {
  for (size_t i = 0; i < query.size();) {
    // Comments and quoted runs are jumped whole before the test for ';', so the order of these
    // branches matters.
    if (const size_t noise = SkipNoise(query, i, dialect, L""); noise != i) {
      i = noise;
    } else if (const size_t quoted = fbl::zsql::QuotedRunEnd(query, i, dialect); quoted != i) {
      i = quoted;
    } else if (query[i] == L';') {
      const size_t next = SkipNoise(query, i + 1, dialect, L";");
      if (next < query.size()) return query.substr(next);
      i = next;
    } else {
      ++i;
    }
  }
  return std::wstring();
}

std::wstring LeadingKeyword(const std::wstring& query, SqlDialect dialect) {
  size_t at = SkipNoise(query, 0, dialect, L"(");
  std::wstring word;
  // The word ends at the first other character: "(select*" gives SELECT.
  for (; at < query.size() && IsWordChar(query[at]); ++at) word += static_cast<wchar_t>(std::towupper(query[at]));
  return word;
}

bool OpensWithWritingStatement(const std::wstring& query, SqlDialect dialect) {
  static constexpr std::array<std::wstring_view, 10> kWriting = {L"INSERT", L"UPDATE", L"DELETE", L"REPLACE",
                                                                 L"MERGE",  L"UPSERT", L"CREATE", L"DROP",
                                                                 L"ALTER",  L"TRUNCATE"};
  const std::wstring word = LeadingKeyword(query, dialect);
  for (std::wstring_view writing : kWriting) {
    // Whole words are compared, so DROPS does not match DROP.
    if (word == writing) return true;
  }
  return false;
}
