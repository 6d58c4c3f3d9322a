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
  // The field's column in the cursor fieldCursor, found once per cursor and run instead of
  // by name for every record; fieldCursor null: not looked up.
  const void* fieldCursor = nullptr;
  int32_t fieldColumn = -1;
};
