#pragma once

#include <cstdint>
#include <vector>

class ZControl;
class ZReport;

// One band of a report: its strip (the control of an area kind that heads it) and the
// controls placed below the strip, in design order. The layout settings, parts and extents
// of a band come with page generation.
struct ZAreaRecord {
  ZAreaRecord(ZReport& owner, ZControl& bandStrip) : report(&owner), strip(&bandStrip) {}

  ZReport* report;
  ZControl* strip;
  std::vector<ZControl*> controls;
  int32_t designedGap = 0;  // the height of the band's content in the design
  int32_t groupIndex = -1;  // the group the band belongs to; -1 for none
};
