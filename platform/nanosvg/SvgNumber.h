#pragma once

namespace svgtext {

// Reads one number in SVG's syntax at `p` (sign, digits, fraction, exponent), whatever the
// locale. "10-20" is two numbers, ".5.5" too; "1em" is 1 followed by a unit. Returns the end of
// the number, or `p` itself when none starts there or it is not finite ("inf", "1e999").
const char* ScanNumber(const char* p, const char* end, double& value);

// The number at the start of a zero-terminated text (after white space), 0 when there is none.
double ReadNumber(const char* text);

}  // namespace svgtext
