#pragma once

#include <cstddef>
#include <string>

namespace fbl {

// A quoted run of an LDML pattern (number or date) starting at pattern[i] == '\'': "''" is one
// quote, "'text'" the text, with "''" inside it a quote. Appends the literal and returns the
// index of the run's last character (its closing quote, or the pattern's end).
size_t ReadQuotedLiteral(const std::wstring& pattern, size_t i, std::wstring& out);

}  // namespace fbl
