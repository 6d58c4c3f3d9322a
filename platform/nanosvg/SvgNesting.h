#pragma once

namespace svgtext {

// Whether elements in the XML text nest deeper than maxDepth. Checked before parsing, since
// the XML parser and the document walks recurse once per level.
bool NestsDeeperThan(const char* text, int maxDepth);

// The depth both SVG readers accept; real pictures stay far below it.
inline constexpr int kMaxSvgNesting = 256;

}  // namespace svgtext
