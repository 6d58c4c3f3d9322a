/*
 * Copies the literal text of one quoted pattern run and returns the index it ended on, so scanning
 * goes on at the character after it.
 */
#include "platform/shared/PatternQuote.h"

namespace fbl {

size_t ReadQuotedLiteral(const std::wstring& pattern, size_t i, std::wstring& out) {
  if (i + 1 < pattern.size() && pattern[i + 1] == L'\'') {
    out.push_back(L'\'');
    return i + 1;
  }
  // "'o''clock'" read from index 0 appends o'clock and returns 9.
  size_t j = i + 1;
  for (; j < pattern.size(); ++j) {
    if (pattern[j] != L'\'') {
      out.push_back(pattern[j]);
    } else if (j + 1 < pattern.size() && pattern[j + 1] == L'\'') {
      out.push_back(L'\'');
      ++j;
    } else {
      break;
    }
  }
  return j;
}

}  // namespace fbl
