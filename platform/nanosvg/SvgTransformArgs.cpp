/*
 * Scans the parenthesised argument list of an SVG transform function straight from the text,
 * leaving the conversion of each number to ScanNumber.
 */
#include "platform/nanosvg/SvgTransformArgs.h"

#include <cstring>

#include "platform/nanosvg/SvgNumber.h"

namespace svgtext {
namespace {

// strchr also finds the terminating zero, so that character is ruled out first.
bool InNumber(char c) { return c != 0 && std::strchr("0123456789+-.eE", c) != nullptr; }

}  // namespace

size_t ReadTransformArgs(const char* text, double* args, int maxArgs, int& count) {
  count = 0;
  const char* open = std::strchr(text, '(');
  if (!open) return 0;
  const char* close = std::strchr(open, ')');
  if (!close) return 0;
  for (const char* p = open + 1; p < close;) {
    if (!InNumber(*p)) {
      ++p;
      continue;
    }
    const char* start = p;
    while (p < close && InNumber(*p)) ++p;
    double v = 0;
    ScanNumber(start, p, v);  // a run that is no number reads as 0, as atof gives
    if (count < maxArgs) args[count] = v;
    ++count;
  }
  // For "scale(2)" this is 7, the index of the ')' itself.
  return static_cast<size_t>(close - text);
}

}  // namespace svgtext
