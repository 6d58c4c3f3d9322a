#pragma once

#include <memory>
#include <string>
#include <vector>

#include "LT/tree/LContainer.h"
#include "controls/Control.h"
#include "engine/ComputedColumns.h"

class ZReport;

// Makes the control of a definition's type name (exact, else lower-cased) and keeps it in the
// report's data: types "report" and "reportlabel" as the report band (the second also sets
// the label-report flag), every other one among the controls. A name without a class is
// logged ("Unknown control type: ") and gives null.
ZControl* CreateControl(ZReport& report, const std::wstring& typeName, ZPropertyMap&& properties);
// Makes every control under "/Controls", reads the property blocks the report interprets
// itself, registers computed columns and summaries, and orders the controls by position.
void LoadControls(ZReport& report, LT::LContainer& tree, const ZColumnNames& columns);
// Top first, then left; controls at one position keep their design order.
void SortControlsByPosition(std::vector<std::unique_ptr<ZControl>>& controls);
