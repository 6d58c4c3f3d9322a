#pragma once

#include <cstddef>
#include <string>

namespace fbl {

// The end of the quoted text opened at `at` (past its closing quote, or the text's end when it
// is never closed); a doubled closing quote stands for itself, as in SQL, and with `escapes`
// a backslash takes the character after it, as in MySQL.
template <class Char>
size_t QuotedEnd(const std::basic_string<Char>& text, size_t at, Char close, bool escapes = false) {
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (escapes && text[i] == Char('\\')) {
      ++i;
      continue;
    }
    if (text[i] != close) continue;
    if (i + 1 < text.size() && text[i + 1] == close) {
      ++i;
      continue;
    }
    return i + 1;
  }
  return text.size();
}

}  // namespace fbl
