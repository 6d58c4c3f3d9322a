/*
 * Checks LT::RenderSVG against nanosvg structures built by hand, with no SVG text or parser in
 * between. A Picture collects shapes, paths and gradients and owns their memory, and a Canvas
 * renders it once in its constructor and then answers questions about pixels. A Picture therefore
 * has to be complete before its Canvas is made. Expected pixels follow from the geometry, usually
 * sampled away from antialiased edges.
 */
#include <cmath>
#include <deque>
#include <vector>

#include <gtest/gtest.h>

#include "LT/image/SvgDrawing.h"
#include "PictureFixtures.h"
#include "platform/nanosvg/SvgMatrix.h"

namespace {

using zrtest::PixelAt;

// Pixels read back from cairo are 0xAARRGGBB, so red and blue trade places: a kRed fill shows up
// as 0xFFFF0000.
constexpr unsigned kRed = 0xFF0000FF, kBlue = 0xFFFF0000, kGreen = 0xFF00FF00;  // 0xAABBGGRR

// Hand-built pictures: the structs are kept alive by the builder.
class Picture {
 public:
  // The new element starts zeroed, which means no fill, no stroke and no dashes until a test sets
  // them. It is linked behind the previous shape, so shapes are listed in the order they were
  // added.
  NSVGshape& AddShape() {
    mShapes.emplace_back();
    NSVGshape& s = mShapes.back();
    s.opacity = 1;
    s.strokeWidth = 1;
    s.miterLimit = 4;
    if (mShapes.size() > 1) mShapes[mShapes.size() - 2].next = &s;
    mImage.shapes = &mShapes.front();
    return s;
  }
  // A path through the points as straight cubic segments; closed when asked.
  NSVGpath* Polyline(NSVGshape& s, std::vector<float> corners, bool closed) {
    // Needs at least one point. Control points sit at thirds of each side: from (0, 10) to (90,
    // 10) they are (30, 10) and (60, 10). That gives 1 + 3 * sides points. Closing adds no
    // segment, it just sets the flag, so a square has three sides in the list and the fourth comes
    // from closed.
    std::vector<float> pts = {corners[0], corners[1]};
    for (size_t i = 2; i + 1 < corners.size(); i += 2) {
      const float x0 = pts[pts.size() - 2], y0 = pts.back(), x = corners[i], y = corners[i + 1];
      pts.insert(pts.end(), {x0 + (x - x0) / 3, y0 + (y - y0) / 3, x - (x - x0) / 3, y - (y - y0) / 3, x, y});
    }
    // The points are moved into their final place before p.pts takes their address.
    mPoints.push_back(std::move(pts));
    mPaths.emplace_back();
    NSVGpath& p = mPaths.back();
    p.pts = mPoints.back().data();
    p.npts = static_cast<int>(mPoints.back().size() / 2);
    p.closed = closed;
    // Walks to the end of the list so that subpaths keep the order in which they were added.
    NSVGpath** tail = &s.paths;
    while (*tail) tail = &(*tail)->next;
    *tail = &p;
    return &p;
  }
  NSVGpath* Square(NSVGshape& s, float x, float y, float size) {
    return Polyline(s, {x, y, x + size, y, x + size, y + size, x, y + size}, true);
  }
  // A gradient whose unit space maps to the picture by `forward`.
  NSVGgradient* Gradient(const svgtext::Matrix& forward, std::vector<NSVGgradientStop> stops, char spread = 0) {
    // Nanosvg stores the map from picture to gradient space, the opposite of what tests describe,
    // so the matrix is inverted first and then narrowed to float.
    svgtext::Matrix inverse;
    svgtext::Invert(forward, inverse);
    mStops.push_back(std::move(stops));
    mGradients.emplace_back();
    NSVGgradient& g = mGradients.back();
    const double v[6] = {inverse.a, inverse.b, inverse.c, inverse.d, inverse.e, inverse.f};
    for (int i = 0; i < 6; ++i) g.xform[i] = static_cast<float>(v[i]);
    g.spread = spread;
    g.stops = mStops.back().data();
    g.nstops = static_cast<int>(mStops.back().size());
    return &g;
  }
  // Linear gradients run along the unit y axis: (0, 0) maps to the start point and (0, 1) to the
  // end. For (0, 0) to (100, 0) the matrix is {0, -100, 100, 0, 0, 0}, which sends (0, 1) to (100,
  // 0).
  static svgtext::Matrix LinearFrom(double x1, double y1, double x2, double y2) {
    return svgtext::Matrix{y2 - y1, -(x2 - x1), x2 - x1, y2 - y1, x1, y1};
  }
  const NSVGimage* Image() const { return &mImage; }

 private:
  NSVGimage mImage{100, 100, nullptr};
  // The nanosvg structs point at one another and at these elements. A deque does not move its
  // elements when it grows at the end, so the pointers stay valid; a vector would break them.
  std::deque<NSVGshape> mShapes;
  std::deque<NSVGpath> mPaths;
  std::deque<std::vector<float>> mPoints;
  std::deque<NSVGgradient> mGradients;
  std::deque<std::vector<NSVGgradientStop>> mStops;
};

// The colour shares a union with the gradient pointer, so the type has to be set along with it.
void Paint(NSVGpaint& p, unsigned color) {
  p.type = NSVG_PAINT_COLOR;
  p.color = color;
}

// Renders onto a transparent surface and checks the context status, so each test that makes a
// Canvas also proves that drawing left no cairo error behind.
struct Canvas {
  zrtest::SurfacePtr surface;
  explicit Canvas(const NSVGimage* image, int w = 100, int h = 100)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {
    cairo_t* cr = cairo_create(surface.get());
    LT::RenderSVG(cr, image);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
  }
  uint32_t At(int x, int y) const { return PixelAt(surface.get(), x, y); }
  // Channels are premultiplied, so a half transparent red reads as about 128 here, not 255.
  int Red(int x, int y) const { return (At(x, y) >> 16) & 0xFF; }
  int Green(int x, int y) const { return (At(x, y) >> 8) & 0xFF; }
  int Blue(int x, int y) const { return At(x, y) & 0xFF; }
  int Alpha(int x, int y) const { return At(x, y) >> 24; }
};

TEST(SvgDrawing, FillOnlyStrokeOnlyAndNeither) {
  Picture fill, stroke, neither;
  // The square spans 20 to 60, so (40, 40) is inside and (70, 70) outside. The stroke-only picture
  // below must leave that same middle empty.
  NSVGshape& a = fill.AddShape();
  Paint(a.fill, kRed);
  fill.Square(a, 20, 20, 40);
  const Canvas cf(fill.Image());
  EXPECT_EQ(cf.At(40, 40), 0xFFFF0000u);
  EXPECT_EQ(cf.At(70, 70), 0u);
  NSVGshape& b = stroke.AddShape();
  Paint(b.stroke, kBlue);
  b.strokeWidth = 2;
  stroke.Square(b, 20, 20, 40);
  const Canvas cs(stroke.Image());
  EXPECT_EQ(cs.At(40, 40), 0u);
  // The outline is 2 wide, over y 19..21: pixel rows 19 and 20.
  EXPECT_EQ(cs.At(40, 19), 0xFF0000FFu);
  EXPECT_EQ(cs.At(40, 20), 0xFF0000FFu);
  EXPECT_EQ(cs.At(40, 18), 0u);
  EXPECT_EQ(cs.At(40, 21), 0u);
  NSVGshape& c = neither.AddShape();
  neither.Square(c, 20, 20, 40);
  const Canvas cn(neither.Image());
  EXPECT_EQ(cn.At(20, 20), 0u);
  EXPECT_EQ(cn.At(40, 40), 0u);
}

TEST(SvgDrawing, DashesAndCurveCount) {
  Picture p;
  NSVGshape& s = p.AddShape();
  Paint(s.stroke, kGreen);
  s.strokeWidth = 2;
  s.strokeDashCount = 2;
  s.strokeDashArray[0] = 4;
  s.strokeDashArray[1] = 2;
  s.strokeDashOffset = 1;
  // 7 points: two curves, along y = 10 and then down x = 90.
  NSVGpath* path = p.Polyline(s, {0, 10, 90, 10, 90, 90}, false);
  // One start point plus three for each of the two sides.
  ASSERT_EQ(path->npts, 7);
  const Canvas c(p.Image());
  // Offset 1: dash over x 0..3, gap 3..5, dash 5..9, gap 9..11.
  const int on[] = {1, 2, 6, 7, 8, 12};
  const int off[] = {4, 10, 16};
  for (int x : on) EXPECT_EQ(c.Alpha(x, 10), 255) << x;
  for (int x : off) EXPECT_EQ(c.Alpha(x, 10), 0) << x;
  int inked = 0;
  // The stroke covers x 89 to 91, so column 90 lies fully under it. Of the 76 rows looked at,
  // dashes of 4 in every 6 should ink about 51. A solid line would give 76 and a missing curve 0,
  // both outside the bounds.
  for (int y = 12; y < 88; ++y) inked += c.Alpha(90, y) > 0;
  EXPECT_GT(inked, 40);  // the second curve is drawn, dashed
  EXPECT_LT(inked, 70);
}

TEST(SvgDrawing, OverlappingSubpathsLeaveAHole) {
  Picture p;
  // The fill rule stays at zero, which is nanosvg's non-zero value, so the hole shows that the
  // renderer uses even-odd regardless.
  NSVGshape& s = p.AddShape();
  Paint(s.fill, kRed);
  p.Square(s, 10, 10, 80);
  p.Square(s, 30, 30, 40);  // same winding: non-zero would fill it
  const Canvas c(p.Image());
  EXPECT_EQ(c.At(20, 20), 0xFFFF0000u);
  EXPECT_EQ(c.At(50, 50), 0u);
}

TEST(SvgDrawing, StrokeUsesItsOwnGradient) {
  Picture p;
  NSVGshape& s = p.AddShape();
  Paint(s.fill, kRed);
  s.stroke.type = NSVG_PAINT_LINEAR_GRADIENT;
  // Both stops are blue, so the sampled colour does not depend on where along the gradient the
  // pixel lies.
  s.stroke.gradient = p.Gradient(Picture::LinearFrom(0, 0, 100, 0), {{kBlue, 0}, {kBlue, 1}});
  s.strokeWidth = 6;
  p.Square(s, 20, 20, 60);
  const Canvas c(p.Image());
  EXPECT_EQ(c.At(50, 50), 0xFFFF0000u);
  // The stroke is 6 wide around y = 20 and covers 17 to 23, so row 20 must show the gradient and
  // not the red fill.
  EXPECT_EQ(c.At(50, 20), 0xFF0000FFu);
}

TEST(SvgDrawing, LinearGradientPadAndReflect) {
  for (char spread : {NSVG_SPREAD_PAD, NSVG_SPREAD_REFLECT, NSVG_SPREAD_REPEAT}) {
    Picture p;
    NSVGshape& s = p.AddShape();
    s.fill.type = NSVG_PAINT_LINEAR_GRADIENT;
    s.fill.gradient = p.Gradient(Picture::LinearFrom(0, 0, 100, 0), {{kRed, 0}, {kBlue, 1}}, spread);
    // The strip is twice as long as the gradient, so x from 100 to 200 shows the spread mode. It
    // also reaches past the 100 by 100 declared in the image, which must not clip the drawing.
    p.Polyline(s, {0, 0, 200, 0, 200, 10, 0, 10}, true);
    const Canvas c(p.Image(), 200, 10);
    EXPECT_GT(c.Red(5, 5), 230);
    EXPECT_GT(c.Blue(95, 5), 230);
    EXPECT_NEAR(c.Red(50, 5), 128, 6);
    switch (spread) {
      case NSVG_SPREAD_PAD: EXPECT_GT(c.Blue(195, 5), 250); break;
      // Pixel 195 has its centre at 1.955 gradient lengths. Mirrored that is 0.045, close to the
      // red stop; repeated it is 0.955, close to blue.
      case NSVG_SPREAD_REFLECT: EXPECT_GT(c.Red(195, 5), 230); break;  // mirrored
      default:
        EXPECT_GT(c.Blue(195, 5), 230);
        EXPECT_GT(c.Red(105, 5), 230);  // starts again at 100
        break;
    }
  }
}

TEST(SvgDrawing, RadialGradientFromFocusToRim) {
  // Centre (60, 50), radius 25, focal point at the centre; the centre is away from the origin,
  // which a focal point taken without the translation would miss.
  Picture p;
  NSVGshape& s = p.AddShape();
  s.fill.type = NSVG_PAINT_RADIAL_GRADIENT;
  // The focal point is left at zero in gradient space, which the matrix places at the centre (60,
  // 50).
  s.fill.gradient = p.Gradient(svgtext::Matrix{25, 0, 0, 25, 60, 50}, {{kRed, 0}, {kBlue, 1}});
  p.Square(s, 0, 0, 100);
  const Canvas c(p.Image());
  EXPECT_GT(c.Red(60, 50), 240);
  EXPECT_LT(c.Blue(60, 50), 15);
  EXPECT_GT(c.Blue(60, 76), 250);  // at and beyond the rim: the last stop
  EXPECT_GT(c.Blue(5, 5), 250);
  // The pixel centre is 12.5 from the centre, half the radius, so red and blue are mixed about
  // evenly.
  EXPECT_NEAR(c.Red(60 + 12, 50), 128, 12);
}

TEST(SvgDrawing, LargeAndDegenerateGradients) {
  // A 3000-pixel gradient: its stored map has a determinant far below 1e-6, yet it is a
  // perfectly good gradient.
  Picture big;
  NSVGshape& s = big.AddShape();
  s.fill.type = NSVG_PAINT_LINEAR_GRADIENT;
  // The midpoint is at x = 50, so the visible square shows just a thin slice near the even mix of
  // both stops.
  s.fill.gradient = big.Gradient(Picture::LinearFrom(-1450, 0, 1550, 0), {{kRed, 0}, {kBlue, 1}});
  big.Square(s, 0, 0, 100);
  const Canvas cb(big.Image());
  EXPECT_NEAR(cb.Red(50, 50), 127, 4);
  EXPECT_NEAR(cb.Blue(50, 50), 128, 4);
  // A gradient without extent paints as its last stop.
  Picture flat;
  NSVGshape& f = flat.AddShape();
  f.fill.type = NSVG_PAINT_LINEAR_GRADIENT;
  // Start and end coincide, so no position along the gradient can be worked out. Green is the last
  // stop and must cover the whole square.
  f.fill.gradient = flat.Gradient(Picture::LinearFrom(5, 5, 5, 5), {{kRed, 0}, {kGreen, 1}});
  flat.Square(f, 0, 0, 100);
  const Canvas cf(flat.Image());
  EXPECT_EQ(cf.At(50, 50), 0xFF00FF00u);
}

TEST(SvgDrawing, OpacityHalvesEveryColour) {
  Picture p;
  NSVGshape& s = p.AddShape();
  s.opacity = 0.5f;
  Paint(s.fill, kRed);
  s.stroke.type = NSVG_PAINT_LINEAR_GRADIENT;
  s.stroke.gradient = p.Gradient(Picture::LinearFrom(0, 0, 100, 0), {{kBlue, 0}, {kBlue, 1}});
  s.strokeWidth = 4;
  p.Square(s, 20, 20, 60);
  const Canvas c(p.Image());
  EXPECT_NEAR(c.Alpha(50, 50), 128, 1);
  // Row 19 lies in the outer half of the stroke, which covers y 18 to 22, where no fill is
  // underneath. Further in, stroke over fill would add up to an alpha near 191.
  EXPECT_NEAR(c.Alpha(50, 19), 128, 1);
}

TEST(SvgDrawing, UnusableNumbersLeaveTheContextWorking) {
  Picture p;
  NSVGshape& s = p.AddShape();
  Paint(s.stroke, kRed);
  // A cairo context that meets an invalid dash stays in its error state and ignores later drawing.
  // These values must therefore be dealt with before they reach cairo, or the green square that
  // follows would be missing.
  s.strokeWidth = -3;
  s.miterLimit = NAN;
  s.strokeDashCount = 2;
  s.strokeDashArray[0] = -1;
  s.strokeDashArray[1] = 2;
  p.Square(s, 10, 10, 10);
  NSVGshape& t = p.AddShape();
  t.strokeDashCount = 3;  // all zeros
  Paint(t.fill, kGreen);
  p.Square(t, 50, 50, 20);
  const Canvas c(p.Image());  // checks the context status
  EXPECT_EQ(c.At(60, 60), 0xFF00FF00u);
  // A null context must be tolerated; returning without a crash is the whole check.
  LT::RenderSVG(nullptr, p.Image());
}

}  // namespace
