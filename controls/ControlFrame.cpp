/*
 * Turns a control's border, margin, colour and font properties into clamped geometry and paints it
 * through a drawing context. Both drawing entry points clamp the rectangle, work out the area
 * inside the frame and pass the two to one shared routine; text then goes into that inner area
 * less the margins, over the finished background. HTML contexts take a branch of their own, with a
 * link anchor held around the drawing call. Problems with a text are returned as words, not
 * logged.
 */
#include "controls/ControlFrame.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <optional>

#include "LT/draw/MissingGlyphs.h"
#include "LT/props/PropertyKeys.h"
#include "controls/HtmlLink.h"

namespace {

bool Framed(int32_t border, EFrameSide side) { return (border & side) != 0; }

// The reader sees a box where the character should be.
std::wstring NoGlyphProblem(char32_t c) {
  // Sixteen characters are enough: "U+", at most eight hex digits and the terminator make eleven.
  // Short codes are padded to four digits, so 0x41 reads U+0041.
  wchar_t code[16];
  std::swprintf(code, std::size(code), L"U+%04X", static_cast<unsigned>(c));
  return L"no installed font has a glyph for " + std::wstring(code) + L", drawn as a box";
}

// A brush is made only for a background that is painted: each brush makes a cairo pattern.
const LT::LBrush& BackgroundBrush(ZControl& control, ZControlInstance* p, std::optional<LT::LBrush>& made) {
  // A transparent control leaves `made` empty. Otherwise the returned reference points into
  // `made`, so the caller has to keep that optional alive while it uses the brush.
  if (control.get_Transparent(p)) return LT::GetEmptyBrush();
  return made.emplace(control.get_BackColor(p));
}

// The horizontal bands run only between the vertical ones, so no corner is filled twice. With a
// 100 by 40 rectangle at (0, 0), b = 2 and all sides framed, the verticals sit at x 0 and 98 and
// the horizontals start at x 2 with width 96.
void FillFrameBands(LT::I_LDC& dc, const LT::LRect& r, int32_t border, int32_t b) {
  const bool left = Framed(border, kFrameLeft), right = Framed(border, kFrameRight);
  if (left) dc.FillRect(r.x, r.y, b, r.height);
  if (right) dc.FillRect(r.x + r.width - b, r.y, b, r.height);
  const int32_t x0 = r.x + (left ? b : 0);
  const int32_t width = r.width - (left ? b : 0) - (right ? b : 0);
  if (Framed(border, kFrameTop)) dc.FillRect(x0, r.y, width, b);
  if (Framed(border, kFrameBottom)) dc.FillRect(x0, r.y + r.height - b, width, b);
}

// The far lines are placed b before the edge. With x = 0, w = 100, b = 2 and both verticals, the
// right line is at x 98, the top runs from 0 to 96 and the bottom from 2 to 96.
void DrawFrameLines(LT::I_LDC& dc, const LT::LRect& r, int32_t border, int32_t b) {
  const bool left = Framed(border, kFrameLeft), right = Framed(border, kFrameRight);
  const int32_t x = r.x, y = r.y, w = r.width, h = r.height;
  if (left) dc.DrawLine(x, y, x, y + h - b);
  if (right) dc.DrawLine(x + w - b, y, x + w - b, y + h - b);
  // The horizontal lines stop short of the vertical ones they meet.
  const int32_t topEnd = left && right ? x + w - 2 * b : (left || right) ? x + w - b : x + w;
  const int32_t bottomStart = left ? x + b : x;
  const int32_t bottomEnd = left && right ? x + w - 2 * b : x + w - b;
  if (Framed(border, kFrameTop)) dc.DrawLine(x, y, topEnd, y);
  if (Framed(border, kFrameBottom)) dc.DrawLine(bottomStart, y + h - b, bottomEnd, y + h - b);
}

}  // namespace

// The argument is 64 bits wide so that a sum can be limited before it is narrowed. Seven values at
// the limit of 2^28 still add up to less than the int32 maximum.
int32_t ClampExtent(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, -kMaxDrawingExtent, kMaxDrawingExtent));
}

// Only magnitudes are limited: a negative width or height stays negative.
LT::LRect ClampRect(const LT::LRect& rect) {
  return LT::LRect(ClampExtent(rect.x), ClampExtent(rect.y), ClampExtent(rect.width), ClampExtent(rect.height));
}

// The sum is made in 64 bits, since adding 1 to the largest int32 would overflow. A "border_size"
// of 0 still gives a thickness of 1.
int32_t FrameThickness(ZControl& control) { return ClampExtent(int64_t{control.get_BorderSize()} + 1); }

// Left and top sides move the origin as well as shrinking the size; right and bottom only shrink
// it. With b = 2 and border 3 (left and top), (0, 0, 100, 40) becomes (2, 2, 98, 38).
LT::LRect InsetByFrame(ZControl& control, const LT::LRect& rect) {
  LT::LRect r = ClampRect(rect);
  const int32_t border = control.get_Border();
  const int32_t b = FrameThickness(control);
  if (Framed(border, kFrameLeft)) r.x += b, r.width -= b;
  if (Framed(border, kFrameRight)) r.width -= b;
  if (Framed(border, kFrameTop)) r.y += b, r.height -= b;
  if (Framed(border, kFrameBottom)) r.height -= b;
  return r;
}

// Clamps again because an inset rectangle can lie beyond the limit; each sum here then has at most
// three terms within it.
LT::LRect InsetByMargins(ZControl& control, const LT::LRect& rect) {
  const LT::LRect r = ClampRect(rect);
  const int32_t left = ClampExtent(control.get_Left()), top = ClampExtent(control.get_Top());
  const int32_t right = ClampExtent(control.get_Right()), bottom = ClampExtent(control.get_Bottom());
  return LT::LRect(r.x + left, r.y + top, r.width - left - right, r.height - top - bottom);
}

// Can be negative when margins and frame exceed the width. Width 200, margins of 5 and 5,
// "border_size" 0 and both sides framed give 200 - 10 - 2 = 188.
int64_t InnerWidth(ZControl& control) {
  int64_t width = int64_t{control.get_Size().width} - control.get_Left() - control.get_Right();
  const int64_t frame = int64_t{control.get_BorderSize()} + 1;
  if (Framed(control.get_Border(), kFrameLeft)) width -= frame;
  if (Framed(control.get_Border(), kFrameRight)) width -= frame;
  return width;
}

int64_t FrameHeight(ZControl& control) {
  const int64_t frame = int64_t{control.get_BorderSize()} + 1;
  return (Framed(control.get_Border(), kFrameTop) ? frame : 0) + (Framed(control.get_Border(), kFrameBottom) ? frame : 0);
}

// An absent property counts as not switched off. The drawing functions here do not ask this, so a
// caller that honours the property must test it first.
bool BorderSwitchedOff(const ZControl& control) {
  const LT::LSceneProperty* found = control.FindProperty(LT::key::draw_border);
  return found && !found->GetBool();
}

namespace {

// DrawControlFrame with the rectangle clamped and inside the frame, which a text inside works
// out anyway.
void DrawFrameAround(ZControl& control, LT::I_LDC& dc, const LT::LRect& r, const LT::LRect& framed,
                     ZControlInstance* p) {
  const int32_t border = control.get_Border();
  const int32_t style = control.get_BorderStyle();
  const int32_t b = FrameThickness(control);

  std::optional<LT::LBrush> made;
  dc.SetBrush(BackgroundBrush(control, p, made));
  // Lines of other styles can have gaps, and the background has to show through them, so it covers
  // the whole rectangle there.
  const LT::LRect& background = style == LT::LPen::kSolid ? framed : r;
  if (LT::LHTML_DC* html = AsHtmlContext(dc)) {
    // A named local, so that it lives until the fill below is done; a temporary would be gone
    // before it.
    const StLinkAnchor anchor(control, p, html);
    html->FillRectWithAttrs(background.x, background.y, background.width, background.height, std::wstring());
  } else {
    dc.FillRect(background);
  }

  // Bits other than the four sides are ignored. The background is already painted at this point,
  // framed or not.
  if ((border & (kFrameLeft | kFrameTop | kFrameRight | kFrameBottom)) == 0) return;
  if (style == LT::LPen::kSolid) {
    // Replaces the background brush, so this must follow the background fill.
    dc.SetBrush(LT::LBrush(control.get_BorderColor()));
    FillFrameBands(dc, r, border, b);
  } else {
    dc.SetPen(LT::LPen(control.get_BorderColor(), b, style));
    DrawFrameLines(dc, r, border, b);
  }
}

}  // namespace

void DrawControlFrame(ZControl& control, LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) {
  const LT::LRect r = ClampRect(rect);
  DrawFrameAround(control, dc, r, InsetByFrame(control, r), p);
}

std::wstring DrawControlText(ZControl& control, LT::I_LDC& dc, const LT::LRect& rect, const std::wstring& text,
                             ZControlInstance* p) {
  const LT::LRect r = ClampRect(rect);
  const LT::LRect framed = InsetByFrame(control, r);
  // Must come before the text, which the background would otherwise cover.
  DrawFrameAround(control, dc, r, framed, p);
  const LT::LRect textRect = InsetByMargins(control, framed);
  dc.SetTextColor(control.get_ForeColor(p));
  LT::LFont made;
  dc.SetFont(control.FontOf(p, made));
  const float spacing = static_cast<float>(control.get_LinesInterval());
  if (LT::LHTML_DC* html = AsHtmlContext(dc)) {
    // The browser lays the text out: nothing to report.
    const StLinkAnchor anchor(control, p, html);
    html->DrawLabelWithAttrs(text, textRect, static_cast<uint32_t>(control.get_Alignment()), spacing,
                             control.get_HtmlAttributes());
    return {};
  }
  // Must exist before the label is drawn, because it is asked afterwards which glyph was missing.
  const LT::MissingGlyphWatch missing;
  const bool fits = dc.DrawLabel(text, textRect, control.get_Alignment(), spacing);
  // Several problems are joined with "; ", as in "text too big; no installed font has a glyph for
  // U+4E2D, drawn as a box". An empty result means none was found.
  std::wstring problem = fits ? std::wstring() : L"text too big";
  const auto add = [&problem](const std::wstring& more) {
    if (!problem.empty()) problem += L"; ";
    problem += more;
  };
  if (missing.First() != 0) add(NoGlyphProblem(missing.First()));
  // cairo takes texts up to their first 0 character.
  if (text.find(L'\0') != std::wstring::npos) add(L"a 0 character ends the text drawn, what follows it is left out");
  return problem;
}
