/*
 * Checks the small parts beneath SVG drawing: number scanning, colours, transform lists, matrix
 * inversion, arc conversion and style properties. Most tests walk a table of inputs with expected
 * results and print the input text when a row fails, so one run shows all failing rows. Output
 * variables are often reused from call to call, so the order of calls inside a test matters: the
 * Style of the last test carries its values from one ApplyProperty to the next.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/nanosvg/SvgArc.h"
#include "platform/nanosvg/SvgColor.h"
#include "platform/nanosvg/SvgMatrix.h"
#include "platform/nanosvg/SvgNumber.h"
#include "platform/nanosvg/SvgStyle.h"
#include "platform/nanosvg/SvgTransformArgs.h"
#include "support/LocaleGuard.h"

namespace {

using svgtext::ArcShape;

struct Scanned {
  bool found;
  double value;
  std::string rest;
};

// ScanNumber reports failure by returning its start pointer, so found is just whether the end
// moved. The rest is read up to the terminating NUL, so the text must not hold one inside.
Scanned Scan(const std::string& text) {
  double v = -7;
  const char* end = svgtext::ScanNumber(text.c_str(), text.c_str() + text.size(), v);
  return {end != text.c_str(), v, std::string(end)};
}

// An exponent counts only when digits follow it: 1em stops before the e and leaves em, while 2e-1
// is taken whole. 0x10 is a zero followed by x10, where strtod would read 16. A number too large
// for a double is refused with nothing consumed, and a leading blank is not skipped.
TEST(SvgNumber, ReadsSvgNumberSyntaxOnly) {
  const struct {
    const char* text;
    bool found;
    double value;
    const char* rest;
  } cases[] = {
      {"10", true, 10, ""},          {"-1.5e3x", true, -1500, "x"}, {"10-20", true, 10, "-20"},
      {".5.5", true, 0.5, ".5"},     {"+.25", true, 0.25, ""},      {"5.", true, 5, ""},
      {"1em", true, 1, "em"},        {"2e-1", true, 0.2, ""},       {"3E+2 ", true, 300, " "},
      {"inf", false, 0, "inf"},      {"nan", false, 0, "nan"},      {"-infinity", false, 0, "-infinity"},
      {"1e999", false, 0, "1e999"},  {".", false, 0, "."},          {"+", false, 0, "+"},
      {"", false, 0, ""},            {"0x10", true, 0, "x10"},      {" 1", false, 0, " 1"},
  };
  for (const auto& c : cases) {
    const Scanned s = Scan(c.text);
    EXPECT_EQ(s.found, c.found) << c.text;
    // The value column of a refused row is a filler and is not compared.
    if (c.found) {
      EXPECT_DOUBLE_EQ(s.value, c.value) << c.text;
    }
    EXPECT_EQ(s.rest, c.rest) << c.text;
  }
  // Unlike the scanner, ReadNumber skips leading blanks. Text without a number and a null pointer
  // both read as 0, so a caller cannot tell them from a real 0.
  EXPECT_EQ(svgtext::ReadNumber("  42.5abc"), 42.5);
  EXPECT_EQ(svgtext::ReadNumber("abc"), 0);
  EXPECT_EQ(svgtext::ReadNumber(nullptr), 0);
}

TEST(SvgNumber, IgnoresTheThreadLocale) {
  // With a decimal comma in force, strtod would stop 1.5 at the point and take 1,5 as one number;
  // either would fail here.
  ZR_WITH_LOCALE(guard, zrtest::kCommaLocale);
  EXPECT_EQ(svgtext::ReadNumber("1.5"), 1.5);
  EXPECT_EQ(Scan("1,5").rest, ",5");
}

TEST(SvgColor, NamedColoursAreFoundByExactName) {
  // A colour added to the table must go in at its strcmp place. Equal neighbours still count as
  // sorted, so this does not find a name entered twice.
  ASSERT_TRUE(std::is_sorted(std::begin(svgtext::kNamedColors), std::end(svgtext::kNamedColors),
                             [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; }));
  const svgtext::NamedColor* green = svgtext::FindNamedColor("yellowgreen");
  ASSERT_NE(green, nullptr);
  EXPECT_EQ(green->red, 154);
  EXPECT_EQ(green->green, 205);
  EXPECT_EQ(green->blue, 50);
  EXPECT_NE(svgtext::FindNamedColor("aliceblue"), nullptr);
  EXPECT_NE(svgtext::FindNamedColor("z"), nullptr);
  EXPECT_EQ(svgtext::FindNamedColor("Red"), nullptr);
  // A known name with more letters behind it must not match by its beginning.
  EXPECT_EQ(svgtext::FindNamedColor("lightgoldenrodyellowish"), nullptr);
  EXPECT_EQ(svgtext::FindNamedColor(nullptr), nullptr);
  EXPECT_EQ(sizeof(svgtext::NamedColor), 25u);
}

// Red sits in the lowest byte: #ff8000 has red FF, green 80 and blue 00, which makes 0x0080FF.
// Short forms double each digit, so #f80 is ff8800 and gives 0x0088FF. 50% of 255 is 127.5 and is
// expected as 128, hex 80.
TEST(SvgColor, CssColourForms) {
  const struct {
    const char* text;
    bool ok;
    uint32_t rgb;  // 0x00BBGGRR
  } cases[] = {
      {"#ff8000", true, 0x0080FF}, {"#f80", true, 0x0088FF},          {" RED ", true, 0x0000FF},
      {"rgb(255, 128, 0)", true, 0x0080FF}, {"rgb(100%,50%,0%)", true, 0x0080FF}, {"grey", true, 0x808080},
      {"#ggg", false, 0},          {"#ff80", false, 0},                {"nonsense", false, 0},
      {"rgb(1,2)", false, 0},      {"", false, 0},
  };
  for (const auto& c : cases) {
    uint32_t rgb = 0xDEAD;
    EXPECT_EQ(svgtext::ParseCssColor(c.text, rgb), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(rgb, c.rgb) << c.text;
    }
  }
}

TEST(SvgTransform, ArgumentLists) {
  double v[6];
  int n = 0;
  // The result is the offset of the closing parenthesis, not of the character after it: rotate(
  // takes offsets 0 to 6, the arguments 7 to 14, and the parenthesis is at 15. An offset of 0
  // means there is no complete list.
  EXPECT_EQ(svgtext::ReadTransformArgs("rotate(90 10,10) x", v, 6, n), 15u);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(v[0], 90);
  EXPECT_EQ(v[2], 10);
  EXPECT_EQ(svgtext::ReadTransformArgs("scale", v, 6, n), 0u);
  EXPECT_EQ(svgtext::ReadTransformArgs("scale(2", v, 6, n), 0u);
  // n can exceed the capacity passed in, so a loop over v must be bounded by the array size and
  // not by n alone.
  svgtext::ReadTransformArgs("matrix(1 2 3 4 5 6 7 8)", v, 6, n);
  EXPECT_EQ(n, 8);  // all counted, six stored
  svgtext::ReadTransformArgs("translate(1e999 --2)", v, 6, n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(v[0], 0);  // not finite: read as 0
}

// The transform written last acts first. translate(10) scale(2) takes x = 1 to 2 and then to 12;
// scale(2) translate(10) takes it to 11 and then to 22. rotate(180 1 1) turns around (1, 1), so
// (1, 0) lands on (1, 2).
TEST(SvgTransform, ListsComposeRightToLeft) {
  const struct {
    const char* text;
    double x, y;  // where (1, 0) lands
  } cases[] = {
      {"translate(10 5)", 11, 5},
      {"translate(10) scale(2)", 12, 0},
      {"scale(2) translate(10)", 22, 0},
      {"rotate(90)", 0, 1},
      {"rotate(180 1 1)", 1, 2},
      {"matrix(1 0 0 1 3 4)", 4, 4},
      {"skewY(45)", 1, 1},
      {"scale()", 1, 0},                 // no arguments: skipped
      {"translate(1,2,3) scale(3)", 3, 0},  // unreadable list skipped, the rest still read
      {"bogus(5) translate(1)", 2, 0},
  };
  for (const auto& c : cases) {
    const svgtext::Matrix m = svgtext::ParseTransformList(c.text);
    double x, y;
    svgtext::Apply(m, 1, 0, x, y);
    EXPECT_NEAR(x, c.x, 1e-9) << c.text;
    EXPECT_NEAR(y, c.y, 1e-9) << c.text;
  }
}

TEST(SvgMatrix, InverseOfSquashedMapIsRefused) {
  svgtext::Matrix inv;
  EXPECT_TRUE(svgtext::Invert(svgtext::Matrix{2, 0, 0, 4, 1, 1}, inv));
  EXPECT_EQ(inv.a, 0.5);
  EXPECT_EQ(inv.e, -0.5);
  // A large gradient: tiny determinant in its inverse, still invertible.
  EXPECT_TRUE(svgtext::Invert(svgtext::Matrix{1e-4, 0, 0, 1e-4, 0, 0}, inv));
  // The determinant is 1 * 4 - 2 * 2 = 0. The call before left a large value in inv.a, so the 0
  // below shows that a refusal overwrites the output.
  EXPECT_FALSE(svgtext::Invert(svgtext::Matrix{1, 2, 2, 4, 0, 0}, inv));
  EXPECT_EQ(inv.a, 0);
}

TEST(SvgArc, EndpointToCentre) {
  svgtext::CenterArc a{};
  // The chord from (0, 0) to (10, 0) is a diameter at radius 5, so the centre is its midpoint and
  // the turn is half a circle.
  ASSERT_EQ(svgtext::ToCenterArc(0, 0, 5, 5, 0, 0, 1, 10, 0, a), ArcShape::kArc);
  EXPECT_NEAR(a.cx, 5, 1e-9);
  EXPECT_NEAR(a.cy, 0, 1e-9);
  EXPECT_NEAR(std::fabs(a.delta), M_PI, 1e-9);
  // Radii too small to reach the end point grow until they do.
  ASSERT_EQ(svgtext::ToCenterArc(0, 0, 1, 1, 0, 0, 0, 10, 0, a), ArcShape::kArc);
  EXPECT_NEAR(a.rx, 5, 1e-9);
  EXPECT_LT(a.delta, 0);  // sweep 0 turns the negative way
  EXPECT_EQ(svgtext::ToCenterArc(3, 3, 5, 5, 0, 0, 1, 3, 3, a), ArcShape::kNothing);
  EXPECT_EQ(svgtext::ToCenterArc(0, 0, 0, 5, 0, 0, 1, 10, 0, a), ArcShape::kLine);
  // Neither radius is zero, but their ratio is beyond the range of a double, so the arc falls back
  // to a line.
  EXPECT_EQ(svgtext::ToCenterArc(0, 0, 1e-320, 1e300, 0, 0, 1, 10, 0, a), ArcShape::kLine);
}

// Random and near-degenerate arcs: whatever comes out is finite, since cairo aborts the whole
// process on a NaN arc angle.
TEST(SvgArc, StressNeverYieldsNaN) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> coord(-100, 100), radius(-50, 50), angle(-720, 720);
  const double tiny[] = {0, 1e-300, 1e-15, 1e-8, 1, 1e8, 1e150, 1e300, -1e-12};
  int arcs = 0;
  for (int i = 0; i < 20000; ++i) {
    // Radii may come out negative here, and case 0 of the switch keeps these plain random values.
    double x0 = coord(rng), y0 = coord(rng), x = coord(rng), y = coord(rng), rx = radius(rng), ry = radius(rng);
    switch (i % 4) {
      case 1: x = x0 + tiny[rng() % 9], y = y0 + tiny[rng() % 9]; break;  // end almost at the start
      case 2: rx = tiny[rng() % 9], ry = tiny[rng() % 9]; break;
      // The radius is half the chord, at times a hair more. The centre then lies almost on the
      // chord, where rounding can push the value under a square root below zero and so give NaN.
      case 3: rx = ry = std::hypot(x - x0, y - y0) / 2 * (1 + tiny[rng() % 9] * 1e-9); break;  // exactly reachable
      default: break;
    }
    svgtext::CenterArc a{};
    // The compiler chooses the order in which these random arguments are drawn, so the same seed
    // can give other arcs when built elsewhere.
    if (svgtext::ToCenterArc(x0, y0, rx, ry, angle(rng), static_cast<int>(rng() % 2), static_cast<int>(rng() % 2), x,
                             y, a) != ArcShape::kArc) {
      continue;
    }
    ++arcs;
    for (double v : {a.cx, a.cy, a.rx, a.ry, a.phi, a.theta1, a.delta}) ASSERT_TRUE(std::isfinite(v)) << i;
    ASSERT_LE(std::fabs(a.delta), 2 * M_PI + 1e-9) << i;
  }
  // Lines and empty arcs are skipped above, so without this a converter that hardly ever returned
  // an arc would pass. More than half of the 20000 rounds must be real arcs.
  EXPECT_GT(arcs, 10000);
}

TEST(SvgStyle, PropertiesByFullName) {
  svgtext::Style s;
  const svgtext::LengthContext c;
  svgtext::ApplyDeclarations(s, "fill: none; stroke:#00f ;stroke-linecap: round;stroke-linejoin:bevel;"
                                "stroke-dasharray: 4, 2, 1; stroke-miterlimit: 10; opacity: .5; fill-rule: evenodd",
                             c);
  EXPECT_EQ(s.fill.kind, svgtext::Paint::kNone);
  EXPECT_EQ(s.stroke.kind, svgtext::Paint::kColor);
  EXPECT_EQ(s.stroke.rgb, 0xFF0000u);
  EXPECT_EQ(s.lineCap, 1);
  EXPECT_EQ(s.lineJoin, 2);
  // An odd number of dashes is repeated once to make it even, so 4, 2, 1 becomes six entries.
  EXPECT_EQ(s.dashes, (std::vector<double>{4, 2, 1, 4, 2, 1}));
  EXPECT_EQ(s.miterLimit, 10);
  EXPECT_EQ(s.ownOpacity, 0.5);
  EXPECT_EQ(s.strokeOpacity, 1);
  // One negative entry voids the whole list, and the six dashes set before must go with it. A list
  // of zeros is dropped too, since cairo treats both as an invalid dash.
  svgtext::ApplyProperty(s, "stroke-dasharray", "4 -1", c);
  EXPECT_TRUE(s.dashes.empty());
  svgtext::ApplyProperty(s, "stroke-dasharray", "0 0", c);
  EXPECT_TRUE(s.dashes.empty());
  // The reference wins over the fallback colour behind it, and the name is kept without its #
  // sign.
  svgtext::ApplyProperty(s, "fill", "url(#g) red", c);
  EXPECT_EQ(s.fill.kind, svgtext::Paint::kGradient);
  EXPECT_EQ(s.fill.gradient, "g");
  // The width was not set before, so 1 is the default that an unreadable value leaves in place.
  svgtext::ApplyProperty(s, "stroke-width", "nan", c);
  EXPECT_EQ(s.strokeWidth, 1);
}

}  // namespace
