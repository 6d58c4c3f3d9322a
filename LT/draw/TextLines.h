#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace LT {

// The lines of a text: CR, LF and CR LF each end one. A text ending in a break has an empty
// last line; an empty text is one empty line.
std::vector<std::wstring> SplitLines(const std::wstring& text);
size_t CountLineBreaks(const std::wstring& text);

}  // namespace LT
