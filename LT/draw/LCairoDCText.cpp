// Fonts, measuring and text drawing of the cairo context.
#include <algorithm>
#include <cmath>

#include "LT/draw/CairoColor.h"
#include "LT/draw/CairoFont.h"
#include "LT/draw/CairoGlyphRun.h"
#include "LT/draw/LCairoDC.h"

namespace LT {
namespace {

// Halves go up, 2.5 to 3. The cut is towards zero, so -1.6 gives -1.
int32_t Round(double v) { return static_cast<int32_t>(std::trunc(v + 0.5)); }

// Effect copies: a light and a dark grey, half transparent.
void SetGrey(cairo_t* cr, double level) { cairo_set_source_rgba(cr, level, level, level, 0.5); }
constexpr double kLight = 0.99;
constexpr double kDark = 0.33;
// A fixed distance in user units; unlike that of the shadow, it does not grow with the font size.
constexpr double kEmboss = 1.1;

// Three copies up and left in one grey, three down and right in the other.
void ShowEmbossed(cairo_t* cr, CairoGlyphRun& run, double x, double b, double upLeft, double downRight) {
  SetGrey(cr, upLeft);
  run.Show(cr, x - kEmboss, b);
  run.Show(cr, x - kEmboss, b - kEmboss);
  run.Show(cr, x, b - kEmboss);
  SetGrey(cr, downRight);
  run.Show(cr, x + kEmboss, b);
  run.Show(cr, x + kEmboss, b + kEmboss);
  run.Show(cr, x, b + kEmboss);
}

}  // namespace

bool LCairoDC::FontIsApplied(const LFont& font) const {
  // The face may have been changed on the context since, for example by a cairo_restore. The
  // reference held in mApplied keeps its address from being reused, so comparing pointers is
  // enough.
  if (!mApplied.face || cairo_get_font_face(mCr) != mApplied.face) return false;
  // Effect, underline and strike-out are left out: they are drawn by this class and need no other
  // face.
  if (font.size != mApplied.size || font.bold != mApplied.bold || font.italic != mApplied.italic ||
      font.family != mApplied.family) {
    return false;
  }
  // The size depends on the transformation too, which may have changed since.
  const double size = UsableSize(font.size);
  cairo_matrix_t m;
  cairo_get_font_matrix(mCr, &m);
  // Only a plain scale by the expected size counts; any other font matrix was set elsewhere and
  // makes ApplyFont select again.
  return m.xx == size && m.yy == size && m.xy == 0 && m.yx == 0 && m.x0 == 0 && m.y0 == 0;
}

// Reuses the size worked out by ApplyFont while the font size and the scaling part of the
// transformation are unchanged.
double LCairoDC::UsableSize(int32_t size) const {
  cairo_matrix_t ctm;
  cairo_get_matrix(mCr, &ctm);
  const bool same = ctm.xx == mApplied.ctm.xx && ctm.yx == mApplied.ctm.yx && ctm.xy == mApplied.ctm.xy &&
                    ctm.yy == mApplied.ctm.yy;  // a translation leaves the size as it is
  if (same && size == mApplied.size) return mApplied.usableSize;
  return UsableFontSize(mCr, size);
}

// A null face makes FontIsApplied fail, so the next ApplyFont selects the font anew.
void LCairoDC::ForgetAppliedFont() {
  if (mApplied.face) cairo_font_face_destroy(mApplied.face);
  mApplied.face = nullptr;
}

void LCairoDC::ApplyFont(const LFont& font) {
  // A font without a family leaves the context's current font in place.
  if (!mCr || font.family.empty() || FontIsApplied(font)) return;
  SelectCairoFont(mCr, font);
  // The context holds its own reference to the new face, so dropping the old one first cannot free
  // it even when both are the same.
  ForgetAppliedFont();
  mApplied.face = cairo_font_face_reference(cairo_get_font_face(mCr));
  mApplied.family = font.family;
  mApplied.size = font.size;
  mApplied.bold = font.bold;
  mApplied.italic = font.italic;
  cairo_get_matrix(mCr, &mApplied.ctm);
  mApplied.usableSize = UsableFontSize(mCr, font.size);
}

LSize LCairoDC::MeasureUtf8(const char* utf8, const LFont* font) {
  // Cleared first, so that a call that measures nothing leaves a zero size behind.
  mLastTextSize = LSize();
  if (!mCr || !utf8 || !*utf8) return mLastTextSize;
  ApplyFont(font ? *font : mFont);
  cairo_text_extents_t e;
  cairo_text_extents(mCr, utf8, &e);
  // A lone space has no ink; its advance is what a caller laying out words needs.
  const bool oneSpace = utf8[0] == ' ' && utf8[1] == '\0';
  // The width runs from the origin to the right edge of the ink: a bearing of 1 and an ink width
  // of 20 give 21. SizeOf uses the same formula; keep the two in step.
  mLastTextSize = LSize(oneSpace ? Round(e.x_advance) : Round(e.x_bearing + e.width), Round(e.height - e.y_bearing));
  return mLastTextSize;
}

// Also records the result in mLastTextSize, so drawing underlined or struck-out text changes that
// too.
LSize LCairoDC::SizeOf(const CairoGlyphRun& run) {
  const cairo_text_extents_t& e = run.Extents();
  mLastTextSize =
      LSize(run.IsOneSpace() ? Round(e.x_advance) : Round(e.x_bearing + e.width), Round(e.height - e.y_bearing));
  return mLastTextSize;
}

LSize LCairoDC::MeasureText(const std::wstring& text, const LFont& font) {
  mLastTextSize = LSize();
  if (!mCr || text.empty()) return mLastTextSize;
  ApplyFont(font);
  return SizeOf(CairoGlyphRun(mCr, text));
}

LSize LCairoDC::MeasureText(const std::wstring& text) { return MeasureText(text, mFont); }

void LCairoDC::GetFontMetrics(int32_t& lineHeight, int32_t& leading, const LFont* font) {
  lineHeight = leading = 0;
  if (!mCr) return;
  ApplyFont(font ? *font : mFont);
  cairo_font_extents_t e;
  cairo_font_extents(mCr, &e);
  lineHeight = Round(e.ascent + e.descent);
  // Taken from the rounded line height, so the two add up to the rounded total: 13.7 and a height
  // of 15.2 give 14 and 1, together 15.
  leading = Round(e.height - lineHeight);
}

void LCairoDC::DrawText(const std::wstring& text, int32_t x, int32_t y) {
  if (!mCr) return;
  // The font must be in place before the run is built and the extents are read, as both depend on
  // it.
  ApplyFont(mFont);
  CairoGlyphRun run(mCr, text);
  cairo_font_extents_t fe;
  cairo_font_extents(mCr, &fe);
  DrawRun(run, x, y, fe);
}

// The baseline is the top plus height minus descent: 14 and 3 put it 11 below y. The rules get x
// and y unconverted, because DrawLine applies X and Y itself.
void LCairoDC::DrawRun(CairoGlyphRun& run, int32_t x, int32_t y, const cairo_font_extents_t& fe) {
  // (x, y) is the top of the line; cairo places text on its baseline.
  DrawTextCopies(run, X(x), Y(y) - fe.descent + fe.height, mFont.size);
  if (mFont.strikeout) {
    const int32_t w = SizeOf(run).width;
    DrawTextRule(x - 2, x + 1 + w, static_cast<int32_t>(y + fe.height * 0.5));
  }
  if (mFont.underline) {
    const int32_t w = SizeOf(run).width;
    DrawTextRule(x, x - 1 + w, static_cast<int32_t>(y + fe.height));
  }
}

// Raised, sunken and shadow leave the switch to put the text itself over their grey copies;
// outline and plain text return early.
void LCairoDC::DrawTextCopies(CairoGlyphRun& run, double x, double b, double size) {
  switch (mFont.effect) {
    case LFont::kRaised:
      ShowEmbossed(mCr, run, x, b, kLight, kDark);
      break;
    case LFont::kSunken:
      ShowEmbossed(mCr, run, x, b, kDark, kLight);
      break;
    case LFont::kOutline:
      cairo_set_line_width(mCr, 1);
      SetSourceOpaque(mCr, mTextColor);
      run.AddPath(mCr, x, b);
      cairo_stroke(mCr);
      return;
    case LFont::kShadow: {
      // Size 40 gives an offset of 2, size 12 gives 1.3.
      const double d = size / 40 + 1;
      SetGrey(mCr, kDark);
      run.Show(mCr, x + d, b + d);
      break;
    }
    default:
      SetTextSource();
      run.Show(mCr, x, b);
      return;
  }
  SetSourceOpaque(mCr, mTextColor);
  run.Show(mCr, x, b);
}

void LCairoDC::SetTextSource() {
  // Setting any other colour gives the context a new pattern, so an unchanged pointer shows that
  // the source is still ours. The reference held keeps the address from being reused.
  if (mTextSource && cairo_get_source(mCr) == mTextSource && mTextSourceColor == mTextColor) return;
  SetSourceColor(mCr, mTextColor);
  ForgetTextSource();
  mTextSource = cairo_pattern_reference(cairo_get_source(mCr));
  mTextSourceColor = mTextColor;
}

void LCairoDC::ForgetTextSource() {
  if (mTextSource) cairo_pattern_destroy(mTextSource);
  mTextSource = nullptr;
}

// Strike-out and underline: a solid line in the text colour, as thick as the size allows.
void LCairoDC::DrawTextRule(int32_t x1, int32_t x2, int32_t y) {
  // DrawLine takes its pen from mPen, so the caller's pen is swapped out and put back.
  const LPen kept = mPen;
  // Size 24 gives a thickness of 2; below 12 the division gives 0 and the minimum of 1 applies.
  mPen = LPen(mTextColor, std::max(mFont.size / 12, 1), LPen::kSolid);
  DrawLine(x1, y, x2, y);
  mPen = kept;
}

}  // namespace LT
