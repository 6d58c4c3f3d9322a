#pragma once

#include <cstdint>
#include <string>

#include "LT/props/LSceneProperty.h"

class ZControl;

// One entry of a report's summary table: what a summary control aggregates and the running
// value the report adds each record to. The report owns the entries.
struct ZSummaryDescriptor {
  enum Type : int32_t { kAverage = 0, kCount = 1, kMaximum = 2, kMinimum = 3, kSum = 4 };

  ZControl* control = nullptr;  // the summary control that made the entry (not owned)
  uint64_t count = 0;           // values accumulated
  std::wstring value;           // the expression or field aggregated
  std::wstring field;
  int32_t type = kSum;
  LT::LSceneProperty accumulator;  // empty until a value is added
};
