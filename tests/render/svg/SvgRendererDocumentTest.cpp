/*
 * Checks the SVG renderer from its small parsers up to finished pictures. The parser tests compare
 * returned values, the drawing tests render a short text on a SvgCanvas and read single pixels
 * inside and outside a shape, and the scale and transform tests read the renderer's state or
 * cairo's matrix through RendererProbe. Two facts run through the expected values: a shape without
 * fill or stroke stays invisible unless a test sets defaults, and drawing is shifted by half a
 * pixel, so that a line of width 1 fills whole pixels.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <rapidxml.hpp>

#include "RendererProbe.h"
#include "render/svg/SvgRendering.h"
#include "support/LocaleGuard.h"

namespace {

using zrtest::RendererProbe;
using zrtest::SvgCanvas;

// With the alpha byte, as At returns it; the colours are opaque, so premultiplying leaves them
// unchanged.
constexpr uint32_t kOpaqueRed = 0xFFFF0000, kOpaqueBlue = 0xFF0000FF;

// Guards against matching by prefix: "fill-rule" taken for "fill" would replace a colour with
// "evenodd". A namespace prefix, as in "svg:rect", is dropped first.
TEST(SvgRendererNames, WholeNamesOnly) {
  const struct {
    const char* name;
    int kind;
  } cases[] = {
      {"circle", LSVG::kCircle},   {"class", LSVG::kClass},     {"cx", LSVG::kUnknown},
      {"ellipse", LSVG::kEllipse}, {"fill", LSVG::kFill},       {"fill-opacity", LSVG::kFillOpacity},
      {"fill-rule", 0},            {"filter", 0},               {"font-family", LSVG::kFontFamily},
      {"font-size", LSVG::kFontSize}, {"font-weight", 0},       {"g", LSVG::kGroup},
      {"line", LSVG::kLine},       {"linearGradient", 0},       {"opacity", LSVG::kOpacity},
      {"path", LSVG::kPath},       {"polygon", LSVG::kPolygon}, {"polyline", LSVG::kPolyline},
      {"rect", LSVG::kRect},       {"stroke", LSVG::kStroke},   {"stroke-opacity", LSVG::kStrokeOpacity},
      {"stroke-width", LSVG::kStrokeWidth}, {"stroke-linecap", 0}, {"stroke-linejoin", 0},
      {"stroke-dasharray", 0},     {"stroke-miterlimit", 0},    {"style", LSVG::kStyle},
      {"text", LSVG::kText},       {"tspan", 0},                {"transform", LSVG::kTransform},
      {"svg:rect", LSVG::kRect},   {"svg", 0},                  {"x", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LSVG::ClassifyName(c.name), c.kind) << c.name;
  EXPECT_EQ(LSVG::ClassifyName(nullptr), 0);
}

TEST(SvgRendererNumbers, EitherSeparatorAndOnlyFiniteNumbers) {
  EXPECT_EQ(LSVG::ParseNumber("1.5"), 1.5);
  EXPECT_EQ(LSVG::ParseNumber("1,5"), 1.5);
  EXPECT_EQ(LSVG::ParseNumber("abc"), 0);
  EXPECT_EQ(LSVG::ParseNumber("inf"), 0);
  EXPECT_EQ(LSVG::ParseNumber("nan"), 0);
  // Too large for a double, so it would become infinite; like other text that is no finite number
  // it gives 0.
  EXPECT_EQ(LSVG::ParseNumber("1e999"), 0);
  EXPECT_EQ(LSVG::ParseNumber(nullptr), 0);
  // The same forms under a locale with a decimal comma. A parser that follows the locale, as
  // strtod does, would stop at the point and read "1.5" as 1.
  ZR_WITH_LOCALE(guard, zrtest::kCommaLocale);
  EXPECT_EQ(LSVG::ParseNumber("1.5"), 1.5);
  EXPECT_EQ(LSVG::ParseNumber("2,25"), 2.25);
}

TEST(SvgRendererDocument, NothingToDraw) {
  SvgCanvas canvas(20, 20);
  EXPECT_EQ(canvas.Draw(""), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(canvas.Draw("<svg><rect x='1' y='1' width='10' height='10'/></svg>"), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(canvas.Draw("<svg><rect width='10' height='10' fill='red'"), CAIRO_STATUS_SUCCESS);  // not XML
  std::string deep;
  // The rectangle inside has a fill, so a blank canvas shows that nesting this deep is given up
  // without drawing and without an error.
  for (int i = 0; i < 400; ++i) deep += "<g>";
  deep += "<rect width='10' height='10' fill='red'/>";
  for (int i = 0; i < 400; ++i) deep += "</g>";
  EXPECT_EQ(canvas.Draw(deep), CAIRO_STATUS_SUCCESS);
  // One check for all the calls above, as they draw on the same canvas.
  EXPECT_TRUE(canvas.Blank());
  RendererProbe(canvas.Surface(), 20, 20).Render(nullptr);
}

TEST(SvgRendererDocument, DrawsWithoutAnSvgElementAtScaleOne) {
  SvgCanvas canvas(20, 20);
  canvas.Draw("<rect x='2' y='2' width='10' height='10' fill='red'/>");
  EXPECT_EQ(canvas.At(6, 6), kOpaqueRed);
  EXPECT_EQ(canvas.At(14, 14), 0u);
}

TEST(SvgRendererDocument, ViewBoxScale) {
  const struct {
    double width, height;
    const char* svg;
    double sx, sy;
  } cases[] = {
      {0, 0, "<svg width='100' height='50' viewBox='0 0 200 100'/>", 0.495, 0.49},
      {0, 0, "<svg width='2cm' height='50' viewBox='0 0 2 1'/>", (75.59055118110236 - 1) / 2, 49},
      {80, 40, "<svg width='100' height='50' viewBox='0 0 79 39'/>", 1, 1},  // the renderer's size wins
      {100, 50, "<svg viewBox='0,0,200,100'/>", 1, 1},                        // commas do not separate
      {100, 50, "<svg viewBox='0 0  200 100'/>", 1, 1},                       // nor does a doubled space
      {100, 50, "<svg viewBox='0 0 0 100'/>", 1, 1},
      {1, 50, "<svg viewBox='0 0 10 10'/>", 1, 1},
  };
  for (const auto& c : cases) {
    SvgCanvas canvas(10, 10);
    RendererProbe r(canvas.Surface(), c.width, c.height);
    r.RenderText(c.svg);
    EXPECT_NEAR(r.ScaleX(), c.sx, 1e-12) << c.svg;
    EXPECT_NEAR(r.ScaleY(), c.sy, 1e-12) << c.svg;
  }
}

TEST(SvgRendererDocument, ViewBoxOriginShiftsTheDrawing) {
  SvgCanvas canvas(101, 101);
  // A size of 101 makes the scale (101 - 1) / 100 = 1, so the offsets show the origin alone: 0.5 -
  // 10 = -9.5 and 0.5 - 20 = -19.5.
  RendererProbe r(canvas.Surface(), 101, 101);
  r.RenderText("<svg viewBox='10 20 100 100'/>");
  cairo_matrix_t m;
  cairo_get_matrix(r.Context(), &m);
  EXPECT_DOUBLE_EQ(m.x0, 0.5 - 10);
  EXPECT_DOUBLE_EQ(m.y0, 0.5 - 20);
}

TEST(SvgRendererDocument, LengthsInCentimetres) {
  // An array and not a literal, because rapidxml parses in place and writes into the text. The
  // nodes point into it, so it has to outlive the document.
  char text[] = "<svg width=' 2cm ' height='7mm' x='inf'/>";
  rapidxml::xml_document<char> document;
  document.parse<0>(text);
  rapidxml::xml_node<char>* svg = document.first_node();
  EXPECT_NEAR(LSVG::GetAttrDouble(svg, "width"), 75.59055118110236, 1e-12);
  EXPECT_EQ(LSVG::GetAttrDouble(svg, "height"), 7);  // other units are ignored
  EXPECT_EQ(LSVG::GetAttrDouble(svg, "x"), 0);
  // A missing attribute gives 0, just like the one above that is not finite.
  EXPECT_EQ(LSVG::GetAttrDouble(svg, "y"), 0);
}

// For use as setUp: with the flags cleared, a shape that names no fill or stroke takes the opaque
// blue set here.
void Defaults(RendererProbe& r) {
  r.attrs.flags = 0;
  r.attrs.fill = LSVG::LRGBA(0, 0, 1, 1);
  r.attrs.stroke = LSVG::LRGBA(0, 0, 1, 1);
}

TEST(SvgRendererAttributes, FillAndStrokeSwitchDrawingOn) {
  SvgCanvas none(20, 20);
  none.Draw("<rect x='2' y='2' width='10' height='10'/>");
  EXPECT_TRUE(none.Blank());
  SvgCanvas dflt(20, 20);
  // The stroke is switched off so that the blue can only be the default fill.
  dflt.Draw("<rect x='2' y='2' width='10' height='10' stroke='none'/>", Defaults);
  EXPECT_EQ(dflt.At(6, 6), kOpaqueBlue);  // the caller's defaults
  SvgCanvas off(20, 20);
  // The spaces around "none" must not turn it into an unknown colour that still paints.
  off.Draw("<rect x='2' y='2' width='10' height='10' fill=' none ' stroke='none'/>", Defaults);
  EXPECT_TRUE(off.Blank());
}

// Attributes apply in the order in which they are written, with a class counted at its own place.
// This differs from CSS, where the class rule would win both times, so the order inside these
// elements matters.
TEST(SvgRendererAttributes, ClassesAgainstAttributesInDocumentOrder) {
  const std::string style = "<style>.blue { fill:#0000ff } .hollow { fill: none; stroke: red }</style>";
  SvgCanvas a(20, 20), b(20, 20), c(20, 20);
  a.Draw("<svg>" + style + "<rect x='2' y='2' width='10' height='10' fill='red' class='blue'/></svg>");
  EXPECT_EQ(a.At(6, 6), kOpaqueBlue);  // the class comes later and replaces the red
  b.Draw("<svg>" + style + "<rect x='2' y='2' width='10' height='10' class='blue' fill='red'/></svg>");
  EXPECT_EQ(b.At(6, 6), kOpaqueRed);
  // A space after the colon still gives "none", not a black fill.
  c.Draw("<svg>" + style + "<rect x='2' y='2' width='10' height='10' class='hollow'/></svg>");
  EXPECT_EQ(c.At(6, 6), 0u);
  // The left edge at x = 2 is drawn at 2.5, so a stroke of width 1 covers pixel column 2 fully and
  // its red is unblended.
  EXPECT_EQ(c.At(2, 6), kOpaqueRed);
}

TEST(SvgRendererAttributes, InlineStyleWithEveryCommonProperty) {
  SvgCanvas canvas(30, 30);
  // Properties that the renderer does not know stand between the known ones and have to be skipped
  // without changing fill or stroke.
  canvas.Draw("<svg><rect x='2' y='2' width='20' height='20' style='fill: #ff0000; fill-rule:evenodd; stroke: #0000ff;"
              " stroke-width:2; stroke-linecap:round; stroke-linejoin:miter; stroke-dasharray:none;"
              " stroke-miterlimit:4'/></svg>");
  EXPECT_EQ(canvas.At(12, 12), kOpaqueRed);
  EXPECT_EQ(canvas.At(12, 2), kOpaqueBlue);  // the stroke keeps its opacity
  // What a plotting program writes on every group.
  SvgCanvas plot(30, 30);
  // The path has no paint of its own, so the red line also shows that a group hands its stroke and
  // width down. At y = 10.5 with width 2 it covers 9.5 to 11.5, and so the whole of row 10.
  plot.Draw("<svg><g fill='none' stroke='red' stroke-linecap='butt' stroke-linejoin='miter' stroke-width='2'>"
            "<path d='M 2 10 L 28 10'/></g></svg>");
  EXPECT_EQ(plot.At(15, 10), kOpaqueRed);
}

TEST(SvgRendererAttributes, OpacityOncePerGroup) {
  const struct {
    const char* body;
    int alpha;
  } cases[] = {
      {"<rect x='2' y='2' width='10' height='10' fill='red' fill-opacity='0.2' opacity='0.5'/>", 128},
      {"<g opacity='0.5'><rect x='2' y='2' width='10' height='10' fill='red'/></g>", 128},
      {"<g opacity='0.5'><g opacity='0.5'><rect x='2' y='2' width='10' height='10' fill='red'/></g></g>", 64},
      {"<g opacity='0.5'><rect x='2' y='2' width='10' height='10' fill='red' opacity='0.5'/></g>", 64},
      {"<g opacity='0.5'><g><rect x='2' y='2' width='10' height='10' fill='red'/></g></g>", 128},
  };
  for (const auto& c : cases) {
    SvgCanvas canvas(20, 20);
    canvas.Draw(std::string("<svg>") + c.body + "</svg>");
    // 255 * 0.5 = 127.5 and 255 * 0.25 = 63.75; the tolerance of 1 takes up the rounding at each
    // step.
    EXPECT_NEAR(canvas.Alpha(6, 6), c.alpha, 1) << c.body;
  }
}

// For rotate(90 10 10), the point (1, 0) lies (-9, -10) from the centre, turns to (10, -9) and
// lands on (20, 1). A function that is unknown, lacks its numbers or has one that is not finite is
// skipped, and those after it still apply. Numbers beyond those a function takes are ignored.
TEST(SvgRendererTransforms, FunctionsOnTheContextMatrix) {
  const struct {
    const char* transform;
    double x, y;  // where user point (1, 0) lands, before the renderer's half-pixel shift
  } cases[] = {
      {"translate(5)", 6, 0},
      {"translate(5, 2)", 6, 2},
      {"rotate(90)", 0, 1},
      {"rotate(90 10 10)", 20, 1},
      {"matrix(2 0 0 2 1 1)", 3, 1},
      {"scale(3)", 3, 0},
      {"scale(2, 4)", 2, 0},
      {"rotate", 1, 0},
      {"scale()", 1, 0},
      {"scale(0)", 1, 0},
      {"scale(0) translate(1)", 2, 0},
      {"translate(1 2 3) translate(1)", 3, 2},
      {"skewX(45)", 1, 0},
      {"bogus translate(1)", 2, 0},
      {"translate(1e999)", 1, 0},
  };
  for (const auto& c : cases) {
    SvgCanvas canvas(10, 10);
    RendererProbe r(canvas.Surface(), 10, 10);
    r.ParseTransform(c.transform);
    double x = 1, y = 0;
    cairo_user_to_device(r.Context(), &x, &y);
    EXPECT_NEAR(x - 0.5, c.x, 1e-9) << c.transform;
    EXPECT_NEAR(y - 0.5, c.y, 1e-9) << c.transform;
    EXPECT_EQ(cairo_status(r.Context()), CAIRO_STATUS_SUCCESS) << c.transform;
  }
}

TEST(SvgRendererTransforms, LastForTheirElementOnly) {
  SvgCanvas canvas(40, 20);
  // The first rectangle moves to x = 20 to 25. Had its transform stayed in force, the second would
  // be there as well and (2, 14) would be empty.
  canvas.Draw("<svg><rect x='0' y='2' width='5' height='5' fill='red' transform='translate(20)'/>"
              "<rect x='0' y='12' width='5' height='5' fill='blue'/></svg>");
  EXPECT_EQ(canvas.At(22, 4), kOpaqueRed);
  EXPECT_EQ(canvas.At(2, 4), 0u);
  EXPECT_EQ(canvas.At(2, 14), kOpaqueBlue);
}

TEST(SvgRendererText, DrawsTextAndSurvivesBrokenText) {
  SvgCanvas canvas(80, 30);
  EXPECT_EQ(canvas.Draw("<svg><text x='2' y='20' font-size='16' font-family='DejaVu Sans'>Hello</text></svg>"),
            CAIRO_STATUS_SUCCESS);
  int inked = 0;
  for (int y = 5; y < 22; ++y) {
    for (int x = 2; x < 60; ++x) inked += canvas.Alpha(x, y) > 0;
  }
  EXPECT_GT(inked, 30);
  SvgCanvas broken(40, 30);
  // Invalid UTF-8 in the font name and the text, and a size far out of range. A cairo context
  // keeps its first error and ignores all drawing after it, so the red rectangle proves that none
  // of these reached it.
  EXPECT_EQ(broken.Draw("<svg><text y='20' font-family='\xC3' font-size='1e300'>a\xFF\xFE b</text>"
                        "<rect x='20' y='2' width='5' height='5' fill='red'/></svg>"),
            CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(broken.At(22, 4), kOpaqueRed);  // later elements still draw
}

TEST(SvgRendererDash, PatternAppliesToLaterStrokes) {
  SvgCanvas canvas(40, 10);
  canvas.Draw("<line x1='0' y1='4' x2='40' y2='4' stroke='red'/>", [](RendererProbe& r) {
    // The array is gone once setUp returns and the line is drawn later, so the renderer must not
    // hold on to the pointer.
    const double dashes[] = {4, 4};
    r.SetDash(dashes, 2, 0);
  });
  // With the half-pixel shift the first dash runs from 0.5 to 4.5 and the gap to 8.5: pixel 2 is
  // inked, pixel 6 is not.
  EXPECT_GT(canvas.Alpha(2, 4), 0);
  EXPECT_EQ(canvas.Alpha(6, 4), 0);
  SvgCanvas zero(40, 10);
  EXPECT_EQ(zero.Draw("<line x1='0' y1='4' x2='40' y2='4' stroke='red'/>",
                      [](RendererProbe& r) {
                        // Cairo takes a pattern of zeros or with a negative length as an error
                        // that sticks to the context, so SetDash has to keep both away from it.
                        // The line then stays solid, with ink at pixel 6 where the gap was above.
                        const double dashes[] = {0, 0};
                        r.SetDash(dashes, 2, 0);  // a pen of width 0 scales its pattern to this
                        const double negative[] = {-1, 2};
                        r.SetDash(negative, 2, 0);
                      }),
            CAIRO_STATUS_SUCCESS);
  EXPECT_GT(zero.Alpha(6, 4), 0);  // solid
}

TEST(SvgRendererCopies, ACopyKeepsTheContextAlive) {
  SvgCanvas canvas(20, 20);
  auto* first = new RendererProbe(canvas.Surface(), 20, 20);
  first->attrs.flags = 0;
  first->attrs.fill = LSVG::LRGBA(1, 0, 0, 1);
  // Taken after the fill is set and drawn with after the original is gone: red pixels need both
  // the copied attributes and a reference of its own to the context.
  RendererProbe copy(*first);
  delete first;
  copy.RenderText("<rect x='2' y='2' width='5' height='5' stroke='none'/>");
  EXPECT_EQ(canvas.At(4, 4), kOpaqueRed);
  RendererProbe other(canvas.Surface(), 1, 1);
  other = copy;
  // Self-assignment must not let go of the context before taking hold of it again.
  other = other;
  EXPECT_EQ(cairo_status(other.Context()), CAIRO_STATUS_SUCCESS);
}

}  // namespace
