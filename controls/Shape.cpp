/*
 * Renders the SVG text into a bitmap with cairo and draws that bitmap on the context. RasterFactor
 * sets the bitmap's size, stroke and dashes shrink by the same factor, and the context is scaled
 * by its inverse, so the shape keeps the control's size.
 */
#include "controls/Shape.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "LT/draw/I_LDC.h"
#include "LT/draw/LPen.h"
#include "LT/image/LBitmap.h"
#include "LT/image/PictureLimits.h"
#include "LT/props/PropertyKeys.h"
#include "LT/text/Utf8.h"
#include "controls/ControlFrame.h"
#include "controls/HtmlLink.h"
#include "include/zreport/SvgRenderer.h"

namespace {

LSVG::LRGBA ToRGBA(const LT::LColor& color) {
  return LSVG::LRGBA(color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.Alpha());
}

// The share of the control's size the raster gets: all of it, unless the picture would be
// larger than a picture may be; then it is drawn smaller and scaled up by the context.
double RasterFactor(int32_t width, int32_t height) {
  // Multiplied as double because the product of two int32_t sides can overflow. Both sides must be
  // above 0, which Draw checks before calling.
  const double pixels = static_cast<double>(width) * height;
  double factor = std::min(1.0, static_cast<double>(LT::kMaxSvgRasterPixels) / pixels);
  // The ratio is one of areas, so each side gets its root: a quarter of the pixels means half of
  // each side.
  factor = std::sqrt(factor);
  factor = std::min({factor, static_cast<double>(LT::kMaxSurfaceSide) / width,
                     static_cast<double>(LT::kMaxSurfaceSide) / height});
  return factor;
}

}  // namespace

std::wstring ZControl_Shape::Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) {
  const LT::LRect r = ClampRect(rect);
  if (r.width <= 0 || r.height <= 0) return {};
  const double factor = RasterFactor(r.width, r.height);
  // Rounded down to stay within the limits, but at least 1: a height of 1 at factor 0.5 would
  // otherwise become 0.
  const auto width = static_cast<uint32_t>(std::max(1.0, std::floor(r.width * factor)));
  const auto height = static_cast<uint32_t>(std::max(1.0, std::floor(r.height * factor)));
  LT::LBitmap picture(width, height, true);
  if (!picture.GetSurface()) return {};

  {
    LSVG::LSVG_Renderer renderer(picture.GetSurface(), width, height);
    renderer.attrs.fill = ToRGBA(get_BackColor(nullptr));
    renderer.attrs.stroke = ToRGBA(get_BorderColor());
    renderer.attrs.flags = get_Transparent(nullptr) ? LSVG::LRenderAttrs::kNoFill : 0;
    const double stroke = BorderSwitchedOff(*this) ? 0.0 : FrameThickness(*this) * factor;
    renderer.attrs.strokeWidth = stroke;
    const std::span<const double> pattern = LT::DashLengths(get_BorderStyle());
    std::vector<double> dashes(pattern.begin(), pattern.end());
    // Dash lengths count in stroke widths: a dash of 3 at stroke 2 becomes 6 pixels.
    for (double& dash : dashes) dash *= stroke;
    renderer.SetDash(dashes.data(), static_cast<int>(dashes.size()), 0.0);

    const std::wstring& value = GetProperty(LT::key::value).GetString();
    // UTF-8, so texts and names beyond ASCII reach the renderer whole.
    std::vector<char> text = LT::ToUtf8(value.empty() ? std::wstring(kDefaultShape) : value);
    renderer.Render(text.data());
  }
  // Finishes cairo's pending drawing before the bitmap's pixels are used.
  cairo_surface_flush(picture.GetSurface());

  const StLinkAnchor anchor(*this, p, AsHtmlContext(dc));
  if (factor == 1.0) {
    dc.DrawImage(picture, r.x, r.y);
    return {};
  }
  // At factor 0.5 the context doubles, so an x of 100 is passed as 50; the second SetScale undoes
  // the first.
  dc.SetScale(1.0 / factor, 1.0 / factor);
  dc.DrawImage(picture, static_cast<int32_t>(r.x * factor), static_cast<int32_t>(r.y * factor));
  dc.SetScale(factor, factor);
  return {};
}
