#include "platform/nanosvg/SvgNesting.h"

#include <cstdint>
#include <cstring>

namespace svgtext {
namespace {

// Past the next occurrence of `end`, or at the terminator.
const char* SkipPast(const char* p, const char* end) {
  const char* found = std::strstr(p, end);
  return found ? found + std::strlen(end) : p + std::strlen(p);
}

// Past the '>' of a start or empty tag, quoted attribute values skipped (each one counted in
// `attributes`); sets selfClosing.
const char* SkipTag(const char* p, bool& selfClosing, size_t& attributes) {
  selfClosing = false;
  for (; *p; ++p) {
    if (*p == '"' || *p == '\'') {
      const char* q = std::strchr(p + 1, *p);
      if (!q) return p + std::strlen(p);
      ++attributes;
      p = q;
    } else if (*p == '>') {
      selfClosing = p[-1] == '/';
      return p + 1;
    }
  }
  return p;
}

// Walks the tags; true as soon as the nesting passes maxDepth or the elements or attributes
// counted pass their limits.
bool ScanMarkup(const char* text, int maxDepth, size_t maxElements, size_t maxAttributes) {
  if (!text) return false;
  size_t elements = 0, attributes = 0;
  int depth = 0;
  for (const char* p = text; *p;) {
    if (*p != '<') {
      ++p;
    } else if (std::strncmp(p, "<!--", 4) == 0) {
      p = SkipPast(p + 4, "-->");
    } else if (std::strncmp(p, "<![CDATA[", 9) == 0) {
      p = SkipPast(p + 9, "]]>");
    } else if (p[1] == '?' || p[1] == '!') {
      p = SkipPast(p + 2, ">");
    } else if (p[1] == '/') {
      if (depth > 0) --depth;
      p = SkipPast(p + 2, ">");
    } else {
      bool selfClosing = false;
      p = SkipTag(p + 1, selfClosing, attributes);
      if (++elements > maxElements || attributes > maxAttributes) return true;
      if (!selfClosing && ++depth > maxDepth) return true;
    }
  }
  return false;
}

}  // namespace

bool NestsDeeperThan(const char* text, int maxDepth) { return ScanMarkup(text, maxDepth, SIZE_MAX, SIZE_MAX); }

bool ExceedsMarkupLimits(const char* text, size_t maxElements, size_t maxAttributes) {
  return ScanMarkup(text, kMaxSvgNesting, maxElements, maxAttributes);
}

}  // namespace svgtext
