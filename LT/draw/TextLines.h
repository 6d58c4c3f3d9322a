#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace LT {

// Where one line of a text lies in it, its break left out.
struct LineSpan {
  size_t start;
  size_t length;
};

// The lines of a text: CR, LF and CR LF each end one. A text ending in a break has an empty
// last line; an empty text is one empty line.
std::vector<std::wstring> SplitLines(const std::wstring& text);
// The same lines as places in the text, into a vector the caller may keep for its buffer.
void FindLines(const std::wstring& text, std::vector<LineSpan>& lines);
size_t CountLineBreaks(const std::wstring& text);

}  // namespace LT
