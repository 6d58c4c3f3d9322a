#pragma once

#include <cstddef>

#include "platform/shared/Export.h"

namespace svgtext {

// One colour keyword: the name in a 22-byte zero-terminated field, then red, green, blue.
struct FBL_API NamedColor {
  char name[22];
  unsigned char red, green, blue;
};

inline constexpr size_t kNamedColorCount = 148;
extern const NamedColor kNamedColors[kNamedColorCount];

// Exact, byte-wise lookup (so upper-case names are not found); null when absent or too long.
const NamedColor* FindNamedColor(const char* name);

// 0-15, or -1 for a character that is no hexadecimal digit.
int HexDigit(char c);
// Two hexadecimal digits as strtol reads them: it stops at the first character that is none.
int ReadHexPair(const char* p);

}  // namespace svgtext
