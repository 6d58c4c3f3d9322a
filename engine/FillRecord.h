#pragma once

#include <cstdint>

#include "LT/draw/LColor.h"
#include "engine/Counted.h"

// A coloured rectangle painted under a page's items: a band's background, or a space a
// layout filled.
struct ZFillRecord final : ZCounted<ZFillRecord> {
  LT::LColor color;
  int32_t height = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t x = 0;
};

using ZFillRef = fbl::smart_ptr<ZFillRecord>;
