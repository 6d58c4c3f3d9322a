#pragma once

#include <cstdint>

#include "LT/draw/I_LDC.h"
#include "engine/PackedItems.h"

class ZReport;
class ZReportPage;

// Draws generated pages of a report onto a drawing context, scaled from the report's device
// units to its preview size (or left in device units, for a context that scales only some
// of what it draws).
class PageDrawer {
 public:
  PageDrawer(ZReport& report, LT::I_LDC& dc, bool toPreviewSize = true);

  // Page `index` counts from 1; an index outside the pages draws nothing. The report answers
  // the index as its page number from then on.
  void DrawPage(int32_t index);

 private:
  ZReport& mReport;
  LT::I_LDC& mDc;
  ZOutputItems mItems;  // filled anew for each page
};

// One page: paper size and scale of PDF and PostScript contexts, background, watermark,
// fills and the placed controls; the problems controls report go to the root's log. `items`
// receives the page's items; one kept from page to page reuses what it made for the last.
void PageDraw(ZReportPage& page, LT::I_LDC& dc, ZOutputItems& items);
void PageDraw(ZReportPage& page, LT::I_LDC& dc);
