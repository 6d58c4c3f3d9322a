/*
 * Draws onto small in-memory cairo surfaces and checks the result by reading single pixels back or
 * by scanning the surface for the bounds of its ink. Text tests mostly compare bounds and measured
 * sizes with each other, so they do not depend on exact glyph shapes. A cairo context that meets
 * an error stays in it and draws nothing more, so several tests provoke such input and then look
 * at the status or at a fill made afterwards. The last tests cover bitmap targets, PNG output and
 * contexts without any cairo objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "LT/draw/LCairoDC.h"
#include "LT/image/LBitmap.h"

namespace {

using LT::LCairoDC;

const LT::LPen kRedPen(LT::GetRedColor(), 1, 0);
const LT::LBrush kBlueBrush(LT::LColor(0, 0, 0xFF));

// Pixel as 0xAARRGGBB (premultiplied).
uint32_t Pixel(cairo_surface_t* s, int x, int y) {
  // The flush finishes pending drawing before the bytes are read directly. Rows are a stride
  // apart, counted in bytes, so the row is found before the cast to 32-bit pixels. Nothing checks
  // x and y: they must lie on the surface.
  cairo_surface_flush(s);
  const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[x];
}
uint32_t Pixel(const LCairoDC& dc, int x, int y) { return Pixel(dc.GetSurface(), x, y); }
// Only alpha counts, as a new surface is transparent: black ink is found too, and so is a faint
// antialiased edge.
bool Painted(const LCairoDC& dc, int x, int y) { return (Pixel(dc, x, y) >> 24) != 0; }

// At full alpha the premultiplied and the plain value are the same, so these compare directly with
// a pixel.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// Within a few steps per channel: for antialiased edges and gradient ends.
bool Near(uint32_t pixel, uint32_t want) {
  for (int shift = 0; shift < 32; shift += 8) {
    // Both channels become int before the subtraction, which would wrap as unsigned. Against 0xFF,
    // a channel of 0xF2 is 13 off and passes, one of 0xEE is 17 off and fails.
    if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 16) {
      return false;
    }
  }
  return true;
}

// Ink bounds as (left, top, right, bottom), inclusive; left > right when nothing is painted.
LT::LRect InkBounds(const LCairoDC& dc) {
  // The start values lie beyond any pixel, so the first painted one replaces all four. With
  // nothing painted the left bound stays 1 << 20, which the tests use as their sign of an empty
  // surface.
  int l = 1 << 20, t = 1 << 20, r = -1, b = -1;
  const LT::LSize size = dc.GetPaperSize();
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      if (!Painted(dc, x, y)) continue;
      l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
    }
  }
  // The fields width and height of this rectangle hold the right column and the bottom row, not
  // sizes. Tests that read ink.width or ink.height rely on that.
  return LT::LRect(l, t, r, b);
}

TEST(LCairoDC, OutlinesLieInsideTheirBox) {
  LCairoDC dc(100, 50);
  dc.SetPen(LT::LPen(LT::GetRedColor(), 2, 0));
  // The box covers columns 10..29 and rows 10..19. A pen of width 2 drawn inside it takes columns
  // 10 and 11 on the left and 28 and 29 on the right; centred on the edge it would spill into
  // columns 9 and 30.
  dc.DrawRect(10, 10, 20, 10);
  EXPECT_EQ(Pixel(dc, 10, 15), kRed);
  EXPECT_EQ(Pixel(dc, 11, 15), kRed);
  EXPECT_FALSE(Painted(dc, 9, 15));
  EXPECT_FALSE(Painted(dc, 12, 15));
  EXPECT_EQ(Pixel(dc, 29, 15), kRed);
  EXPECT_FALSE(Painted(dc, 30, 15));
  EXPECT_EQ(Pixel(dc, 20, 19), kRed);
  EXPECT_FALSE(Painted(dc, 20, 20));

  // The origin adds 50 to x, so the line below runs from 50 to 60 on the surface and pixel 55 lies
  // in its middle.
  dc.SetOrigin(50, 0);
  dc.SetPen(kRedPen);
  dc.DrawLine(0, 40, 10, 40);  // a 1-wide line covers exactly the pixel row 40
  EXPECT_EQ(Pixel(dc, 55, 40), kRed);
  EXPECT_FALSE(Painted(dc, 55, 39));
  EXPECT_FALSE(Painted(dc, 55, 41));
}

TEST(LCairoDC, FillsTakeTheBrushAndZeroSizesPaintNothing) {
  LCairoDC dc(100, 50);
  dc.SetBrush(kBlueBrush);
  dc.FillRect(10, 10, 0, 20);
  dc.FillRect(10, 10, 20, -1);
  // Neither the zero width nor the negative height may paint, not even a hairline or a box
  // mirrored upwards.
  EXPECT_EQ(InkBounds(dc).x, 1 << 20);
  dc.FillRect(LT::LRect(10, 10, 5, 5));
  // The bounds are inclusive: 10 + 5 - 1 = 14.
  EXPECT_EQ(InkBounds(dc), LT::LRect(10, 10, 14, 14));
  dc.DrawPoint(0, 0);
  EXPECT_EQ(Pixel(dc, 0, 0), kBlue);  // a point takes the brush
  dc.FillRects({LT::LRect(40, 0, 2, 2), LT::LRect(60, 0, 2, 2)});
  EXPECT_EQ(Pixel(dc, 41, 1), kBlue);
  EXPECT_EQ(Pixel(dc, 61, 1), kBlue);
  dc.FillPolygon({{70, 10}, {90, 10}, {90, 30}, {70, 30}});
  EXPECT_EQ(Pixel(dc, 80, 20), kBlue);
  // This is a circle of radius 10 about (10, 40). The centre of pixel (1, 31) is 8.5 away on both
  // axes, about 12 in all, so not even the antialiased edge reaches it.
  dc.FillEllipse(0, 30, 20, 20);
  EXPECT_EQ(Pixel(dc, 10, 40), kBlue);
  EXPECT_FALSE(Painted(dc, 1, 31));  // outside the circle, inside its box
}

TEST(LCairoDC, TheNoFillBrushStopsFillsButNotGradients) {
  LCairoDC dc(100, 50);
  dc.SetBrush(LT::GetEmptyBrush());
  dc.FillRect(0, 0, 100, 50);
  dc.FillEllipse(0, 0, 100, 50);
  dc.FillRoundRect(0, 0, 100, 50, 5);
  dc.FillPolygon({{0, 0}, {99, 0}, {0, 49}});
  dc.FillRects({LT::LRect(0, 0, 100, 50)});
  // The point belongs among the fills because it takes the brush, not the pen.
  dc.DrawPoint(5, 5);
  EXPECT_EQ(InkBounds(dc).x, 1 << 20);

  // With 1 as the last argument the colours run from left to right, with 0 from top to bottom. The
  // end pixels are compared with Near because a pixel is sampled a little inside the gradient's
  // end.
  dc.FillGradient(LT::LRect(0, 0, 100, 10), LT::GetRedColor(), LT::LColor(0, 0, 0xFF), 1);
  EXPECT_TRUE(Near(Pixel(dc, 0, 5), kRed));
  EXPECT_TRUE(Near(Pixel(dc, 99, 5), kBlue));
  dc.FillGradient(LT::LRect(0, 20, 10, 30), LT::GetRedColor(), LT::LColor(0, 0, 0xFF), 0);
  EXPECT_TRUE(Near(Pixel(dc, 5, 20), kRed));
  EXPECT_TRUE(Near(Pixel(dc, 5, 49), kBlue));
  // A gradient paints with colours of its own and must leave the selected brush as it was.
  EXPECT_TRUE(dc.GetBrush().IsNoFill());
}

TEST(LCairoDC, PenStyleNoneStopsEveryOutline) {
  LCairoDC dc(100, 50);
  // The width is 3, so that it is the style, and not a missing width, that stops the outlines.
  dc.SetPen(LT::LPen(LT::GetRedColor(), 3, LT::LPen::kNone));
  dc.DrawLine(0, 0, 99, 49);
  dc.DrawRect(0, 0, 100, 50);
  dc.DrawRoundRect(0, 0, 100, 50, 4);
  dc.DrawEllipse(0, 0, 100, 50);
  dc.DrawPolyline({{0, 0}, {50, 49}});
  dc.DrawPolygon({{0, 0}, {99, 0}, {0, 49}});
  EXPECT_EQ(InkBounds(dc).x, 1 << 20);
  // The pen's style has no say over fills, which must still paint.
  dc.SetBrush(kBlueBrush);
  dc.FillRect(0, 0, 2, 2);
  EXPECT_EQ(Pixel(dc, 1, 1), kBlue);
}

TEST(LCairoDC, DashedPensDashAndSwitchOffWithoutWidth) {
  LCairoDC dc(100, 50);
  dc.SetPen(LT::LPen(LT::GetRedColor(), 1, 1));  // on 4, off 4
  // The dashes cover 0..4 and 8..12, so pixels 1 and 9 are painted and pixel 5 lies in the gap.
  dc.DrawLine(0, 10, 40, 10);
  EXPECT_EQ(Pixel(dc, 1, 10), kRed);
  EXPECT_FALSE(Painted(dc, 5, 10));
  EXPECT_EQ(Pixel(dc, 9, 10), kRed);
  dc.SetPen(LT::LPen(LT::GetRedColor(), 2, 3));  // dots: on 2, off 6
  dc.DrawLine(0, 20, 40, 20);  // from x = 1, half the width in
  // Counted from x = 1, the dots cover 1..3 and 9..11 with a gap of 6 between them.
  EXPECT_EQ(Pixel(dc, 2, 20), kRed);
  EXPECT_FALSE(Painted(dc, 5, 20));
  EXPECT_EQ(Pixel(dc, 9, 20), kRed);

  // Dash lengths scale with the width; at width 0 they would all be 0, an error cairo never
  // recovers from. Drawing must go on afterwards.
  for (int style = 1; style <= 5; ++style) {
    dc.SetPen(LT::LPen(LT::GetRedColor(), 0, style));
    dc.DrawLine(0, 30, 40, 30);
    dc.DrawRect(0, 0, 10, 10);
  }
  EXPECT_EQ(cairo_status(dc.GetContext()), CAIRO_STATUS_SUCCESS);
  dc.SetBrush(kBlueBrush);
  dc.FillRect(90, 40, 5, 5);
  EXPECT_EQ(Pixel(dc, 92, 42), kBlue);
}

TEST(LCairoDC, ZeroScalesAndDegenerateEllipsesNeverBreakTheContext) {
  LCairoDC dc(100, 50);
  // A zero factor gives a matrix that cannot be inverted and a NaN spoils it; cairo answers both
  // with a lasting error. These calls must therefore change nothing, and GetScale below still
  // gives 1 and 1.
  dc.SetScale(0, 1);
  dc.SetScale(1, std::nan(""));
  dc.SetAbsoluteScale(0, 0);
  dc.SetRotation(LT::LPoint(), std::nan(""));
  dc.SetPen(LT::LPen(LT::GetRedColor(), 2, 0));
  dc.DrawEllipse(10, 10, 2, 2);  // radius (2 - 2) / 2 = 0
  // Here only one axis collapses: the horizontal radius is (2 - 2) / 2 = 0, the vertical one (20 -
  // 2) / 2 = 9.
  dc.DrawEllipse(10, 10, 2, 20);
  EXPECT_EQ(cairo_status(dc.GetContext()), CAIRO_STATUS_SUCCESS);
  double sx = 0, sy = 0;
  dc.GetScale(&sx, &sy);
  EXPECT_EQ(sx, 1.0);
  EXPECT_EQ(sy, 1.0);
  dc.SetBrush(kBlueBrush);
  dc.FillRect(50, 20, 4, 4);
  EXPECT_EQ(Pixel(dc, 51, 21), kBlue);
  dc.DrawEllipse(60, 0, 30, 30);
  EXPECT_TRUE(Near(Pixel(dc, 60, 15), kRed));
}

TEST(LCairoDC, ScaleAndRotationCompose) {
  LCairoDC dc(100, 50);
  dc.SetBrush(kBlueBrush);
  // The turns add up to 180 degrees in the drawing, while GetRotation gives back the angle last
  // passed, 90, and not the sum.
  dc.SetRotation(LT::LPoint(50, 25), 90);
  dc.SetRotation(LT::LPoint(50, 25), 90);
  LT::LPoint centre;
  double angle = 0;
  dc.GetRotation(centre, angle);
  EXPECT_EQ(angle, 90);
  EXPECT_EQ(centre, LT::LPoint(50, 25));
  dc.FillRect(10, 20, 10, 10);  // turned by 180 degrees about (50, 25): to 80..90, 20..30
  EXPECT_EQ(Pixel(dc, 85, 25), kBlue);
  EXPECT_FALSE(Painted(dc, 15, 25));

  LCairoDC scaled(100, 50);
  scaled.SetBrush(kBlueBrush);
  scaled.SetScale(2, 2);
  // Scales multiply: 2 * 0.5 = 1 across and 2 * 2 = 4 down.
  scaled.SetScale(0.5, 2);
  double sx = 0, sy = 0;
  // Either pointer may be null when just one of the factors is wanted.
  scaled.GetScale(&sx, nullptr);
  scaled.GetScale(nullptr, &sy);
  EXPECT_EQ(sx, 1.0);
  EXPECT_EQ(sy, 4.0);
  scaled.FillRect(10, 2, 5, 5);  // 10..15 x 8..28
  EXPECT_EQ(Pixel(scaled, 12, 27), kBlue);
  EXPECT_FALSE(Painted(scaled, 12, 29));
  // The absolute scale replaces the product so far. With the old factor of 4 the square below
  // would be 20 rows high and would paint row 6.
  scaled.SetAbsoluteScale(1, 1);
  scaled.FillRect(50, 0, 5, 5);
  EXPECT_EQ(Pixel(scaled, 54, 4), kBlue);
  EXPECT_FALSE(Painted(scaled, 54, 6));
}

TEST(LCairoDC, ClipsNestAndAStrayUnclipDoesNothing) {
  LCairoDC dc(100, 50);
  dc.SetBrush(kBlueBrush);
  // No Clip came before this call. It has to be ignored, since a cairo_restore without its
  // cairo_save would be a lasting error.
  dc.Unclip();
  dc.SetOrigin(10, 0);
  dc.Clip(0, 0, 40, 40);       // 10..50
  dc.Clip(LT::LRect(20, 0, 40, 40));  // 30..70, so 30..50 together
  // Moving the origin does not move clips already set: they stay at 30..50 on the surface.
  dc.SetOrigin(0, 0);
  dc.FillRect(0, 0, 100, 10);
  EXPECT_FALSE(Painted(dc, 29, 5));
  EXPECT_TRUE(Painted(dc, 30, 5));
  EXPECT_FALSE(Painted(dc, 50, 5));
  // This lifts the inner clip alone. The outer one, 10..50, still holds, so column 10 is painted
  // and column 55 is not.
  dc.Unclip();
  dc.FillRect(0, 20, 100, 10);
  EXPECT_TRUE(Painted(dc, 10, 25));
  EXPECT_FALSE(Painted(dc, 55, 25));
  // The first of these two lifts the outer clip, the second is a stray one again.
  dc.Unclip();
  dc.Unclip();
  dc.FillRect(0, 40, 100, 10);
  EXPECT_TRUE(Painted(dc, 95, 45));
}

TEST(LCairoDC, RoundRectWithAHugeRadiusOnASquareIsACircle) {
  LCairoDC dc(100, 50);
  dc.SetBrush(kBlueBrush);
  // The radius is limited to half the side, 20. The centre of pixel (2, 2) is 17.5 off the middle
  // on both axes, about 25 in all, and stays blank; pixels (1, 20) and (20, 1) are about 18.5 away
  // and are painted.
  dc.FillRoundRect(0, 0, 40, 40, 1000);
  EXPECT_FALSE(Painted(dc, 2, 2));
  EXPECT_TRUE(Painted(dc, 1, 20));
  EXPECT_TRUE(Painted(dc, 20, 1));
  dc.SetPen(kRedPen);
  dc.DrawRoundRect(50, 0, 40, 20, 4);
  EXPECT_EQ(Pixel(dc, 70, 0), kRed);
  EXPECT_EQ(Pixel(dc, 50, 10), kRed);
  EXPECT_FALSE(Painted(dc, 50, 0));  // the corner is cut
}

LT::LFont Font(int size) { return LT::LFont(L"DejaVu Sans", size, false, false); }

TEST(LCairoDC, TextHangsBelowItsTopLeftAndUnderlineKeepsThePen) {
  LCairoDC dc(100, 50);
  LT::LFont font = Font(20);
  font.underline = true;
  dc.SetFont(font);
  dc.SetPen(kRedPen);
  dc.DrawText(L"H", 10, 10);
  const LT::LRect ink = InkBounds(dc);
  EXPECT_GE(ink.x, 10);
  EXPECT_GE(ink.y, 10);
  EXPECT_LT(ink.height, 50);
  // The underline is drawn in the text colour, which must not stay behind as the selected pen.
  EXPECT_EQ(dc.GetPen(), kRedPen);
  // The underline is a solid line of the text colour, below the glyph.
  EXPECT_EQ(Pixel(dc, 12, ink.height), 0xFF000000);

  LCairoDC plain(100, 50);
  plain.SetFont(Font(20));
  plain.DrawText(L"H", 10, 10);
  // The same letter without the underline ends higher, so the lowest row above belongs to the
  // underline and not to the glyph.
  EXPECT_LT(InkBounds(plain).height, ink.height);
}

TEST(LCairoDC, TextEffectsDrawTheirCopies) {
  // Each effect gets a fresh context, so the bounds hold the ink of that one letter and its
  // copies.
  auto inkOf = [](int effect) {
    LCairoDC dc(100, 50);
    LT::LFont font = Font(40);
    font.effect = effect;
    dc.SetFont(font);
    dc.DrawText(L"I", 20, 0);
    return InkBounds(dc);
  };
  const LT::LRect plain = inkOf(LT::LFont::kPlain);
  const LT::LRect shadow = inkOf(LT::LFont::kShadow);
  // At size 40 the shadow sits 40 / 40 + 1 = 2 units right and down.
  EXPECT_EQ(shadow.x, plain.x);
  // The right and bottom bounds move by the shadow's offset of 2, while the left one stays with
  // the letter itself.
  EXPECT_EQ(shadow.width, plain.width + 2);
  EXPECT_EQ(shadow.height, plain.height + 2);
  const LT::LRect raised = inkOf(LT::LFont::kRaised);
  // The raised effect has copies on both sides of the letter, so the bounds grow to the left as
  // well as to the right.
  EXPECT_LT(raised.x, plain.x);
  EXPECT_GT(raised.width, plain.width);
  EXPECT_EQ(inkOf(LT::LFont::kOutline).x, plain.x);
  // A number that stands for no effect draws the plain text.
  EXPECT_EQ(inkOf(7), plain);
}

TEST(LCairoDC, MeasuresInkExceptForALoneSpace) {
  LCairoDC dc(1, 1);
  const LT::LFont font = Font(12);
  EXPECT_EQ(dc.MeasureText(L"", font), LT::LSize());
  const LT::LSize space = dc.MeasureText(L" ", font);
  EXPECT_GT(space.width, 0);
  const LT::LSize two = dc.MeasureText(L"  ", font);
  // Sizes are those of the ink, and spaces have none, so two of them measure 0 wide. A lone space
  // is the one exception.
  EXPECT_EQ(two.width, 0);
  const LT::LSize word = dc.MeasureText(L"Word", font);
  EXPECT_GT(word.width, dc.MeasureText(L"W", font).width);
  // Without a font argument the selected font is measured, so both forms must agree.
  dc.SetFont(font);
  EXPECT_EQ(dc.MeasureText(L"Word"), word);
  EXPECT_LT(dc.MeasureText(L"Word", Font(10)).width, word.width);
  int32_t height = 0, leading = 0;
  dc.GetFontMetrics(height, leading, nullptr);
  EXPECT_GT(height, 10);
  EXPECT_GE(leading, 0);
}

TEST(LCairoDC, ALoneSurrogateNeverStopsTheDrawing) {
  // cairo takes nothing but valid UTF-8 and would draw nothing more after such a text.
  const std::wstring lone(1, wchar_t(0xDC00));
  // The first unit is a low surrogate with no high one before it; these two form a proper pair for
  // a single character beyond 16 bits.
  const std::wstring pair{wchar_t(0xD83D), wchar_t(0xDE00)};
  LCairoDC dc(100, 50);
  LT::LFont font = Font(20);
  // The family name goes to cairo as UTF-8 too, so it gets the same bad unit.
  font.family += lone;
  dc.SetFont(font);
  // The bad unit must not void the text around it: the whole still measures wider than its first
  // letter.
  EXPECT_GT(dc.MeasureText(L"a" + lone + pair).width, dc.MeasureText(L"a").width);
  dc.DrawText(L"H" + lone, 10, 10);
  EXPECT_EQ(cairo_status(dc.GetContext()), CAIRO_STATUS_SUCCESS);
  dc.SetBrush(kBlueBrush);
  dc.FillRect(80, 30, 10, 10);
  EXPECT_EQ(Pixel(dc, 85, 35), kBlue);
}

TEST(LCairoDC, AHugeFontNeverStopsTheDrawing) {
  // The font engine fails on glyphs of 100000 device units, and cairo would draw nothing more.
  for (const double scale : {1.0, 100.0}) {
    // Size and scale multiply into device units, so the largest size is tried as it is and once
    // more a hundred times larger.
    LCairoDC dc(100, 50);
    dc.SetScale(scale, scale);
    dc.SetFont(Font(std::numeric_limits<int32_t>::max()));
    dc.DrawText(L"H", 0, 0);
    EXPECT_GT(dc.MeasureText(L"H").width, 0);
    EXPECT_EQ(cairo_status(dc.GetContext()), CAIRO_STATUS_SUCCESS) << scale;
  }
  LCairoDC dc(100, 50);
  dc.SetFont(Font(1000000));
  // The text starts outside the 100 x 50 surface, which must not keep the size from being limited.
  dc.DrawText(L"H", 200, 200);
  dc.SetBrush(kBlueBrush);
  dc.FillRect(80, 30, 10, 10);
  EXPECT_EQ(Pixel(dc, 85, 35), kBlue);
}

TEST(LCairoDC, AFontKeptFromBeforeAScaleIsCappedForIt) {
  LCairoDC dc(100, 50);
  dc.SetFont(Font(20000));
  EXPECT_GT(dc.MeasureText(L"H").width, 0);  // selected at scale 1, below the cap
  dc.SetScale(50, 50);                        // a million device units now
  // No SetFont comes in between: the font selected at scale 1 has to be limited anew for 20000 *
  // 50 = 1000000 device units.
  dc.DrawText(L"H", 0, 0);
  EXPECT_EQ(cairo_status(dc.GetContext()), CAIRO_STATUS_SUCCESS);
  EXPECT_GT(dc.MeasureText(L"H").width, 0);
}

TEST(LCairoDC, AFontPutBackByUnclipIsSelectedAgain) {
  LCairoDC dc(1, 1);
  dc.SetFont(Font(10));
  const LT::LSize small = dc.MeasureText(L"Word");
  // Clip saves cairo's state with the size 10 font in it, and Unclip brings that font back
  // although size 30 was set in the meantime.
  dc.Clip(0, 0, 1, 1);
  dc.SetFont(Font(30));
  const LT::LSize big = dc.MeasureText(L"Word");
  dc.Unclip();  // cairo has the small font again
  EXPECT_EQ(dc.MeasureText(L"Word"), big);
  dc.SetFont(Font(10));
  EXPECT_EQ(dc.MeasureText(L"Word"), small);
  cairo_set_font_size(dc.GetContext(), 30);  // the same face in another size, from outside
  // This holds only if the selected font is compared with what cairo really has. A remembered
  // selection alone would measure at size 30 here.
  EXPECT_EQ(dc.MeasureText(L"Word"), small);
}

TEST(LCairoDC, AShapeAfterATextStartsOnItsOwn) {
  LCairoDC dc(100, 60);
  dc.SetFont(Font(12));
  dc.DrawText(L"Text", 2, 2);
  dc.SetPen(kRedPen);
  // Cairo keeps a current point at the end of a text, and an arc begins with a line from there to
  // its own start. That line would cross the columns searched below.
  dc.DrawEllipse(60, 30, 30, 20);  // its path starts at the right, (90, 40)
  // Nothing joins the end of the text to the ellipse.
  for (int x = 40; x < 58; ++x) {
    for (int y = 0; y < 60; ++y) ASSERT_FALSE(Painted(dc, x, y)) << x << ", " << y;
  }
}

TEST(LCairoDC, PaperSizeAndBitmapTargets) {
  EXPECT_EQ(LCairoDC(100, 50).GetPaperSize(), LT::LSize(100, 50));

  LT::LBitmap picture(30, 20, true);
  // A second handle on the same pixels: drawing through the context has to give the first handle
  // pixels of its own.
  const LT::LBitmap shared = picture;
  {
    // The context ends with this block, before the pixels of the bitmap are read.
    LCairoDC dc(picture);
    EXPECT_EQ(dc.GetPaperSize(), LT::LSize(30, 20));
    dc.SetBrush(kBlueBrush);
    dc.FillRect(0, 0, 30, 20);
  }
  // The other handle keeps its blank picture; the drawn one got its own pixels.
  EXPECT_EQ(Pixel(picture.GetSurface(), 5, 5), kBlue);
  EXPECT_EQ(Pixel(shared.GetSurface(), 5, 5), 0u);

  LCairoDC onto(100, 50);
  onto.DrawImage(picture, 60, 10);
  EXPECT_EQ(Pixel(onto, 60, 10), kBlue);
  EXPECT_EQ(Pixel(onto, 89, 29), kBlue);
  EXPECT_FALSE(Painted(onto, 59, 10));
}

cairo_status_t ReadBlock(void* closure, unsigned char* data, unsigned int length) {
  auto* block = static_cast<std::pair<const uint8_t*, size_t>*>(closure);
  // Cairo's reader expects exactly the length it asked for, so a short rest is an error and not a
  // partial read. The pair holds the next byte and the count of bytes left.
  if (block->second < length) return CAIRO_STATUS_READ_ERROR;
  std::copy(block->first, block->first + length, data);
  block->first += length;
  block->second -= length;
  return CAIRO_STATUS_SUCCESS;
}

TEST(LCairoDC, WritesPNG) {
  LCairoDC dc(100, 50);
  dc.SetBrush(kBlueBrush);
  dc.FillRect(0, 0, 10, 10);
  uint8_t* data = nullptr;
  uint32_t size = 0;
  // The buffer passes to the caller, who releases it with std::free.
  dc.WritePNG(data, size);
  ASSERT_NE(data, nullptr);
  std::pair<const uint8_t*, size_t> block(data, size);
  cairo_surface_t* back = cairo_image_surface_create_from_png_stream(ReadBlock, &block);
  ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(back), 100);
  EXPECT_EQ(Pixel(back, 5, 5), kBlue);
  cairo_surface_destroy(back);
  std::free(data);

  dc.Finish();
  // The pointer still holds the address freed above. After Finish the call must overwrite it with
  // null and set the size to 0.
  dc.WritePNG(data, size);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
}

// Every operation after Finish, and on a bitmap without pixels, does nothing and never
// touches a dead cairo context.
void DrawEverything(LT::I_LDC& dc) {
  const std::vector<LT::LPoint> pts{{0, 0}, {5, 5}, {9, 0}};
  dc.SetBrush(kBlueBrush);
  dc.SetPen(kRedPen);
  dc.SetFont(Font(12));
  dc.SetRotation(LT::LPoint(1, 1), 30);
  dc.SetScale(2, 2);
  dc.SetPaperSize(LT::LSize(10, 10));
  dc.MeasureText(L"x");
  dc.NewPage();
  dc.BeginDocument();
  dc.DrawImage(LT::LBitmap(4, 4, true), 0, 0);
  // An empty label counts as drawn, also where there is nothing to draw on.
  EXPECT_TRUE(dc.DrawLabel(L"", LT::LRect(0, 0, 5, 5), 1, 1.0f));
  dc.DrawLabel(L"a\nb", LT::LRect(0, 0, 50, 50), 2 | 16, 1.0f);
  dc.DrawPolyline(pts);
  dc.DrawLine(LT::LPoint(0, 0), LT::LPoint(3, 3));
  dc.DrawPoint(1, 1);
  dc.DrawEllipse(0, 0, 9, 9);
  dc.DrawPolygon(pts);
  dc.DrawRect(LT::LRect(0, 0, 4, 4));
  dc.DrawRoundRect(0, 0, 9, 9, 2);
  dc.DrawText(L"x", 0, 0);
  dc.FillEllipse(0, 0, 9, 9);
  dc.FillGradient(LT::LRect(0, 0, 9, 9), LT::GetRedColor(), LT::GetWhiteColor(), 1);
  dc.FillPolygon(pts);
  dc.FillRect(LT::LRect(0, 0, 4, 4));
  dc.FillRects({LT::LRect(0, 0, 2, 2)});
  dc.FillRoundRect(0, 0, 9, 9, 2);
  dc.Clip(0, 0, 5, 5);
  dc.Unclip();
}

TEST(LCairoDC, IsInertWithoutACairoContext) {
  // There are three ways to have no cairo context here: after Finish, over a bitmap without
  // pixels, and with a size cairo refuses.
  LCairoDC finished(20, 20);
  finished.Finish();
  EXPECT_EQ(finished.GetContext(), nullptr);
  EXPECT_EQ(finished.GetSurface(), nullptr);
  DrawEverything(finished);
  finished.SetAbsoluteScale(2, 2);
  // Starting from -1 shows that the metrics are really set to 0 and not just left alone.
  int32_t h = -1, l = -1;
  finished.GetFontMetrics(h, l, nullptr);
  EXPECT_EQ(h, 0);
  // A second Finish must find nothing left to release.
  finished.Finish();

  LT::LBitmap none;
  LCairoDC empty(none);
  EXPECT_EQ(empty.GetContext(), nullptr);
  EXPECT_EQ(empty.GetPaperSize(), LT::LSize());
  DrawEverything(empty);

  // The negative width yields no usable surface, so the context stays null as in the other two
  // cases.
  LCairoDC huge(-5, 10);
  EXPECT_EQ(huge.GetContext(), nullptr);
  DrawEverything(huge);
}

}  // namespace
