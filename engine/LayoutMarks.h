#pragma once

#include <cstdint>
#include <string>

#include "LT/draw/LGeometry.h"

class ZReport;
struct ZAreaRecord;

// What page generation notes on a page for the layout-debug overlay: where bands start with
// their top margins, the links from parts to the controls they are positioned from, the
// spaces at column starts and below bands, and where and why a column was found full. The
// marks belong to the page body, so a roll-back takes those of a failed attempt with it, and
// each names the band being placed when it was made, so a band taken off takes its own.
struct ZLayoutMark {
  enum Kind : uint8_t { kBandStart, kAnchorLink, kSpace, kSplit };
  Kind kind = kBandStart;
  LT::LPoint from;     // band start and space: (x0, y); link: the part's end; split: (0, y)
  LT::LPoint to;       // band start and space: (x1, y); link: the anchor's end
  int32_t height = 0;  // a band's top margin; a space's height
  int32_t type = 0;    // a space's: 8 where a column starts, 32 below a band
  std::wstring text;   // the band's name; what did not fit
  uint64_t band = 0;   // the serial of the band instance being placed, 0 outside bands
};

// Each notes a mark on the root's current page, and only while the root shows its layout.
void NoteBandStart(ZReport& report, const ZAreaRecord& band);
void NoteAnchorLink(ZReport& report, const LT::LPoint& part, const LT::LPoint& anchor);
void NoteSpace(ZReport& report, int32_t height, int32_t type);
void NoteSplit(ZReport& report, const std::wstring& text, int32_t y);
// Where the report's column runs across the current page, for marks drawn over it.
int32_t ReportLeftOnPage(ZReport& report);
