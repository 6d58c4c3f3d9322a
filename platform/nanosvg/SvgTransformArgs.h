#pragma once

#include <cstddef>

namespace svgtext {

// Reads the argument list of a transform function whose name starts at `text`: the numbers
// between the first '(' and the ')' after it. A number starts at any of "0123456789+-.eE" and
// runs over the characters of that set; anything else separates. Stores up to maxArgs of them,
// counts them all, and returns the characters from `text` up to the ')' (0 when a parenthesis
// is missing).
size_t ReadTransformArgs(const char* text, double* args, int maxArgs, int& count);

}  // namespace svgtext
