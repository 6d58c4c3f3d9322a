#pragma once

#include <cstdint>

#include "engine/AreaInstance.h"

class ZReport;
struct ZAreaRecord;

// Flags of band placement.
constexpr uint32_t kPlaceWithoutChecks = 1;  // no space checks
constexpr uint32_t kStayInPlace = 2;         // not placed at all rather than moved or broken
constexpr uint32_t kPlaceClipped = 4;        // placed whole past the page's bottom, which drawing clips
constexpr uint32_t kSplitTexts = 8;          // growing texts go on by lines in the next columns and pages

// Places the band for the current record onto the root's pages through the report's data
// layout; null when the band was not placed.
ZAreaInstanceRef GenerateArea(ZReport& report, ZAreaRecord& band, uint32_t flags);
// The kind of the band the report is generating at the moment; 0 when none.
int32_t GetCurrentAreaType(const ZReport& report);
