#pragma once

#include <cstdint>

#include "platform/shared/Value.h"

namespace fbl {

// A sum of positions and lengths that stops at the int32 limits: geometry that saturated
// before (a huge size, a far position) must not overflow where it is added up. The terms are
// taken in 64 bits, so one may be an int32 difference or half a length worked out there.
inline int32_t SaturatingAdd(int64_t a, int64_t b) { return SaturateToInt32(a + b); }

}  // namespace fbl
