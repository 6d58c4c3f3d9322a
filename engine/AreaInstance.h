#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/Counted.h"
#include "engine/FillRecord.h"

struct ZAreaRecord;

// One generation of a band: where its content began on the page, the page items it placed,
// the per-record state of its controls and its background fills.
struct ZAreaInstance final : ZCounted<ZAreaInstance> {
  explicit ZAreaInstance(ZAreaRecord& band) : record(&band), serial(NextSerial()) {}

  int32_t startY = -1;           // y on the page where the band's content begins
  uint64_t firstItem = 0;        // the page's item count when the band began
  int32_t reservedHeight = -1;   // a page header's or footer's height on its page
  ZAreaRecord* record;
  bool printsKnown = false;
  bool prints = false;
  std::vector<ZInstanceRef> instances;  // same order as the band's controls
  ZInstanceRef strip;
  std::vector<ZFillRef> fills;
  // Never shared by two instances, unlike an address, so what outlives the instance may name it.
  const uint64_t serial;

 private:
  static uint64_t NextSerial() {
    static std::atomic<uint64_t> last{0};
    return ++last;
  }
};

using ZAreaInstanceRef = fbl::smart_ptr<ZAreaInstance>;
