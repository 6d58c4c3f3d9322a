#pragma once

#include <cstdint>

#include "LT/draw/LFont.h"

namespace LT {

// Line height and external leading of a font, measured once per distinct font for the life of
// the process. Safe from any thread. A font without a family measures as cairo's default font.
void GetFontMetrics(const LFont& font, int32_t& lineHeight, int32_t& leading);

}  // namespace LT
