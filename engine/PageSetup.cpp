/*
 * Keeps a report's paper, orientation, margins and zooms, converting between the millimetres and
 * percent of the accessors and the device units in pageSetup. The preview size is derived from
 * paper, orientation and preview zoom; setting a preview side works backwards to the zoom. Each
 * get_ and put_ method opens the report call before it locks mMutex, and a new one must keep that
 * order, as two locks taken in opposite orders can deadlock. Paper, orientation and margin changes
 * set dirty; preview and print zoom changes do not.
 */
#include <mutex>

#include "LT/text/NumberText.h"
#include "engine/Report.h"
#include "engine/ReportCall.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/ErrorCodes.h"

namespace {

constexpr int32_t kMaxPreviewSide = 32768;
constexpr int32_t kMaxPreviewZoom = 400;
constexpr int32_t kMaxPrintZoom = 1600;
// 100 m: far beyond any paper, and at the largest print zoom still inside the coordinates
// cairo's PDF and PostScript surfaces hold (a larger page stopped the process in cairo).
constexpr int32_t kMaxPaperSide = 100000;

using Guard = std::lock_guard<fbl::Thread_Mutex_Win>;

// `value` times `numerator` / `denominator`, truncated; `fallback` when the denominator is 0.
int32_t Proportion(int32_t value, int64_t numerator, int64_t denominator, int32_t fallback) {
  if (denominator == 0) return fallback;
  // The ratio is taken in double, so no integer product can overflow and only the end result is
  // truncated. For a preview 594 high on an 840 by 1188 page the width is 840 * (594 / 1188) =
  // 420.
  return ScaleToDevice(static_cast<double>(numerator), static_cast<double>(value) / static_cast<double>(denominator));
}

}  // namespace

// An axis whose scale is 0 leaves its argument as the caller set it, so callers should initialise
// both.
void ZReport::get_PaperSize(int64_t& width, int64_t& height) {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  if (pageSetup.scaleX != 0.0) width = DeviceToMillimetres(pageSetup.paperWidth, pageSetup.scaleX);
  if (pageSetup.scaleY != 0.0) height = DeviceToMillimetres(pageSetup.paperHeight, pageSetup.scaleY);
}

void ZReport::put_PaperSize(int32_t width, int32_t height) {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  // The lower bound is tested on these device units, the upper one on millimetres, so a side that
  // truncates to 0 is refused too. At a scale of 4, 210 x 297 mm becomes 840 x 1188.
  const int64_t newWidth = ScaleToDevice(width, pageSetup.scaleX);
  const int64_t newHeight = ScaleToDevice(height, pageSetup.scaleY);
  // A paper without area has no page to draw on, and one past the largest side stopped the
  // process in cairo: refused and said, the size stays.
  if (newWidth <= 0 || newHeight <= 0 || width > kMaxPaperSide || height > kMaxPaperSide) {
    std::wstring text = L"Invalid paper size - ";
    LT::AppendInt(text, width);
    text += L" x ";
    LT::AppendInt(text, height);
    LogError(text + L" mm");
    return;
  }
  // Setting the same size again must not set dirty or replace a preview size that was chosen in
  // pixels.
  if (newWidth == pageSetup.paperWidth && newHeight == pageSetup.paperHeight) return;
  pageSetup.paperWidth = newWidth;
  pageSetup.paperHeight = newHeight;
  pageSetup.PreviewFromZoom();
  dirty = true;
}

int32_t ZReport::get_PreviewHeight() {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  return pageSetup.previewHeight;
}

// The width follows the height in the paper's proportions; a paper without height keeps it.
void ZReport::put_PreviewHeight(int32_t height) {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  if (height < 1 || height > kMaxPreviewSide) {
    std::wstring text = L"Invalid preview height - ";
    LT::AppendInt(text, height);
    LogError(text);
    throw fbl::xReportError(fbl::kErrorPreviewHeight);
  }
  int64_t paperWidth = 0;
  int64_t paperHeight = 0;
  pageSetup.GetOrientedSize(paperWidth, paperHeight);
  pageSetup.previewHeight = height;
  pageSetup.previewWidth = Proportion(height, paperWidth, paperHeight, pageSetup.previewWidth);
  // Runs last because it reads both preview sides. The zoom is whole percent: 600 high on 840 by
  // 1188 gives 424 wide and zoom 50, and the preview stays 600 by 424 until the next
  // PreviewFromZoom makes it 594 by 420.
  pageSetup.ZoomFromPreview();
}

int32_t ZReport::get_PreviewWidth() {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  return pageSetup.previewWidth;
}

void ZReport::put_PreviewWidth(int32_t width) {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  if (width < 1 || width > kMaxPreviewSide) {
    std::wstring text = L"Invalid preview width - ";
    LT::AppendInt(text, width);
    LogError(text);
    throw fbl::xReportError(fbl::kErrorPreviewWidth);
  }
  int64_t paperWidth = 0;
  int64_t paperHeight = 0;
  // The proportion comes from the oriented size, not the stored one: on a landscape page of 1188
  // by 840, a width of 594 gives a height of 420.
  pageSetup.GetOrientedSize(paperWidth, paperHeight);
  pageSetup.previewWidth = width;
  pageSetup.previewHeight = Proportion(width, paperHeight, paperWidth, pageSetup.previewHeight);
  pageSetup.ZoomFromPreview();
}

int32_t ZReport::get_PreviewZoom() {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  return pageSetup.previewZoom;
}

void ZReport::put_PreviewZoom(int32_t zoom) {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  if (zoom < 1 || zoom > kMaxPreviewZoom) {
    std::wstring text = L"Invalid zoom value - ";
    LT::AppendInt(text, zoom);
    LogError(text);
    throw fbl::xReportError(fbl::kErrorZoom);
  }
  pageSetup.previewZoom = zoom;
  pageSetup.PreviewFromZoom();
}

int32_t ZReport::get_PrintZoom() {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  return ScaleToDevice(pageSetup.printZoom, 100.0);
}

void ZReport::put_PrintZoom(int32_t zoom) {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  if (zoom < 1 || zoom > kMaxPrintZoom) {
    std::wstring text = L"Invalid zoom value - ";
    LT::AppendInt(text, zoom);
    LogError(text);
    throw fbl::xReportError(fbl::kErrorZoom);
  }
  pageSetup.printZoom = zoom / 100.0;
}

bool ZReport::get_PaperOrientationLandscape() {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  return pageSetup.orientation == ZPageSetup::kLandscape;
}

void ZReport::put_PaperOrientationLandscape(uint32_t orientation) {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  SetOrientation(orientation);
}

// The stored paper size stays as it was given; GetOrientedSize turns it when read, so only the
// preview has to be derived again. An unknown value is logged and ignored, not thrown.
void ZReport::SetOrientation(uint32_t orientation) {
  if (orientation > ZPageSetup::kLandscape) {
    LogError(L"Invalid paper orientation");
    return;
  }
  if (static_cast<int32_t>(orientation) == pageSetup.orientation) return;
  pageSetup.orientation = static_cast<int32_t>(orientation);
  pageSetup.PreviewFromZoom();
  dirty = true;
}

int32_t ZReport::get_TopMargin() {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  return DeviceToMillimetres(pageSetup.topMargin, pageSetup.scaleY);
}

void ZReport::put_TopMargin(uint32_t margin) {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  dirty = true;
  // A margin of 10 at a scale of 4 is stored as 40; one too large saturates, so 4294967295 becomes
  // 2147483647.
  pageSetup.topMargin = ScaleToDevice(margin, pageSetup.scaleY);
}

int32_t ZReport::get_BottomMargin() {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  return DeviceToMillimetres(pageSetup.bottomMargin, pageSetup.scaleY);
}

void ZReport::put_BottomMargin(uint32_t margin) {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  dirty = true;
  pageSetup.bottomMargin = ScaleToDevice(margin, pageSetup.scaleY);
}

int32_t ZReport::get_LeftMargin() {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  return DeviceToMillimetres(pageSetup.leftMargin, pageSetup.scaleX);
}

void ZReport::put_LeftMargin(uint32_t margin) {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  dirty = true;
  pageSetup.leftMargin = ScaleToDevice(margin, pageSetup.scaleX);
}

int32_t ZReport::get_RightMargin() {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  return DeviceToMillimetres(pageSetup.rightMargin, pageSetup.scaleX);
}

void ZReport::put_RightMargin(uint32_t margin) {
  const StReportCall call(CallLock());
  Guard guard(mMutex);
  dirty = true;
  pageSetup.rightMargin = ScaleToDevice(margin, pageSetup.scaleX);
}

// Gives A4 portrait. The first two calls return early when nothing changes, so the zoom goes last:
// put_PreviewZoom derives the preview size every time, here 840 by 1188 at a scale of 4. Margins,
// scales and print zoom stay as they are.
void ZReport::ApplyPageDefaults() {
  put_PaperSize(210, 297);
  SetOrientation(ZPageSetup::kPortrait);
  put_PreviewZoom(100);
}
