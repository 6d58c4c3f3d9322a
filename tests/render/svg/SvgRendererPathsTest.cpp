/*
 * Checks how the SVG renderer reads and draws documents, from its small parsers up to whole pages.
 * Colour and token parsing are called directly, single path steps go through RendererProbe on a
 * cairo context, and complete documents are drawn on an SvgCanvas whose pixel alpha is then
 * sampled. A cairo context that has met an error keeps that status for good, so one status check
 * after a drawing speaks for the steps before it. The stress and mutation tests lean on this: they
 * draw thousands of inputs on one canvas and stop at the first bad status.
 */
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RendererProbe.h"
#include "render/svg/SvgRendering.h"

namespace {

using zrtest::RendererProbe;
using zrtest::SvgCanvas;

// Names match whole and in their exact case, so Red is black and yellowgreen is not cut short. A
// leading space is skipped, and the three-digit form is not read. Pairs of hex digits convert one
// by one: in #ff80zz the first two give 255/255 and 128/255, and the unreadable third gives 0.
TEST(SvgRendererColors, SixDigitFormAndExactNames) {
  const struct {
    const char* text;
    double r, g, b;
  } cases[] = {
      {"#ff8000", 1, 0.5019607843137255, 0}, {" #ff8000", 1, 0.5019607843137255, 0}, {"#f80", 0, 0, 0},
      {"red", 1, 0, 0},                     {"Red", 0, 0, 0},                       {"yellowgreen", 154 / 255.0, 205 / 255.0, 50 / 255.0},
      {"z", 0, 0, 0},                       {"rgb(255,0,0)", 0, 0, 0},              {"#ff80zz", 1, 0.5019607843137255, 0},
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const LSVG::LRGBA color = LSVG::ParseColor(c.text);
    EXPECT_DOUBLE_EQ(color.red, c.r) << c.text;
    EXPECT_DOUBLE_EQ(color.green, c.g) << c.text;
    EXPECT_DOUBLE_EQ(color.blue, c.b) << c.text;
    // Unreadable text gives opaque black, not a transparent colour, so alpha is 1 in the failing
    // cases too.
    EXPECT_EQ(color.alpha, 1.0) << c.text;
  }
  EXPECT_EQ(LSVG::ParseColor(nullptr).red, 0);
}

// Takes its text by value because NextListToken is handed a writable buffer. The tokens are copied
// into strings before that buffer ends with the call.
std::vector<std::string> Tokens(std::string text) {
  std::vector<std::string> out;
  for (const char* t : LSVG::NextListToken(text.data())) out.push_back(t);
  return out;
}

TEST(SvgRendererPaths, TokensCutAtSeparatorsAndCommandLetters) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Tokens("M 10 10 L 20,10\t30\n20"), (V{"M", "10", "10", "L", "20", "10", "30", "20"}));
  // A command letter ends a token without any space, but a minus sign inside a number does not, so
  // 10-20 stays in one piece. The same goes for a second decimal point in the next case.
  EXPECT_EQ(Tokens("M0,0L10-20z"), (V{"M", "0", "0", "L", "10-20", "z"}));
  EXPECT_EQ(Tokens("1.5.5 Q"), (V{"1.5.5", "Q"}));
  EXPECT_EQ(Tokens(""), V{});
  EXPECT_TRUE(LSVG::NextListToken(nullptr).empty());
}

// Ink of the path drawn with a 1-pixel red stroke (the renderer shifts by half a pixel, so
// element point (x, y) covers pixel (x, y)).
struct Stroked {
  SvgCanvas canvas{100, 100};
  // The path goes into an attribute in single quotes, so d must not contain an apostrophe. The
  // status check has to be an EXPECT, since the ASSERT macros return from the function and cannot
  // be used in a constructor.
  explicit Stroked(const std::string& d, const char* extra = "") {
    EXPECT_EQ(canvas.Draw("<svg><path fill='none' stroke='red' " + std::string(extra) + " d='" + d + "'/></svg>"),
              CAIRO_STATUS_SUCCESS)
        << d;
  }
  // Any coverage counts, so the faint edge pixels of an antialiased line are ink as well.
  bool Ink(int x, int y) const { return canvas.Alpha(x, y) > 0; }
};

TEST(SvgRendererPaths, CommandsAsWritten) {
  // In the two arc cases with radius 20 the ends are 40 apart, exactly the diameter. The centre is
  // therefore (70, 50), and the sweep flag alone decides between the top at (70, 30) and the
  // bottom at (70, 70). In the Q case the path ends at the letter, so the later line through (80,
  // 80) must be missing.
  const struct {
    const char* d;
    std::vector<std::pair<int, int>> inked, clean;
  } cases[] = {
      // Coordinates after a line are not another line: the path ends.
      {"M 10 10 L 20 10 30 20", {{15, 10}}, {{25, 15}, {29, 19}}},
      {"M 10 10 H 50 h 5 V 30", {{30, 10}, {52, 10}, {55, 20}}, {{60, 10}}},
      {"M 10 10 L 40 10 Q 50 50 60 10 L 90 90", {{25, 10}}, {{80, 80}, {50, 40}}},
      {"M 0 50 L 10-20", {{5, 25}}, {{5, 50}}},  // 10-20 is one number, 10; the missing y reads as 0
      {"M 10 80 A 5 5 0 0 1 10 80 L 30 80", {{20, 80}}, {}},
      {"M 10 60 A 0 5 0 0 1 40 60", {{25, 60}}, {{25, 55}}},  // zero radius: a straight line
      {"M 50 50 A 20 20 0 0 1 90 50", {{70, 30}}, {{70, 70}}},
      {"M 50 50 A 20 20 0 0 0 90 50", {{70, 70}}, {{70, 30}}},
      {"M 10 90 L 30 90 z", {{20, 90}}, {}},
      {"10 10 L 50 50", {}, {{30, 30}}},  // no command at all
  };
  for (const auto& c : cases) {
    // A new canvas for every path keeps the ink of one case out of the clean points of the next.
    const Stroked s(c.d);
    for (const auto& [x, y] : c.inked) EXPECT_TRUE(s.Ink(x, y)) << c.d << " at " << x << "," << y;
    for (const auto& [x, y] : c.clean) EXPECT_FALSE(s.Ink(x, y)) << c.d << " at " << x << "," << y;
  }
}

TEST(SvgRendererPaths, RelativeCurvesScaleByHand) {
  SvgCanvas canvas(10, 10);
  RendererProbe r(canvas.Surface(), 10, 10);
  r.SetScale(2, 2);
  r.MoveTo(10, 10, false);
  // The scale is multiplied in before cairo sees the numbers, not set as cairo's matrix, which
  // would make the current point read back unscaled. The move lands on (20, 20), and the relative
  // end (5, 0) adds 10 to x, giving (30, 20).
  r.Curve(5, 0, 5, 0, 5, 0, true);
  double x, y;
  cairo_get_current_point(r.Context(), &x, &y);
  EXPECT_DOUBLE_EQ(x, 30);
  EXPECT_DOUBLE_EQ(y, 20);
  // The end (10, 0) adds 20 to the 30 reached before, so x is 50.
  r.CurveSmooth(0, 0, 10, 0, true);  // reflects the last control point
  cairo_get_current_point(r.Context(), &x, &y);
  EXPECT_DOUBLE_EQ(x, 50);
}

TEST(SvgRendererPaths, NonFiniteNumbersAndDegenerateArcsDrawSafely) {
  // 1e999 is beyond the range of a double. 1e300 and 1e-300 fit, but their squares overflow or
  // vanish, which is where arc arithmetic turns into infinities and NaN. The last case has ends
  // 1e-10 apart with the large arc asked for.
  for (const char* d : {"M0 0 A inf 1 0 0 1 10 10", "M0 0 A nan nan nan 1 1 nan nan", "M 0 0 L nan 5 L 1e999 3",
                        "M 1e300 1e300 A 1e300 1e-300 45 1 1 -1e300 1e300", "M0 0 A 1e-300 1e-300 0 0 1 1e-300 0",
                        "M 10 10 A 5 5 0 1 1 10.0000000001 10"}) {
    const Stroked s(d);  // checks the context is still working
  }
}

TEST(SvgRendererPaths, RelativeCommandsWithoutACurrentPointStartAtTheOrigin) {
  // cairo stops for good at a relative step without a current point; the later shapes of the
  // document must still draw.
  for (const char* d : {"m 10 10 l 20 0", "l 20 20", "h 30", "v 30", "c 5 5 10 10 20 20", "a 5 5 0 0 1 10 10"}) {
    SvgCanvas canvas(60, 60);
    const std::string document = std::string("<svg><path stroke=\"black\" d=\"") + d +
                                 "\"/><rect x=\"40\" y=\"40\" width=\"10\" height=\"10\" fill=\"red\"/></svg>";
    EXPECT_EQ(canvas.Draw(document), CAIRO_STATUS_SUCCESS) << d;
    // None of the paths reaches (45, 45), so ink there can come from the rectangle alone.
    EXPECT_GT(canvas.Alpha(45, 45), 0) << d;
  }
}

// Random and near-degenerate arcs through the whole renderer: cairo aborts the process on a
// NaN angle, so this passing at all is the point; the context must stay usable.
TEST(SvgRendererPaths, ArcStress) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> coord(-50, 150), radius(-80, 80), angle(-400, 400);
  // Distances and radii at the edges of double arithmetic. Adding 1e-300 to an ordinary coordinate
  // changes nothing, so such an arc ends exactly where it starts.
  const double odd[] = {0, 1e-300, 1e-12, 1e-6, 1e12, 1e300};
  SvgCanvas canvas(100, 100);
  RendererProbe r(canvas.Surface(), 100, 100);
  for (int i = 0; i < 4000; ++i) {
    double x0 = coord(rng), y0 = coord(rng), x = coord(rng), y = coord(rng), rx = radius(rng), ry = radius(rng);
    // One third of the arcs end on the height of their start, a tiny or huge step to the side;
    // another third take both radii from the odd values.
    if (i % 3 == 1) x = x0 + odd[rng() % 6] * (rng() % 2 ? 1 : -1), y = y0;
    if (i % 3 == 2) rx = odd[rng() % 6], ry = odd[rng() % 6];
    // Every fifth arc has a horizontal scale of 0, which flattens it. As 5 shares no factor with
    // 3, this meets all three kinds of arc.
    r.SetScale(i % 5 == 0 ? 0 : 1, 1);
    cairo_new_path(r.Context());
    r.MoveTo(x0, y0, false);
    // The two flags range over 0, 1 and 2, so a value that is neither 0 nor 1 is passed too.
    r.Arc(rx, ry, angle(rng), static_cast<int>(rng() % 3), static_cast<int>(rng() % 3), x, y, i % 2 == 0);
    ASSERT_EQ(cairo_status(r.Context()), CAIRO_STATUS_SUCCESS) << i;
  }
  // The path is started anew for each arc, so this strokes the last one.
  cairo_set_source_rgb(r.Context(), 1, 0, 0);
  cairo_stroke(r.Context());
  EXPECT_EQ(cairo_status(r.Context()), CAIRO_STATUS_SUCCESS);
}

TEST(SvgRendererShapes, CircleOutlineInsideItsBox) {
  SvgCanvas canvas(40, 40);
  canvas.Draw("<svg><circle cx='20' cy='20' r='10' fill='none' stroke='red' stroke-width='2'/></svg>");
  // Stroked along radius 9 with width 2: from 8 to 10 around the centre (20.5, 20.5).
  EXPECT_GT(canvas.Alpha(29, 20), 200);
  // The centre of this pixel is 11 from the circle's centre, outside the stroke; that of the next
  // is 7 away, in the unfilled middle.
  EXPECT_EQ(canvas.Alpha(31, 20), 0);
  EXPECT_EQ(canvas.Alpha(27, 20), 0);
  // Half the stroke width comes off the radius, and 1 - 2 / 2 leaves 0. Scaling cairo by 0 would
  // put the context into an error state, and the rectangle after both shapes would be lost.
  SvgCanvas tight(40, 40);
  EXPECT_EQ(tight.Draw("<svg><circle cx='20' cy='20' r='1' stroke='red' stroke-width='2'/>"
                       "<ellipse cx='5' cy='5' rx='1' ry='1' stroke='red' stroke-width='2'/>"
                       "<rect x='30' y='30' width='4' height='4' fill='red'/></svg>"),
            CAIRO_STATUS_SUCCESS);
  EXPECT_GT(tight.Alpha(32, 32), 0);  // scale 0 was not applied, so drawing went on
}

TEST(SvgRendererShapes, RectsLinesAndPolys) {
  SvgCanvas canvas(60, 60);
  canvas.Draw("<svg>"
              "<rect x='2' y='2' height='10' fill='red'/>"                      // no width: nothing
              "<rect x='20' y='2' width='10' height='10' rx='5' fill='red'/>"  // corners stay square
              "<line x1='2' y1='40' x2='20' y2='40' stroke='red' fill='red'/>"
              "<polyline points='30,30 40,40 50' fill='red' stroke='red'/>"
              "<polygon points='30,50 40,50 40,58' fill='red'/>"
              "<polygon points='1,1 2' fill='red' stroke='red'/>"
              "</svg>");
  EXPECT_EQ(canvas.Alpha(5, 5), 0);
  // A corner rounded by 5 would pass through this pixel and cover it in part, so full alpha proves
  // a square one.
  EXPECT_EQ(canvas.Alpha(21, 3), 255);
  EXPECT_GT(canvas.Alpha(10, 40), 0);
  EXPECT_GT(canvas.Alpha(35, 35), 0);   // the one segment
  EXPECT_EQ(canvas.Alpha(45, 35), 0);   // a trailing single number is ignored
  EXPECT_EQ(canvas.Alpha(38, 52), 255);  // closed and filled
  EXPECT_EQ(canvas.Alpha(1, 1), 0);
}

const char* const kSeeds[] = {
    "<svg width='50' height='50' viewBox='0 0 100 100'><style>.a { fill: red; stroke: blue } .b{opacity:.5}</style>"
    "<g opacity='0.8' transform='translate(5 5) rotate(10)'><rect x='1' y='1' width='40' height='40' class='a'/>"
    "<circle cx='50' cy='50' r='20' class='b' stroke-width='3'/><path d='M 10 10 C 20 0 30 0 40 10 S 60 20 70 10"
    " A 10 10 0 1 1 90 90 Z' fill='none' stroke='green'/></g><text x='5' y='90' font-size='12'>Zz</text></svg>",
    "<svg><polygon points='0,0 30,10 10,30' style='fill:#00ff00;stroke:#000000;stroke-width:2'/>"
    "<polyline points='40 40 45 48 49 41' stroke='black'/><ellipse cx='20' cy='40' rx='10' ry='4' fill='blue'/>"
    "<line x1='0' y1='49' x2='49' y2='0' stroke='red' transform='scale(1 0.5) matrix(1 0 0 1 2 2)'/></svg>",
};
const char* const kTokens[] = {"inf", "nan", "-", "1e999", "1e-320", "0", "<g>", "</g>", "'", "A 1e300 0 0 1 1 0 0",
                               "scale(0)", "rotate(1e300 1 1)", "<style>", ".", ":", ";", "}", "\xFF", "e"};

// Seeded mutations through the whole renderer: no crash, no leak, no cairo error state.
TEST(SvgRendererFuzz, MutatedDocumentsKeepTheContextUsable) {
  std::mt19937 rng(31337);
  SvgCanvas canvas(50, 50);
  for (int round = 0; round < 6000; ++round) {
    std::string text = kSeeds[static_cast<size_t>(round) % std::size(kSeeds)];
    const int edits = 1 + static_cast<int>(rng() % 6);
    // An edit can leave the text empty, and the remainder by a size of 0 is undefined, so the loop
    // stops there.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      // The position is below the size, which keeps the index, the insertion and the erasure
      // valid; erase cuts its count at the end of the text.
      const size_t at = rng() % text.size();
      switch (rng() % 4) {
        case 0: text[at] = static_cast<char>(rng() % 95 + 32); break;
        case 1: text.insert(at, kTokens[rng() % std::size(kTokens)]); break;
        case 2: text.erase(at, 1 + rng() % 8); break;
        default: text.resize(at); break;
      }
    }
    // The failing text is printed whole, since rebuilding it from the round number would need all
    // the random draws before it.
    ASSERT_EQ(canvas.Draw(text, [](RendererProbe& r) { r.attrs.flags = 0; }), CAIRO_STATUS_SUCCESS) << text;
  }
}

}  // namespace
