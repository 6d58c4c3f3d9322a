#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/nanosvg/SvgPathData.h"

namespace {

std::vector<svgtext::PathDraft> Parse(const char* d) {
  svgtext::PathBuilder b;
  svgtext::ParsePathData(d, b);
  return b.Finish();
}

struct End {
  double x, y;
};

End LastPoint(const svgtext::PathDraft& p) { return {p.points[p.points.size() - 2], p.points.back()}; }
size_t Curves(const svgtext::PathDraft& p) { return (p.points.size() / 2 - 1) / 3; }

TEST(SvgPathData, CommandsRepeatsAndMinifiedNumbers) {
  const struct {
    const char* d;
    size_t subpaths;
    size_t curvesInLast;
    double endX, endY;
    bool closed;
  } cases[] = {
      {"M10 10 L20 10 30 20", 1, 2, 30, 20, false},        // repeated lineto
      {"M10 10 20 10 30 20", 1, 2, 30, 20, false},         // coordinates after a move are lines
      {"m10 10 5 0 0 5", 1, 2, 15, 15, false},             // ... relative ones after a relative move
      {"M0 0L10-20", 1, 1, 10, -20, false},                // the sign separates
      {"M.5.5l.5.5", 1, 1, 1, 1, false},                   // so does a second point
      {"M10 10 H50 h5 V30 v-5", 1, 4, 55, 25, false},
      {"M0 0 C10 0 10 10 0 10 S-10 20 0 20", 1, 2, 0, 20, false},
      {"M0 0 Q10 0 10 10 T20 20", 1, 2, 20, 20, false},
      {"M0 0 a5 5 0 1010 0", 1, 2, 10, 0, false},          // compact arc flags
      {"M0 0 A5 5 0 0 1 10 0 5 5 0 0 1 20 0", 1, 4, 20, 0, false},
      {"M0 0 h10 v10 z l5 5", 2, 1, 5, 5, false},          // drawing goes on from the start after Z
      {"M0 0 h10 v10 Z", 1, 3, 0, 0, true},
      {"M0 0 L10 10 L20 x 30", 1, 1, 10, 10, false},       // an error ends the data
      {"M0 0 L10 10 Z 5 5", 1, 2, 0, 0, true},             // numbers after Z have no command
      {"M0 0 A0 5 0 0 1 10 0", 1, 1, 10, 0, false},        // zero radius: a line
      {"M0 0 A5 5 0 0 1 0 0 L1 1", 1, 1, 1, 1, false},     // arc to the same point adds nothing
  };
  for (const auto& c : cases) {
    const auto paths = Parse(c.d);
    ASSERT_EQ(paths.size(), c.subpaths) << c.d;
    const svgtext::PathDraft& last = paths.back();
    EXPECT_EQ(Curves(last), c.curvesInLast) << c.d;
    EXPECT_NEAR(LastPoint(last).x, c.endX, 1e-9) << c.d;
    EXPECT_NEAR(LastPoint(last).y, c.endY, 1e-9) << c.d;
    EXPECT_EQ(last.closed, c.closed) << c.d;
  }
}

TEST(SvgPathData, NothingDrawnGivesNoPath) {
  for (const char* d : {"", "M10 10", "x", "10 10", "M 1e999 0 L 5 5", "Z", "M0 0 z"}) {
    EXPECT_TRUE(Parse(d).empty()) << d;
  }
  EXPECT_TRUE(Parse(nullptr).empty());
}

TEST(SvgPathData, ArcsFollowTheCircle) {
  // A half circle of radius 5 around (5, 0): every curve point lies close to it.
  const auto paths = Parse("M0 0 A5 5 0 0 1 10 0");
  ASSERT_EQ(paths.size(), 1u);
  const auto& pts = paths[0].points;
  for (size_t i = 0; i < pts.size(); i += 6) {
    EXPECT_NEAR(std::hypot(pts[i] - 5, pts[i + 1]), 5, 1e-9);
  }
}

TEST(SvgPathData, PointLists) {
  std::vector<double> n;
  svgtext::ParsePointList("0,0 10,10 20-5 .5.5", n);
  EXPECT_EQ(n, (std::vector<double>{0, 0, 10, 10, 20, -5, 0.5, 0.5}));
  svgtext::ParsePointList("1 2 x 3", n);
  EXPECT_EQ(n, (std::vector<double>{1, 2}));
}

}  // namespace
