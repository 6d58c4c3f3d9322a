#include "engine/Watermark.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

#include "LT/draw/TextMeasure.h"
#include "engine/Report.h"
#include "engine/ReportPage.h"
#include "platform/shared/Angles.h"
#include "platform/shared/Saturating.h"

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

// A rectangle in page units worked out in doubles: a tiling's reach can pass int32.
struct Area {
  double x0, y0, x1, y1;
};

// The part of the page the context shows, in page units: its paper at its scale, less its
// origin. None where the context does not tell its paper.
std::optional<Area> VisibleArea(const LT::I_LDC& dc) {
  const LT::LSize paper = dc.GetPaperSize();
  double sx = 0, sy = 0;
  dc.GetScale(&sx, &sy);
  if (paper.width <= 0 || paper.height <= 0 || !(sx > 0) || !(sy > 0)) return std::nullopt;
  const LT::LPoint& origin = dc.GetOrigin();
  const double x = origin.x, y = origin.y;
  return Area{-x, -y, paper.width / sx - x, paper.height / sy - y};
}

// The box round what the turned tiling puts on the area: the area's corners turned back
// about the centre, either way round, since contexts need not agree on the direction.
Area Unturned(const Area& a, const LT::LPoint& centre, double degrees) {
  const double r = degrees * fbl::kRadiansPerDegree;
  const double c = std::cos(r), s = std::sin(r);
  Area box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const double sign : {1.0, -1.0}) {
    for (const double x : {a.x0, a.x1}) {
      for (const double y : {a.y0, a.y1}) {
        const double dx = x - centre.x, dy = y - centre.y;
        const double tx = centre.x + c * dx - sign * s * dy, ty = centre.y + sign * s * dx + c * dy;
        box = {std::min(box.x0, tx), std::min(box.y0, ty), std::max(box.x1, tx), std::max(box.y1, ty)};
      }
    }
  }
  return box;
}

// Steps from the tiling's start to the first and last copies that can reach [lo, hi] with a
// copy spanning `size` from its position, within the steps the tiling has.
std::pair<int64_t, int64_t> StepsWithin(int64_t start, int64_t step, int64_t steps, double lo, double hi, double size) {
  const double first = std::floor((lo - size - static_cast<double>(start)) / static_cast<double>(step));
  const double last = std::ceil((hi - static_cast<double>(start)) / static_cast<double>(step));
  const double maxStep = static_cast<double>(steps - 1);
  return {static_cast<int64_t>(std::clamp(first, 0.0, maxStep + 1)), static_cast<int64_t>(std::clamp(last, -1.0, maxStep))};
}

// Copies beyond this on one page are not drawn: a step of a few units over a page of many
// million would take for ever and show nothing anyone could read.
constexpr int64_t kMaxWatermarkCopies = 200000;

// The text repeated over the rectangle, which grows so that a turned tiling still covers it.
// Only the copies that can touch the part of the page the context shows are drawn.
void TileText(const ZWatermark& mark, LT::I_LDC& dc, const LT::LRect& r, const LT::LSize& text, int32_t fontSize,
              const LT::LPoint& centre, ZReport& report) {
  int64_t x0 = r.x, x1 = int64_t{r.x} + r.width - 1;
  int64_t y0 = r.y, y1 = int64_t{r.y} + r.height - 1;
  if (mark.rotate != 0) {
    const double a = mark.rotate * fbl::kRadiansPerDegree;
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
  if (x1 <= x0 || y1 <= y0) return;
  // Steps of at least one unit: a text or font without size would never move on.
  const int64_t stepX = std::max<int64_t>(int64_t{text.width} + fontSize, 1);
  const int64_t stepY = std::max<int64_t>(int64_t{text.height} + fontSize, 1);
  const int64_t columns = (x1 - x0 + stepX - 1) / stepX, rows = (y1 - y0 + stepY - 1) / stepY;
  std::pair<int64_t, int64_t> across{0, columns - 1}, down{0, rows - 1};
  if (const std::optional<Area> seen = VisibleArea(dc)) {
    const Area a = mark.rotate != 0 ? Unturned(*seen, centre, mark.rotate) : *seen;
    // The ink of a copy can pass its measured box by about a font size.
    const double pad = fontSize;
    across = StepsWithin(x0, stepX, columns, a.x0 - pad, a.x1 + pad, text.width);
    down = StepsWithin(y0, stepY, rows, a.y0 - pad, a.y1 + pad, text.height);
  }
  if (across.second < across.first || down.second < down.first) return;
  const int64_t copies = (across.second - across.first + 1) * (down.second - down.first + 1);
  if (copies > kMaxWatermarkCopies) {
    report.LogError(L"The watermark text would be drawn " + std::to_wstring(copies) + L" times on a page; only " +
                    std::to_wstring(kMaxWatermarkCopies) + L" copies are drawn");
  }
  int64_t drawn = 0;
  for (int64_t row = down.first; row <= down.second && drawn < kMaxWatermarkCopies; ++row) {
    const int64_t y = y0 + row * stepY;
    for (int64_t column = across.first; column <= across.second && drawn < kMaxWatermarkCopies; ++column, ++drawn) {
      dc.DrawText(mark.text, static_cast<int32_t>(x0 + column * stepX), static_cast<int32_t>(y));
    }
  }
}

void DrawTextWatermark(const ZWatermark& mark, LT::I_LDC& dc, const LT::LRect& r, ZReport& report) {
  const LT::LFont font = WatermarkFont(mark, r);
  // An empty text, or a font without size, shows nothing.
  if (mark.text.empty() || font.size < 1) return;
  dc.SetFont(font);
  dc.SetTextColor(WatermarkColor(mark));
  const LT::LSize text = LT::MeasureText(mark.text, font);
  const LT::LPoint centre(fbl::SaturatingAdd(r.x, (int64_t{r.width} + 1) / 2),
                         fbl::SaturatingAdd(r.y, (int64_t{r.height} + 1) / 2));
  if (mark.rotate != 0) dc.SetRotation(centre, mark.rotate);
  if (mark.multiply) {
    TileText(mark, dc, r, text, font.size, centre, report);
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
    DrawTextWatermark(mark, dc, content, *page.root);
  }
}
