// Fonts, measuring and text drawing of the cairo context.
#include <algorithm>
#include <cmath>

#include "LT/draw/CairoColor.h"
#include "LT/draw/CairoFont.h"
#include "LT/draw/LCairoDC.h"
#include "LT/text/Utf8.h"

namespace LT {
namespace {

int32_t Round(double v) { return static_cast<int32_t>(std::trunc(v + 0.5)); }

// Effect copies: a light and a dark grey, half transparent.
void SetGrey(cairo_t* cr, double level) { cairo_set_source_rgba(cr, level, level, level, 0.5); }
constexpr double kLight = 0.99;
constexpr double kDark = 0.33;
constexpr double kEmboss = 1.1;

void ShowAt(cairo_t* cr, const char* utf8, double x, double y) {
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, utf8);
}

// Three copies up and left in one grey, three down and right in the other.
void ShowEmbossed(cairo_t* cr, const char* utf8, double x, double b, double upLeft, double downRight) {
  SetGrey(cr, upLeft);
  ShowAt(cr, utf8, x - kEmboss, b);
  ShowAt(cr, utf8, x - kEmboss, b - kEmboss);
  ShowAt(cr, utf8, x, b - kEmboss);
  SetGrey(cr, downRight);
  ShowAt(cr, utf8, x + kEmboss, b);
  ShowAt(cr, utf8, x + kEmboss, b + kEmboss);
  ShowAt(cr, utf8, x, b + kEmboss);
}

}  // namespace

void LCairoDC::ApplyFont(const LFont& font) {
  if (mCr && !font.family.empty()) SelectCairoFont(mCr, font);
}

LSize LCairoDC::MeasureUtf8(const char* utf8, const LFont* font) {
  mLastTextSize = LSize();
  if (!mCr || !utf8 || !*utf8) return mLastTextSize;
  ApplyFont(font ? *font : mFont);
  cairo_text_extents_t e;
  cairo_text_extents(mCr, utf8, &e);
  // A lone space has no ink; its advance is what a caller laying out words needs.
  const bool oneSpace = utf8[0] == ' ' && utf8[1] == '\0';
  mLastTextSize = LSize(oneSpace ? Round(e.x_advance) : Round(e.x_bearing + e.width), Round(e.height - e.y_bearing));
  return mLastTextSize;
}

LSize LCairoDC::MeasureText(const std::wstring& text, const LFont& font) {
  return MeasureUtf8(ToStrictUtf8(text).data(), &font);
}

LSize LCairoDC::MeasureText(const std::wstring& text) { return MeasureUtf8(ToStrictUtf8(text).data(), nullptr); }

void LCairoDC::GetFontMetrics(int32_t& lineHeight, int32_t& leading, const LFont* font) {
  lineHeight = leading = 0;
  if (!mCr) return;
  ApplyFont(font ? *font : mFont);
  cairo_font_extents_t e;
  cairo_font_extents(mCr, &e);
  lineHeight = Round(e.ascent + e.descent);
  leading = Round(e.height - lineHeight);
}

void LCairoDC::DrawText(const std::wstring& text, int32_t x, int32_t y) {
  if (!mCr) return;
  ApplyFont(mFont);
  const std::vector<char> utf8 = ToStrictUtf8(text);
  cairo_font_extents_t fe;
  cairo_font_extents(mCr, &fe);
  // (x, y) is the top of the line; cairo places text on its baseline.
  DrawTextCopies(utf8.data(), X(x), Y(y) - fe.descent + fe.height, mFont.size);
  if (mFont.strikeout) {
    const int32_t w = MeasureUtf8(utf8.data(), nullptr).width;
    DrawTextRule(x - 2, x + 1 + w, static_cast<int32_t>(y + fe.height * 0.5));
  }
  if (mFont.underline) {
    const int32_t w = MeasureUtf8(utf8.data(), nullptr).width;
    DrawTextRule(x, x - 1 + w, static_cast<int32_t>(y + fe.height));
  }
}

void LCairoDC::DrawTextCopies(const char* utf8, double x, double b, double size) {
  switch (mFont.effect) {
    case LFont::kRaised:
      ShowEmbossed(mCr, utf8, x, b, kLight, kDark);
      break;
    case LFont::kSunken:
      ShowEmbossed(mCr, utf8, x, b, kDark, kLight);
      break;
    case LFont::kOutline:
      cairo_set_line_width(mCr, 1);
      SetSourceOpaque(mCr, mTextColor);
      cairo_move_to(mCr, x, b);
      cairo_text_path(mCr, utf8);
      cairo_stroke(mCr);
      return;
    case LFont::kShadow: {
      const double d = size / 40 + 1;
      SetGrey(mCr, kDark);
      ShowAt(mCr, utf8, x + d, b + d);
      break;
    }
    default:
      SetSourceColor(mCr, mTextColor);
      ShowAt(mCr, utf8, x, b);
      return;
  }
  SetSourceOpaque(mCr, mTextColor);
  ShowAt(mCr, utf8, x, b);
}

// Strike-out and underline: a solid line in the text colour, as thick as the size allows.
void LCairoDC::DrawTextRule(int32_t x1, int32_t x2, int32_t y) {
  const LPen kept = mPen;
  mPen = LPen(mTextColor, std::max(mFont.size / 12, 1), LPen::kSolid);
  DrawLine(x1, y, x2, y);
  mPen = kept;
}

}  // namespace LT
