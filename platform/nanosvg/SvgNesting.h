#pragma once

#include <cstddef>

namespace svgtext {

// Whether elements in the XML text nest deeper than maxDepth. Checked before parsing, since
// the XML parser and the document walks recurse once per level.
bool NestsDeeperThan(const char* text, int maxDepth);

// Whether the XML text holds more elements or attributes than given, or nests deeper than
// kMaxSvgNesting. The parser keeps a node for each element and attribute, so this bounds the
// memory one picture takes before any of it is spent.
bool ExceedsMarkupLimits(const char* text, size_t maxElements, size_t maxAttributes);

// The depth both SVG readers accept; real pictures stay far below it.
inline constexpr int kMaxSvgNesting = 256;
// What one SVG picture may hold; a drawing of this size is far beyond any report's.
inline constexpr size_t kMaxSvgElements = 100000;
inline constexpr size_t kMaxSvgAttributes = 400000;

}  // namespace svgtext
