#pragma once

#include <cstdint>
#include <string>

#include "controls/SummaryTotal.h"

class ZControl;

// One entry of a report's summary table: what a summary control aggregates and the running
// total the report adds each record to. The report owns the entries.
struct ZSummaryDescriptor {
  ZControl* control = nullptr;  // the summary control that made the entry (not owned)
  std::wstring value;           // the expression or field aggregated
  std::wstring field;
  ZSummaryTotal total;
};
