// Labels on the cairo context: the layout of LT::DrawLabelText, with each line turned into
// glyphs once for measuring and drawing, and the clip left out where it would cut nothing.
#include <algorithm>
#include <cmath>

#include "LT/draw/CairoGlyphRun.h"
#include "LT/draw/FontMetrics.h"
#include "LT/draw/LCairoDC.h"
#include "LT/draw/LabelLayout.h"
#include "LT/draw/LabelText.h"
#include "LT/draw/TextLines.h"
#include "LT/draw/TextMeasure.h"

namespace LT {
namespace {

bool IsVectorTarget(cairo_surface_t* surface) {
  switch (cairo_surface_get_type(surface)) {
    case CAIRO_SURFACE_TYPE_PDF:
    case CAIRO_SURFACE_TYPE_PS:
    case CAIRO_SURFACE_TYPE_SVG:
    case CAIRO_SURFACE_TYPE_RECORDING:
      return true;
    default:
      return false;
  }
}

// How far ink must stay inside a clip, across and down in user units, for the clip to
// change nothing. Vector targets keep the geometry, so ink inside is enough. On pixels, glyph
// positions are rounded and edges shaded: two device pixels of room.
struct ClipRoom {
  double across = 0;
  double down = 0;
};

ClipRoom RoomInsideClip(cairo_t* cr) {
  if (IsVectorTarget(cairo_get_target(cr))) return {};
  constexpr double kPixels = 2;
  double ax = kPixels, ay = 0, bx = 0, by = kPixels;
  cairo_device_to_user_distance(cr, &ax, &ay);
  cairo_device_to_user_distance(cr, &bx, &by);
  return {std::fabs(ax) + std::fabs(bx), std::fabs(ay) + std::fabs(by)};
}

// The effects and rules draw outside the glyphs' own extents.
bool PaintsOnlyGlyphs(const LFont& font) {
  const bool plain = font.effect < LFont::kRaised || font.effect > LFont::kShadow;
  return plain && !font.underline && !font.strikeout;
}

}  // namespace

bool LCairoDC::InkInsideLabelClip(const std::vector<CairoGlyphRun>& runs, const std::vector<LPoint>& tops,
                                  const cairo_font_extents_t& font, const LRect& rect) const {
  if (!PaintsOnlyGlyphs(mFont)) return false;
  const ClipRoom room = RoomInsideClip(mCr);
  const double left = X(rect.x) + room.across, right = X(rect.x) + rect.width + 1.0 - room.across;
  const double top = Y(rect.y) + room.down, bottom = Y(rect.y) + rect.height - room.down;
  for (size_t i = 0; i < tops.size(); ++i) {
    const cairo_text_extents_t& e = runs[i].Extents();
    if (e.width <= 0 || e.height <= 0) continue;  // no ink
    const double x0 = X(tops[i].x) + e.x_bearing;
    const double y0 = Y(tops[i].y) - font.descent + font.height + e.y_bearing;
    if (x0 < left || y0 < top || x0 + e.width > right || y0 + e.height > bottom) return false;
  }
  return true;
}

void LCairoDC::LabelFontMetrics(int32_t& lineHeight, int32_t& leading) {
  if (mMetricsLineHeight < 0 || !(mMetricsFont == mFont)) {
    LT::GetFontMetrics(mFont, mMetricsLineHeight, mMetricsLeading);
    mMetricsFont = mFont;
  }
  lineHeight = mMetricsLineHeight;
  leading = mMetricsLeading;
}

void LCairoDC::SetLabelRuns(const std::wstring& text) {
  FindLines(text, mLabel.lines);
  const size_t lines = mLabel.lines.size();
  if (mLabel.runs.size() < lines) mLabel.runs.resize(lines);
  mLabel.widths.clear();
  for (size_t i = 0; i < lines; ++i) {
    mLabel.runs[i].Set(mCr, text.data() + mLabel.lines[i].start, mLabel.lines[i].length);
    mLabel.widths.push_back(SizeOf(mLabel.runs[i]).width);
  }
}

bool LCairoDC::DrawLabel(const std::wstring& text, const LRect& rect, int32_t flags, float spacing) {
  if (!mCr) return DrawLabelText(*this, text, rect, static_cast<uint32_t>(flags), spacing);
  if (text.empty()) return true;
  ApplyFont(mFont);
  int32_t lineHeight = 0, leading = 0;
  LabelFontMetrics(lineHeight, leading);
  SetLabelRuns(text);
  const std::vector<int32_t>& widths = mLabel.widths;
  const size_t lines = widths.size();
  const double factor = spacing;
  const int32_t blockHeight = BlockHeight(lineHeight, lines, factor) + UnderlineAllowance(mFont);
  const int32_t widest = *std::max_element(widths.begin(), widths.end());

  // Lines are drawn while their top is inside the box.
  const int32_t step = static_cast<int32_t>(lineHeight * factor);
  const uint32_t align = static_cast<uint32_t>(flags);
  std::vector<LPoint>& tops = mLabel.tops;
  tops.clear();
  int32_t offset = LabelVerticalStart(align, rect.height, blockHeight);
  for (size_t i = 0; i < lines && offset <= rect.height; ++i) {
    tops.emplace_back(rect.x + LabelHorizontalOffset(align, rect.width, widths[i]), rect.y + offset);
    offset += step;
  }
  cairo_font_extents_t fe;
  cairo_font_extents(mCr, &fe);
  const bool clip = !InkInsideLabelClip(mLabel.runs, tops, fe, rect);
  if (clip) Clip(rect.x, rect.y, rect.width + 1, rect.height);
  for (size_t i = 0; i < tops.size(); ++i) DrawRun(mLabel.runs[i], tops[i].x, tops[i].y, fe);
  if (clip) Unclip();
  return widest <= rect.width && blockHeight <= rect.height;
}

}  // namespace LT
