#pragma once

#include <cstdint>

#include "LT/draw/LColor.h"

class ZReport;

// Where band content may go across the page, in device units: the left edge and the width
// of the report's column. Computed on first use and kept.
int32_t GetBodyLeft(ZReport& report);
int32_t GetBodyWidth(ZReport& report);
// Logs a warning when the report's columns reach past the paper's right margin or stand over
// each other, or when a band reaches past the paper's edge, where it is cut off.
void WarnContentPastPaper(ZReport& report);
// The back colour of the report band, read once.
const LT::LColor& GetReportBackColor(ZReport& report);
