/*
 * Reads a point from text in one pass, applying the signs at the end.
 */
#include "LT/draw/LGeometry.h"

#include <limits>

namespace LT {

void LPoint::Parse(const wchar_t* text, size_t length) {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  int64_t part[2] = {0, 0};
  bool negative[2] = {false, false};
  int which = 0;
  for (size_t i = 0; text && i < length; ++i) {
    const wchar_t c = text[i];
    if (c == L',' || c == L';') {
      which = 1;
    } else if (c == L'-') {
      negative[which] = true;
    } else if (c >= L'0' && c <= L'9') {
      part[which] = part[which] * 10 + (c - L'0');
      // Capping after each digit keeps the next multiplication within int64; the lowest result is
      // therefore -2147483647.
      if (part[which] > kMax) part[which] = kMax;
    }
  }
  x = static_cast<int32_t>(negative[0] ? -part[0] : part[0]);
  y = static_cast<int32_t>(negative[1] ? -part[1] : part[1]);
}

}  // namespace LT
