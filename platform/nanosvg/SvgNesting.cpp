#include "platform/nanosvg/SvgNesting.h"

#include <cstring>

namespace svgtext {
namespace {

// Past the next occurrence of `end`, or at the terminator.
const char* SkipPast(const char* p, const char* end) {
  const char* found = std::strstr(p, end);
  return found ? found + std::strlen(end) : p + std::strlen(p);
}

// Past the '>' of a start or empty tag, quoted attribute values skipped; sets selfClosing.
const char* SkipTag(const char* p, bool& selfClosing) {
  selfClosing = false;
  for (; *p; ++p) {
    if (*p == '"' || *p == '\'') {
      const char* q = std::strchr(p + 1, *p);
      if (!q) return p + std::strlen(p);
      p = q;
    } else if (*p == '>') {
      selfClosing = p[-1] == '/';
      return p + 1;
    }
  }
  return p;
}

}  // namespace

bool NestsDeeperThan(const char* text, int maxDepth) {
  if (!text) return false;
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
      p = SkipTag(p + 1, selfClosing);
      if (!selfClosing && ++depth > maxDepth) return true;
    }
  }
  return false;
}

}  // namespace svgtext
