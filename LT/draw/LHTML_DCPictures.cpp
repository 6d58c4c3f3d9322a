// Pictures, offscreen shapes and embedded HTML of the HTML context.
#include <algorithm>

#include "LT/draw/HtmlEscape.h"
#include "LT/draw/HtmlStyle.h"
#include "LT/draw/LCairoDC.h"
#include "LT/draw/LHTML_DC.h"
#include "LT/draw/SvgImageText.h"
#include "LT/image/LBitmap.h"
#include "LT/image/PictureLimits.h"
#include "LT/io/Base64.h"
#include "LT/text/LString.h"
#include "LT/text/NumberText.h"

namespace LT {
namespace {

int32_t Place(int32_t v, double scale, int32_t origin) { return TruncToInt(v * scale + origin + 0.5); }

std::wstring Base64Of(const std::string& bytes) {
  return Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

}  // namespace

void LHTML_DC::DrawImage(const LBitmap& bitmap, int32_t x, int32_t y) {
  DrawImageWithAttrs(bitmap, x, y, GetEmptyString());
}

// Place, rotation and, at scale 1, the clip as offsets from the picture's own corner.
void LHTML_DC::ImageStyle(int32_t X, int32_t Y) {
  Position(X, Y);
  Rotation(X, Y);
  if (mScaleX != 1.0 || mScaleY != 1.0 || mClip.width <= 0 || mClip.height <= 0) return;
  mOutput += L"clip:rect(";
  AppendInt(mOutput, std::max<int64_t>(Y, mClip.y) - Y);
  mOutput += L"px,";
  AppendInt(mOutput, int64_t{mClip.x} + mClip.width - X);
  mOutput += L"px,";
  AppendInt(mOutput, int64_t{mClip.y} + mClip.height - Y);
  mOutput += L"px,";
  AppendInt(mOutput, std::max<int64_t>(X, mClip.x) - X);
  mOutput += L"px);";
}

// The picture's own SVG document, sized to the picture; false when it has none or a strict
// XML parse refuses it, so that the PNG form stands in rather than the export failing.
bool LHTML_DC::ImageAsSvg(const LBitmap& picture, int32_t X, int32_t Y, const std::wstring& attrs) {
  std::string printed;
  if (picture.GetSource().empty() ||
      !SizedSvgText(picture.GetSource(), picture.GetWidth(), picture.GetHeight(), mScaleX, mScaleY, printed)) {
    return false;
  }
  if (printed.size() > UINT32_MAX) return false;

  mOutput += L"<img style=\"";
  ImageStyle(X, Y);
  mOutput += L'"';
  if (!attrs.empty()) {
    mOutput += L' ';
    mOutput += attrs;
    mOutput += L' ';
  }
  mOutput += L" src=\"data:image/svg+xml;base64,";
  mOutput += Base64Of(printed);
  mOutput += L"\">\n";
  return true;
}

void LHTML_DC::DrawImageWithAttrs(const LBitmap& picture, int32_t x, int32_t y, const std::wstring& attrs) {
  if (!picture.GetSurface()) return;
  const int32_t X = Place(x, mScaleX, mOrigin.x), Y = Place(y, mScaleY, mOrigin.y);
  if (ImageAsSvg(picture, X, Y, attrs)) return;

  std::vector<uint8_t> png;
  picture.SaveToMemory(LBitmap::kFormatPNG, png);
  if (png.empty() || png.size() > UINT32_MAX) return;
  mOutput += L"<img style=\"";
  ImageStyle(X, Y);
  if (mScaleX != 1.0) AppendPixels(mOutput, L"width:", TruncToInt(picture.GetWidth() * mScaleX));
  if (mScaleY != 1.0) AppendPixels(mOutput, L"height:", TruncToInt(picture.GetHeight() * mScaleY));
  mOutput += L"\" ";
  if (!attrs.empty()) {
    mOutput += attrs;
    mOutput += L' ';
  }
  mOutput += L" src=\"data:image/png;base64,";
  mOutput += Base64Encode(png.data(), static_cast<uint32_t>(png.size()));
  mOutput += L"\">\n";
}

void LHTML_DC::Offscreen(int32_t x, int32_t y, int64_t w, int64_t h, bool withBrush,
                         const std::function<void(I_LDC&)>& draw) {
  // A shape spanning a whole page diagonally is a big picture; one beyond the decoding limit
  // is not made at all.
  if (w <= 0 || h <= 0 || !FitsPixelLimit(static_cast<uint64_t>(w), static_cast<uint64_t>(h), kMaxDecodedPixels)) {
    return;
  }
  LBitmap picture(static_cast<uint32_t>(w), static_cast<uint32_t>(h), true);
  {
    LCairoDC painter(picture);
    painter.SetPen(mPen);
    if (withBrush) painter.SetBrush(mBrush);
    draw(painter);
  }
  DrawImageWithAttrs(picture, x, y, GetEmptyString());
}

void LHTML_DC::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t l = std::min(x1, x2), t = std::min(y1, y2);
  const int64_t w = int64_t{std::max(x1, x2)} - l + mPen.width, h = int64_t{std::max(y1, y2)} - t + mPen.width;
  Offscreen(l, t, w, h, false, [&](I_LDC& dc) { dc.DrawLine(x1 - l, y1 - t, x2 - l, y2 - t); });
}

void LHTML_DC::DrawPolyline(const std::vector<LPoint>& points) {
  for (size_t i = 1; i < points.size(); ++i) DrawLine(points[i - 1], points[i]);
}

void LHTML_DC::DrawEllipse(int32_t x, int32_t y, int32_t w, int32_t h) {
  Offscreen(x, y, w, h, false, [&](I_LDC& dc) { dc.DrawEllipse(0, 0, w, h); });
}

void LHTML_DC::FillEllipse(int32_t x, int32_t y, int32_t w, int32_t h) {
  Offscreen(x, y, w, h, true, [&](I_LDC& dc) { dc.FillEllipse(0, 0, w, h); });
}

namespace {

// The polygon moved to its bounding box's corner, which it returns with the box's size.
LRect MoveToCorner(const std::vector<LPoint>& points, std::vector<LPoint>& moved) {
  int32_t l = points[0].x, t = points[0].y, r = l, b = t;
  for (const LPoint& p : points) {
    l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
  }
  moved.clear();
  for (const LPoint& p : points) moved.emplace_back(p.x - l, p.y - t);
  return LRect(l, t, static_cast<int32_t>(std::min<int64_t>(int64_t{r} - l, INT32_MAX)),
               static_cast<int32_t>(std::min<int64_t>(int64_t{b} - t, INT32_MAX)));
}

}  // namespace

void LHTML_DC::PolygonOffscreen(const std::vector<LPoint>& points, bool fill) {
  if (points.size() < 3) return;
  std::vector<LPoint> moved;
  const LRect box = MoveToCorner(points, moved);
  Offscreen(box.x, box.y, int64_t{box.width} + mPen.width, int64_t{box.height} + mPen.width, fill,
            [&](I_LDC& dc) { fill ? dc.FillPolygon(moved) : dc.DrawPolygon(moved); });
}

void LHTML_DC::DrawPolygon(const std::vector<LPoint>& points) { PolygonOffscreen(points, false); }

void LHTML_DC::FillPolygon(const std::vector<LPoint>& points) { PolygonOffscreen(points, true); }

// The embedded HTML often comes from data: the frame runs no scripts (it is sandboxed), and
// its links open in the page, not inside the small frame.
void LHTML_DC::DrawHTML(const std::wstring& html, const LRect& rect) {
  std::wstring document = L"<style>html {";
  AppendFontStyle(document, mFont);
  document += L"}\nbody {margin:0px;}\n</style>\n<base target=\"_top\">\n";
  document += html;

  const int32_t X = Place(rect.x, mScaleX, mOrigin.x), Y = Place(rect.y, mScaleY, mOrigin.y);
  mOutput += L"<iframe frameborder=\"0\" style=\"";
  Position(X, Y);
  Rotation(X, Y);
  mOutput += L"\" width=\"";
  AppendInt(mOutput, TruncToInt(rect.width * mScaleX));
  mOutput += L"px\" height=\"";
  AppendInt(mOutput, TruncToInt(rect.height * mScaleY));
  mOutput += L"px\"\n sandbox=\"allow-popups allow-popups-to-escape-sandbox allow-top-navigation-by-user-activation\"";
  mOutput += L" srcdoc=\"";
  mOutput += EscapeHtmlAttribute(document);
  mOutput += L"\"></iframe>\n";
}

}  // namespace LT
