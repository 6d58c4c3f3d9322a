#include "engine/Watermark.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "LT/draw/TextMeasure.h"
#include "engine/Report.h"
#include "engine/ReportPage.h"

namespace {

constexpr int32_t kAutoFontMeasureSize = 16;
constexpr int32_t kAutoFontMin = 12;
constexpr int32_t kAutoFontMax = 99;

// Where the picture's corner goes for placements 1 to 5; false for any other placement.
bool PicturePosition(int32_t placement, const LT::LRect& r, int32_t w, int32_t h, LT::LPoint& at) {
  const int32_t right = r.x + r.width - w;
  const int32_t bottom = r.y + r.height - h;
  switch (placement) {
    case 1: at = LT::LPoint(r.x + (r.width - w) / 2, r.y + (r.height - h) / 2); return true;
    case 2: at = LT::LPoint(r.x, r.y); return true;
    case 3: at = LT::LPoint(right, r.y); return true;
    case 4: at = LT::LPoint(r.x, bottom); return true;
    case 5: at = LT::LPoint(right, bottom); return true;
    default: return false;
  }
}

void DrawPictureWatermark(const ZWatermark& mark, ZWatermark& cache, LT::I_LDC& dc, const LT::LRect& r) {
  if (mark.picture.GetWidth() == 0) return;
  if (mark.placement == 0) {
    if (cache.stretched.GetWidth() != r.width || cache.stretched.GetHeight() != r.height) {
      cache.stretched = mark.picture.Scaled(r.width, r.height, false);
    }
    dc.DrawImage(cache.stretched, r.x, r.y);
    return;
  }
  LT::LPoint at;
  if (PicturePosition(mark.placement, r, mark.picture.GetWidth(), mark.picture.GetHeight(), at)) {
    dc.DrawImage(mark.picture, at.x, at.y);
  }
}

// The watermark's font, or Arial at the size that makes the text as wide as the rectangle.
LT::LFont WatermarkFont(const ZWatermark& mark, const LT::LRect& r) {
  if (mark.font.set) return mark.font;
  const LT::LFont measuring(L"Arial", kAutoFontMeasureSize, false, false);
  const int32_t width = LT::MeasureText(mark.text, measuring).width;
  // A text without width would divide by zero; it gets the smallest size.
  const double size = width > 0 ? std::trunc(static_cast<double>(r.width) / width * kAutoFontMeasureSize) : 0.0;
  return LT::LFont(L"Arial", static_cast<int32_t>(std::clamp<double>(size, kAutoFontMin, kAutoFontMax)), false, false);
}

LT::LColor WatermarkColor(const ZWatermark& mark) {
  LT::LColor color = mark.color.IsSet() ? mark.color : LT::GetBlackColor();
  if (mark.opacity < 100) color.transparency = static_cast<uint8_t>(255 - mark.opacity * 255 / 100);
  return color;
}

// The text repeated over the rectangle, which grows so that a turned tiling still covers it.
void TileText(const ZWatermark& mark, LT::I_LDC& dc, const LT::LRect& r, const LT::LSize& text, int32_t fontSize) {
  int64_t x0 = r.x, x1 = int64_t{r.x} + r.width - 1;
  int64_t y0 = r.y, y1 = int64_t{r.y} + r.height - 1;
  if (mark.rotate != 0) {
    const double a = mark.rotate * std::numbers::pi / 180.0;
    const double wide = std::sin(a) * r.width + std::cos(a) * r.height - r.width;
    const double high = std::cos(a) * r.width + std::sin(a) * r.height - r.height;
    if (wide > 0) {
      x0 -= static_cast<int64_t>(wide / 2);
      x1 += static_cast<int64_t>(wide / 2);
    }
    if (high > 0) {
      y0 -= static_cast<int64_t>(high / 2);
      y1 += static_cast<int64_t>(high / 2);
    }
  }
  // Steps of at least one unit: a text or font without size would never move on.
  const int64_t stepX = std::max<int64_t>(int64_t{text.width} + fontSize, 1);
  const int64_t stepY = std::max<int64_t>(int64_t{text.height} + fontSize, 1);
  for (int64_t y = y0; y < y1; y += stepY) {
    for (int64_t x = x0; x < x1; x += stepX) dc.DrawText(mark.text, static_cast<int32_t>(x), static_cast<int32_t>(y));
  }
}

void DrawTextWatermark(const ZWatermark& mark, LT::I_LDC& dc, const LT::LRect& r) {
  const LT::LFont font = WatermarkFont(mark, r);
  // An empty text, or a font without size, shows nothing.
  if (mark.text.empty() || font.size < 1) return;
  dc.SetFont(font);
  dc.SetTextColor(WatermarkColor(mark));
  const LT::LSize text = LT::MeasureText(mark.text, font);
  const LT::LPoint centre(r.x + (r.width + 1) / 2, r.y + (r.height + 1) / 2);
  if (mark.rotate != 0) dc.SetRotation(centre, mark.rotate);
  if (mark.multiply) {
    TileText(mark, dc, r, text, font.size);
  } else {
    dc.DrawText(mark.text, centre.x - text.width / 2, centre.y - text.height / 2);
  }
  if (mark.rotate != 0) dc.SetRotation(centre, -mark.rotate);
}

}  // namespace

void DrawWatermark(ZReportPage& page, LT::I_LDC& dc, const LT::LRect& content) {
  const ZWatermark& mark = page.root->watermark;
  if (mark.opacity < 1) return;
  if (mark.type == ZWatermark::kPicture) {
    DrawPictureWatermark(mark, page.layoutReport->watermark, dc, content);
  } else {
    DrawTextWatermark(mark, dc, content);
  }
}
