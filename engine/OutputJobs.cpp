#include "engine/OutputJobs.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

#include "LT/draw/CairoByteSink.h"
#include "LT/draw/LBrush.h"
#include "LT/draw/LCairoDC.h"
#include "LT/draw/LHTML_DC.h"
#include "LT/draw/LPDF_DC.h"
#include "LT/draw/LPostscriptDC.h"
#include "LT/draw/LSVG_DC.h"
#include "LT/image/BmpEncoder.h"
#include "LT/image/JpegCodec.h"
#include "LT/props/PropertyKeys.h"
#include "LT/record/LRecordDC.h"
#include "controls/Control.h"
#include "engine/OutputPageSize.h"
#include "engine/PageDrawer.h"
#include "engine/Report.h"
#include "engine/ReportData.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/PictureConversion.h"
#include "platform/shared/ErrorCodes.h"

namespace {

constexpr int32_t kDefaultPageGap = 20;

void LogInformation(ZReport& report, const std::wstring& text) {
  report.AddLogMessage(fbl::zsql::I_ReportLink::kLogInformation, text);
}

bool IsPage(ZReport& report, uint32_t page) { return page != 0 && page <= report.get_PageCount(); }

// Asked for pages the report does not have, a job draws nothing; its output alone does not
// say so (a PDF or PostScript document still holds one blank page), so the log does.
void LogNoPage(ZReport& report, uint32_t page) {
  const uint32_t count = report.get_PageCount();
  report.LogError(L"Page " + std::to_wstring(page) + L" is not in the report, which has " + std::to_wstring(count) +
                  (count == 1 ? L" page" : L" pages") + L": nothing is drawn");
}

bool IsPageLogged(ZReport& report, uint32_t page) {
  if (IsPage(report, page)) return true;
  LogNoPage(report, page);
  return false;
}

// The pages a multi-page job draws. An end beyond the report stops at its last page, so no
// blank pages follow.
struct PageRange {
  uint32_t first;
  uint32_t last;
};

PageRange RangeOf(ZReport& report, uint32_t start, uint32_t end) {
  const uint32_t count = report.get_PageCount();
  const PageRange range{start == 0 ? 1 : start, end == 0 ? count : std::min(end, count)};
  if (range.first > count) {
    LogNoPage(report, range.first);
  } else if (range.first > range.last) {
    report.LogError(L"Pages " + std::to_wstring(start) + L" to " + std::to_wstring(end) +
                    L" end before they start: nothing is drawn");
  }
  return range;
}

// `written` is the output of a context that writes its document page by page (PDF: a page's
// bytes go out as the next one starts); once the first pages are in it, it gets room for the
// whole range at their size (LT::ReserveForPages).
void DrawRange(PageDrawer& drawer, LT::I_LDC& dc, const PageRange& range, std::vector<uint8_t>* written = nullptr) {
  constexpr uint32_t kSamplePages = 8;
  for (uint32_t page = range.first; page <= range.last; ++page) {
    if (page != range.first) dc.NewPage();
    if (written && page - range.first == kSamplePages) {
      LT::ReserveForPages(*written, kSamplePages, range.last - range.first + 1);
    }
    drawer.DrawPage(static_cast<int32_t>(page));
  }
}

// The output size of a page at the preview zoom, as the pictures have it.
LT::LSize ZoomedPageSize(ZReport& report, int32_t page) {
  LT::LSize size = GetOutputPageSize(report, page);
  const int32_t zoom = report.pageSetup.previewZoom;
  if (zoom != 100) {
    const double factor = zoom / 100.0;
    size.width = static_cast<int32_t>(static_cast<float>(size.width * factor));
    size.height = static_cast<int32_t>(static_cast<float>(size.height * factor));
  }
  return size;
}

// The oriented paper in points, each side from whole millimetres.
struct PaperPoints {
  double width;
  double height;
};

PaperPoints PaperInPoints(ZReport& report) {
  const LT::LSize size = GetOutputPageSize(report, -1);
  return {DeviceToPoints(size.width, report.pageSetup.scaleX), DeviceToPoints(size.height, report.pageSetup.scaleY)};
}

// Pixels per inch of a picture of the page: a device unit is a pixel at zoom 100, so the
// picture prints at the paper's size.
fbl::PictureResolution PictureResolutionOf(const ZReport& report) {
  const double zoom = report.pageSetup.previewZoom / 100.0;
  return {report.pageSetup.scaleX * zoom * 25.4, report.pageSetup.scaleY * zoom * 25.4};
}

// The picture's block and its kind; no block (kind 0) for a code without an encoder or a
// failing encoder.
uint32_t Encode(LT::LCairoDC& dc, uint32_t code, fbl::PictureResolution resolution, void*& block, uint32_t& size) {
  cairo_surface_t* surface = dc.GetSurface();
  uint8_t* bytes = nullptr;
  switch (code) {
    case kPictureJPEG:
      LT::EncodeJPEG(surface, &bytes, &size);
      block = bytes;
      return kBlockFree;
    case kPicturePNG:
      dc.WritePNG(bytes, size);
      block = bytes;
      return bytes ? kBlockBytes : kBlockFree;
    case kPictureTIFF:
      try {
        cairo_surface_flush(surface);
        block = fbl::ConvertRAW2TIFF(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                                     cairo_image_surface_get_height(surface), size, resolution);
        return kBlockPaintlib;
      } catch (const std::exception&) {
        block = nullptr;
        size = 0;
        return kBlockFree;
      }
    case kPictureBMP:
      LT::EncodeBMP(surface, &bytes, &size);
      block = bytes;
      return kBlockFree;
    default:
      return kBlockFree;
  }
}

bool HasPixels(cairo_surface_t* surface) {
  return surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
         cairo_image_surface_get_data(surface) != nullptr;
}

}  // namespace

std::wstring MakePagePreview(ZReport& report, uint32_t page) {
  StGlobalEngineUnlock unlock;
  if (!IsPageLogged(report, page)) return std::wstring();
  LogInformation(report, L"Generate preview for page " + std::to_wstring(page));
  LT::LRecordDC dc;
  PageDrawer(report, dc).DrawPage(static_cast<int32_t>(page));
  return std::move(dc.Script);
}

uint32_t PrintToImage(ZReport& report, uint32_t page, void*& block, uint32_t& size, uint32_t pictureCode) {
  StGlobalEngineUnlock unlock;
  block = nullptr;
  size = 0;
  const LT::LSize picture = ZoomedPageSize(report, static_cast<int32_t>(page));
  // A page without area, or beyond what a picture holds (32767 pixels a side), gives none.
  const auto refuse = [&] {
    report.LogError(L"Page " + std::to_wstring(page) + L" of " + std::to_wstring(picture.width) + L" x " +
                    std::to_wstring(picture.height) + L" pixels cannot be made a picture: nothing printed");
    return kBlockFree;
  };
  if (picture.width < 1 || picture.height < 1) return refuse();
  if (!IsPage(report, page)) {
    LogInformation(report, L"Invalid page index - " + std::to_wstring(page));
    throw fbl::xReportError(fbl::kErrorInvalidPage);
  }
  LogInformation(report, L"Print to image");
  LT::LCairoDC dc(picture.width, picture.height);
  if (!HasPixels(dc.GetSurface())) return refuse();
  dc.SetBrush(LT::LBrush(LT::GetWhiteColor()));
  dc.FillRect(0, 0, picture.width, picture.height);
  PageDrawer(report, dc).DrawPage(static_cast<int32_t>(page));
  return Encode(dc, pictureCode, PictureResolutionOf(report), block, size);
}

void PrintToPDF(ZReport& report, std::vector<uint8_t>& out, uint32_t start, uint32_t end) {
  StGlobalEngineUnlock unlock;
  LogInformation(report, L"Print to PDF");
  const PaperPoints paper = PaperInPoints(report);
  const double scale = paper.width / report.pageSetup.previewWidth * report.pageSetup.printZoom;
  LT::LPDF_DC dc(static_cast<int32_t>(paper.width), static_cast<int32_t>(paper.height));
  dc.SetScale(scale, scale);
  PageDrawer drawer(report, dc);
  DrawRange(drawer, dc, RangeOf(report, start, end), &dc.Output());
  if (!report.query.xmpMetadata.empty()) dc.SetMetadata(report.query.xmpMetadata);
  dc.Finish();
  out = std::move(dc.Output());
}

void PrintToPostscript(ZReport& report, std::vector<uint8_t>& out, uint32_t start, uint32_t end) {
  StGlobalEngineUnlock unlock;
  LogInformation(report, L"Print to Postscript");
  const PaperPoints paper = PaperInPoints(report);
  const double scale = (72.0 / 25.4) / report.pageSetup.scaleX * report.pageSetup.printZoom;
  LT::LPostscriptDC dc(static_cast<int32_t>(paper.width), static_cast<int32_t>(paper.height));
  dc.SetScale(scale, scale);
  PageDrawer drawer(report, dc);
  DrawRange(drawer, dc, RangeOf(report, start, end));
  dc.Finish();
  out = std::move(dc.Output());
}

void PrintToSVG(ZReport& report, std::vector<uint8_t>& out, uint32_t page) {
  StGlobalEngineUnlock unlock;
  if (!IsPageLogged(report, page)) return;
  LogInformation(report, L"Print to SVG");
  // Sized at the zoom the drawer scales to, so no zoom shrinks or clips the page.
  const LT::LSize size = ZoomedPageSize(report, static_cast<int32_t>(page));
  LT::LSVG_DC dc(size.width, size.height);
  // On paper the page is as large as the PDF's, whatever the zoom of its drawing units.
  const LT::LSize paper = GetOutputPageSize(report, static_cast<int32_t>(page));
  dc.SetPageMillimetres(DeviceToMillimetres(paper.width, report.pageSetup.scaleX),
                        DeviceToMillimetres(paper.height, report.pageSetup.scaleY));
  PageDrawer(report, dc).DrawPage(static_cast<int32_t>(page));
  dc.Finish();
  out = std::move(dc.Output());
}

std::wstring PrintToHTML(ZReport& report, uint32_t start, uint32_t end) {
  StGlobalEngineUnlock unlock;
  const PageRange range = RangeOf(report, start, end);
  LogInformation(report, L"Print to HTML");
  LT::LHTML_DC dc;
  dc.SetTitle(report.get_Name());
  dc.SetPaperSize(GetOutputPageSize(report, static_cast<int32_t>(start)));
  int32_t gap = kDefaultPageGap;
  if (ZControl* root = report.data ? report.data->reportBand.get() : nullptr) {
    const LT::LSceneProperty* centre = root->FindProperty(LT::key::center_horizontal);
    dc.SetCenterHorizontally(centre ? centre->GetBool() : true);
    const std::wstring& head = root->GetProperty(LT::key::page_header).GetString();
    if (!head.empty()) dc.Output() += L"<head>\n" + head + L"\n</head>\n";
    if (const LT::LSceneProperty* space = root->FindProperty(LT::key::page_space)) gap = space->GetInt();
  }
  dc.SetPageGap(gap);
  // The context positions texts and boxes in device units, as its paper size is given:
  // pictures must not be scaled to the preview either.
  PageDrawer drawer(report, dc, false);
  DrawRange(drawer, dc, range);
  return std::move(dc.Output());
}
