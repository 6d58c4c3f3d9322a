#include "engine/PageDrawer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "LT/draw/LBrush.h"
#include "LT/draw/LPDF_DC.h"
#include "LT/draw/LPostscriptDC.h"
#include "LT/props/PropertyKeys.h"
#include "LT/record/LRecordDC.h"
#include "controls/Control.h"
#include "engine/LayoutDebugOverlay.h"
#include "engine/OutputPageSize.h"
#include "engine/Report.h"
#include "engine/ReportGeometry.h"
#include "engine/ReportPage.h"
#include "engine/Watermark.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/Saturating.h"

namespace {

// The gutter lies on the left of every other page: of the pages with an even index when it
// starts on the right, else of those with an odd one.
int32_t GutterOffset(const ZReportPage& page) {
  const ZReportSettings& settings = page.root->settings;
  const bool evenIndex = page.index % 2 == 0;
  return evenIndex == settings.gutterStartsRight ? settings.gutterWidth : 0;
}

// cairo keeps coordinates below 2^23 points (about 2.9 km): a longer page, the one endless
// page of a very long report, stopped the process inside cairo. Such a page is cut.
constexpr double kMaxPagePoints = 8000000.0;

// PDF and PostScript pages are sized in points from whole millimetres of the page.
void SizeInPoints(LT::LCairoDC& dc, const ZReportPage& page, int32_t width, int32_t height) {
  const ZPageSetup& setup = page.layoutReport->pageSetup;
  const double widthPoints = std::min(DeviceToPoints(width, setup.scaleX), kMaxPagePoints);
  const double heightPoints = std::min(DeviceToPoints(height, setup.scaleY), kMaxPagePoints);
  if (heightPoints == kMaxPagePoints || widthPoints == kMaxPagePoints) {
    page.root->LogError(L"Page " + std::to_wstring(page.index + 1) +
                        L" is larger than a PDF or PostScript page can be (2822 m a side): cut there");
  }
  dc.SetPaperSize(LT::LSize(static_cast<int32_t>(widthPoints), static_cast<int32_t>(heightPoints)));
  if (width > 0) {
    const double scale = widthPoints / width * setup.printZoom;
    dc.SetAbsoluteScale(scale, scale);
  }
}

void Fill(LT::I_LDC& dc, const LT::LColor& color, const LT::LRect& rect) {
  dc.SetBrush(LT::LBrush(color));
  dc.FillRect(rect);
}

// Higher levels first, lower on the page first within a level, else in placing order. The
// keys are read once into one array, so the sort does not go back to every instance and
// control for each comparison; the array's room is kept from page to page and the placing
// order is a key, so the sort is std::sort, which needs no buffer: at a million records a
// block of several KB asked for per page cost more than the sort (glibc serves blocks of a KB
// and more from its sorted bins, after merging the small free blocks).
void DrawingOrder(const std::vector<ZInstanceRef>& placed, std::vector<ZControlInstance*>& items) {
  struct Keyed {
    int level;
    int32_t y;
    size_t placedAt;
    ZControlInstance* item;
  };
  thread_local std::vector<Keyed> keyed;  // only while this runs: drawing may draw pages itself
  keyed.clear();
  for (const ZInstanceRef& item : placed) {
    keyed.push_back({item->control().get_Level(), item->y, keyed.size(), item.get()});
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.level != b.level) return a.level > b.level;
    return a.y != b.y ? a.y > b.y : a.placedAt < b.placedAt;
  });
  items.clear();
  for (const Keyed& k : keyed) items.push_back(k.item);
}

// The problem the drawing answered, logged; empty when none.
std::wstring DrawItem(ZReportPage& page, LT::I_LDC& dc, ZControlInstance& item) {
  ZControl& control = item.control();
  const LT::LSize size = control.get_RecordSize(&item);
  const LT::LRect rect(item.x, item.y, size.width, size.height);
  const double angle = control.get_Rotate();
  const LT::LPoint centre(fbl::SaturatingAdd(rect.x, (int64_t{rect.width} + 1) / 2),
                         fbl::SaturatingAdd(rect.y, (int64_t{rect.height} + 1) / 2));
  if (angle != 0.0) dc.SetRotation(centre, angle);
  const std::wstring problem = control.Draw(dc, rect, &item);
  if (angle != 0.0) dc.SetRotation(centre, -angle);
  if (!problem.empty()) page.root->LogError(control.GetProperty(LT::key::name).GetString() + L": " + problem);
  return problem;
}

}  // namespace

PageDrawer::PageDrawer(ZReport& report, LT::I_LDC& dc, bool toPreviewSize) : mReport(report), mDc(dc) {
  if (!toPreviewSize) return;
  int64_t width = 0;
  int64_t height = 0;
  report.pageSetup.GetOrientedSize(width, height);
  if (width > 0 && height > 0) {
    mDc.SetScale(static_cast<double>(report.pageSetup.previewWidth) / static_cast<double>(width),
                 static_cast<double>(report.pageSetup.previewHeight) / static_cast<double>(height));
  }
}

void PageDrawer::DrawPage(int32_t index) {
  const auto& pages = mReport.get_Root()->RootGen().pages;
  if (index < 1 || static_cast<size_t>(index) > pages.size()) return;
  StGlobalEngineUnlock unlock;
  mReport.drawnPage = index;
  PageDraw(*pages[static_cast<size_t>(index) - 1], mDc, mItems);
}

void PageDraw(ZReportPage& page, LT::I_LDC& dc) {
  ZOutputItems items;
  PageDraw(page, dc, items);
}

void PageDraw(ZReportPage& page, LT::I_LDC& dc, ZOutputItems& output) {
  const int32_t gutter = GutterOffset(page);
  const int32_t width = page.width;
  const int32_t height = page.GetHeight();
  if (auto* pdf = dynamic_cast<LT::LPDF_DC*>(&dc)) SizeInPoints(*pdf, page, width, height);
  if (auto* ps = dynamic_cast<LT::LPostscriptDC*>(&dc)) SizeInPoints(*ps, page, width, height);
  if (auto* record = dynamic_cast<LT::LRecordDC*>(&dc)) record->SetPaperSize(LT::LSize(width, height));

  const LT::LRect content(
      fbl::SaturatingAdd(page.marginLeft, gutter), page.marginTop,
      fbl::SaturatingAdd(width, -(int64_t{page.marginRight} + page.marginLeft + page.root->settings.gutterWidth)),
      fbl::SaturatingAdd(height, -(int64_t{page.marginBottom} + page.marginTop)));
  const LT::LColor& back = GetReportBackColor(*page.root);
  if (back.IsSet() && back != LT::GetWhiteColor()) Fill(dc, back, content);
  const ZWatermark& watermark = page.root->watermark;
  if (watermark.enabled && !watermark.over) DrawWatermark(page, dc, content);
  if (!page.OutputItems(output)) {
    page.root->LogError(L"Page " + std::to_wstring(page.index + 1) +
                        L" could not be read back from the temporary file of kept pages: it is drawn incomplete");
  }
  const std::vector<ZInstanceRef>& items = output.items;
  for (const ZFillRef& fill : output.fills) {
    Fill(dc, fill->color, LT::LRect(fbl::SaturatingAdd(fill->x, gutter), fill->y, fill->width, fill->height));
  }
  std::vector<ZDrawnProblem> problems;
  DrawingOrder(items, output.drawingOrder);
  for (ZControlInstance* item : output.drawingOrder) {
    if (!item->print) continue;
    std::wstring problem = DrawItem(page, dc, *item);
    if (problem.empty() || !page.root->showLayout) continue;
    const LT::LSize size = item->control().get_RecordSize(item);
    problems.push_back({LT::LRect(item->x, item->y, size.width, size.height), std::move(problem)});
  }
  if (watermark.enabled && watermark.over) DrawWatermark(page, dc, content);
  if (page.root->showLayout) DrawLayoutOverlay(page, items, dc, content, problems);
}
