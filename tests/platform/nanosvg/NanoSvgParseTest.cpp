/*
 * Feeds small SVG texts to the parser and checks the picture it returns: its size, its shapes with
 * their paths and paints, and the gradients. Parse and Svg build the input and ImagePtr owns the
 * result, so shape and gradient pointers taken from it hold only while that pointer lives. Shapes
 * form a linked list in document order, and their points are already in picture coordinates, with
 * view box and transforms applied. A refused document gives a null image, not a partial one.
 */
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/nanosvg/NanoSvg.h"

namespace {

// unique_ptr does not call its deleter for a null pointer, so a refused document needs no special
// care here.
struct ImageDeleter {
  void operator()(NSVGimage* image) const { nsvgDelete(image); }
};
using ImagePtr = std::unique_ptr<NSVGimage, ImageDeleter>;

// Takes the text by value because nsvgParse is handed a writable buffer; the copy leaves the
// caller's string alone. At 72 units to the inch, a point is one unit and a pica is 12.
ImagePtr Parse(std::string text) { return ImagePtr(nsvgParse(text.data(), "px", 72.0f)); }

// Callers write their attributes in single quotes, which XML allows, so that the C++ literals need
// no escapes.
std::string Svg(const std::string& attributes, const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + ">" + body + "</svg>";
}

int CountShapes(const NSVGimage* image) {
  int n = 0;
  for (const NSVGshape* s = image->shapes; s; s = s->next) ++n;
  return n;
}

// Width and height come first: 2cm is 72 / 2.54 * 2, about 56.7. Where they are missing or
// unusable, such as -5 or nan, the view box gives the size, with spaces or commas between its
// numbers. With neither, the extent of the shapes counts: the rect gives 20 by 30, without its
// offset of 10. Sizes below 1 and as large as 30000 are kept as they are.
TEST(NanoSvgParse, PictureSizeFromWidthHeightAndViewBox) {
  const struct {
    const char* attributes;
    const char* body;
    float width, height;
  } cases[] = {
      {"width='100' height='50'", "", 100, 50},
      {"width='2cm' height='1in'", "", 72 / 2.54f * 2, 72},
      {"width='10pt' height='1pc'", "", 10, 12},
      {"viewBox='0 0 30 40'", "", 30, 40},
      {"viewBox='0,0,30,40'", "", 30, 40},
      {"width='-5' height='nan' viewBox='0 0 30 40'", "", 30, 40},
      {"", "<rect x='10' y='10' width='20' height='30'/>", 20, 30},
      {"width='0.5' height='20'", "", 0.5f, 20},
      {"width='30000' height='30000'", "", 30000, 30000},
  };
  for (const auto& c : cases) {
    const ImagePtr image = Parse(Svg(c.attributes, c.body));
    ASSERT_NE(image, nullptr) << c.attributes;
    EXPECT_NEAR(image->width, c.width, 1e-3) << c.attributes;
    EXPECT_NEAR(image->height, c.height, 1e-3) << c.attributes;
  }
}

// A 50 by 25 view box in a 100 by 100 picture could grow 2 times across and 4 times down. By
// default the smaller factor holds for both, giving 100 by 50, centred with (100 - 50) / 2 = 25
// above it. xMinYMin moves it to the top, and none stretches each axis by its own factor.
TEST(NanoSvgParse, ViewBoxIsFittedIntoThePicture) {
  const struct {
    const char* attributes;
    float x0, y0, x1, y1;  // where the view box corners land
  } cases[] = {
      {"width='100' height='100' viewBox='0 0 50 25'", 0, 25, 100, 75},
      {"width='100' height='100' viewBox='0 0 50 25' preserveAspectRatio='xMinYMin'", 0, 0, 100, 50},
      {"width='100' height='100' viewBox='0 0 50 25' preserveAspectRatio='none'", 0, 0, 100, 100},
      {"width='100' height='100' viewBox='10 20 50 25' preserveAspectRatio='none'", 0, 0, 100, 100},
  };
  for (const auto& c : cases) {
    std::string body = "<path d='M";
    // Draws the diagonal of the view box, so the path's two ends are the corners to compare. The
    // box that starts at 10,20 ends at 10 + 50 = 60 and 20 + 25 = 45.
    body += std::string(std::strstr(c.attributes, "10 20") ? "10 20 L60 45" : "0 0 L50 25") + "'/>";
    const ImagePtr image = Parse(Svg(c.attributes, body));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->shapes, nullptr);
    const NSVGpath* p = image->shapes->paths;
    EXPECT_NEAR(p->pts[0], c.x0, 1e-4) << c.attributes;
    EXPECT_NEAR(p->pts[1], c.y0, 1e-4) << c.attributes;
    // A straight line is stored as a cubic curve: start, two control points, end. Its end point is
    // therefore the fourth pair, pts[6] and pts[7].
    EXPECT_NEAR(p->pts[6], c.x1, 1e-4) << c.attributes;
    EXPECT_NEAR(p->pts[7], c.y1, 1e-4) << c.attributes;
  }
}

TEST(NanoSvgParse, RefusesWhatIsNoSvgDocument) {
  std::string deep = "<svg>";
  // 300 nested groups are refused although the text is well formed, while the 100 further down are
  // accepted, so the depth limit lies between the two.
  for (int i = 0; i < 300; ++i) deep += "<g>";
  for (int i = 0; i < 300; ++i) deep += "</g>";
  deep += "</svg>";
  // The others are an empty text, a text without markup, an unfinished tag, a group that is never
  // closed, and a root element other than svg.
  for (const std::string& text : {std::string(""), std::string("not xml"), std::string("<svg"),
                                  std::string("<svg><g></svg>"), std::string("<html><svg/></html>"), deep}) {
    EXPECT_EQ(Parse(text), nullptr) << text.substr(0, 40);
  }
  EXPECT_EQ(nsvgParse(nullptr, "px", 72), nullptr);
  // Deleting null must do nothing; reaching the next line is the whole check.
  nsvgDelete(nullptr);
  // An XML declaration, a comment, a DOCTYPE and a namespace prefix on every tag are all accepted.
  std::string fine = "<?xml version='1.0'?><!-- c --><!DOCTYPE svg><svg:svg xmlns:svg='http://www.w3.org/2000/svg'>";
  for (int i = 0; i < 100; ++i) fine += "<svg:g>";
  fine += "<svg:rect width='1' height='1'/>";
  for (int i = 0; i < 100; ++i) fine += "</svg:g>";
  fine += "</svg:svg>";
  const ImagePtr ok = Parse(fine);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(CountShapes(ok.get()), 1);
}

TEST(NanoSvgParse, EveryBasicShapeAndOnlyVisibleOnes) {
  const ImagePtr image = Parse(Svg("width='100' height='100'",
                                   "<rect width='10' height='10'/><rect width='10' height='10' rx='3'/>"
                                   "<circle cx='5' cy='5' r='5'/><ellipse rx='3' ry='2'/>"
                                   "<line x2='5' y2='5' stroke='red'/><polyline points='0,0 5,5 9,0'/>"
                                   "<polygon points='0,0 5,5 9,0'/><path d='M0 0 L5 5'/>"
                                   "<rect width='0' height='10'/><circle r='0'/><polygon points='1,1'/>"
                                   "<defs><rect width='10' height='10'/></defs>"
                                   "<symbol><rect width='10' height='10'/></symbol>"
                                   "<g display='none'><rect width='10' height='10'/></g>"
                                   "<rect width='10' height='10' style='display:none'/>"
                                   "<g visibility='hidden'><rect width='10' height='10'/>"
                                   "<rect width='10' height='10' visibility='visible'/></g>"
                                   "<text>t</text><metadata><rect width='10' height='10'/></metadata>"));
  ASSERT_NE(image, nullptr);
  // Eight shapes from the first four lines of the body, plus the rect that sets itself visible
  // inside the hidden group. Shapes without extent, such as a zero width, a zero radius or a
  // one-point polygon, are left out, as is what stands in defs, symbol or metadata or has display
  // none.
  EXPECT_EQ(CountShapes(image.get()), 9);
}

TEST(NanoSvgParse, StylesCascadeAndCompound) {
  const ImagePtr image = Parse(Svg("width='10' height='10'",
                                   "<g fill='red' opacity='0.5' color='#00ff00'>"
                                   "  <g opacity='0.5' stroke='currentColor'>"
                                   "    <rect width='1' height='1' fill='blue' style='fill: none; stroke-width: 3'/>"
                                   "    <rect width='1' height='1' fill-opacity='0.5'/>"
                                   "  </g>"
                                   "  <rect width='1' height='1' stroke-width='2' transform='scale(2)'"
                                   "        stroke='black' stroke-dasharray='1 2' stroke-linecap='round'/>"
                                   "</g>"));
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(CountShapes(image.get()), 3);
  const NSVGshape* a = image->shapes;
  const NSVGshape* b = a->next;
  const NSVGshape* c = b->next;
  EXPECT_EQ(a->fill.type, NSVG_PAINT_NONE);  // the style attribute beats the attribute
  EXPECT_EQ(a->stroke.type, NSVG_PAINT_COLOR);
  // currentColor takes the colour #00ff00 from the outer group. Colours are packed with alpha in
  // the top byte, then blue, green, and red in the lowest.
  EXPECT_EQ(a->stroke.color, 0xFF00FF00u);
  EXPECT_EQ(a->strokeWidth, 3);
  // Group opacities multiply: 0.5 * 0.5 = 0.25. The third shape lies in the outer group alone and
  // keeps 0.5.
  EXPECT_FLOAT_EQ(a->opacity, 0.25f);
  // The red comes from the outer group's fill, 0xFF in the lowest byte; an opacity of 0.5 rounds
  // to 0x80 in the top one.
  EXPECT_EQ(b->fill.color, 0x800000FFu);  // fill-opacity lands in the colour's alpha
  EXPECT_FLOAT_EQ(c->opacity, 0.5f);
  EXPECT_EQ(c->strokeWidth, 4);  // scaled with the shape
  ASSERT_EQ(c->strokeDashCount, 2);
  // Dash lengths grow with the transform as the stroke width does: 2 * 2 = 4.
  EXPECT_EQ(c->strokeDashArray[1], 4);
  EXPECT_EQ(c->strokeLineCap, NSVG_CAP_ROUND);
  EXPECT_NEAR(c->paths->pts[6], 2, 1e-6);  // (1, 0) scaled by 2
}

// Gradient space of a picture point, from the stored map.
void ToGradient(const NSVGgradient* g, float x, float y, float& gx, float& gy) {
  // The map is stored in column order: two factors for x, two for y, then the offset. It leads
  // from the picture to the gradient, so a test can ask where a picture point falls.
  gx = g->xform[0] * x + g->xform[2] * y + g->xform[4];
  gy = g->xform[1] * x + g->xform[3] * y + g->xform[5];
}

TEST(NanoSvgParse, GradientsResolveUnitsLinksAndTransforms) {
  const ImagePtr image = Parse(Svg(
      "width='200' height='100'",
      "<defs><linearGradient id='base' spreadMethod='reflect'><stop offset='0' stop-color='red'/>"
      "<stop offset='50%' stop-color='blue' stop-opacity='0.5'/><stop offset='0.2' stop-color='lime'/></linearGradient>"
      "<linearGradient id='box' xlink:href='#base' xmlns:xlink='http://www.w3.org/1999/xlink'/>"
      "<radialGradient id='user' gradientUnits='userSpaceOnUse' cx='50' cy='50' r='25' fx='60' href='#base'/>"
      "<linearGradient id='loop1' href='#loop2'/><linearGradient id='loop2' href='#loop1'/></defs>"
      "<rect x='100' y='0' width='100' height='50' fill='url(#box)'/>"
      "<g transform='translate(10 0)'><circle cx='50' cy='50' r='25' fill='url(#user)'/></g>"
      "<rect width='5' height='5' fill='url(#missing)' stroke='url(#loop1)'/>"));
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(CountShapes(image.get()), 3);
  const NSVGshape* box = image->shapes;
  ASSERT_EQ(box->fill.type, NSVG_PAINT_LINEAR_GRADIENT);
  const NSVGgradient* g = box->fill.gradient;
  EXPECT_EQ(g->spread, NSVG_SPREAD_REFLECT);  // inherited through the link
  ASSERT_EQ(g->nstops, 3);
  // Blue at half opacity: 0x80 for alpha, then 0xFF in the blue byte.
  EXPECT_EQ(g->stops[1].color, 0x80FF0000u);
  // The last stop asks for 0.2 but follows one at 0.5, so it is raised to 0.5.
  EXPECT_FLOAT_EQ(g->stops[2].offset, 0.5f);  // offsets never go back
  float gx, gy;
  // For a linear gradient, gy is the place along the line, from 0 to 1. The gradient names no
  // units, so it spans the shape's own box, here x from 100 to 200.
  ToGradient(g, 100, 25, gx, gy);  // left edge of the box: start of the line
  EXPECT_NEAR(gy, 0, 1e-5);
  ToGradient(g, 200, 25, gx, gy);  // right edge: its end
  EXPECT_NEAR(gy, 1, 1e-5);
  const NSVGshape* circle = box->next;
  ASSERT_EQ(circle->fill.type, NSVG_PAINT_RADIAL_GRADIENT);
  const NSVGgradient* r = circle->fill.gradient;
  // The centre 50 plus the group's shift of 10 is 60. One radius further right, 60 + 25 = 85, the
  // distance from the centre must be 1.
  ToGradient(r, 60, 50, gx, gy);  // the centre moved with the group
  EXPECT_NEAR(gx, 0, 1e-5);
  EXPECT_NEAR(gy, 0, 1e-5);
  ToGradient(r, 85, 50, gx, gy);
  EXPECT_NEAR(std::hypot(gx, gy), 1, 1e-5);
  // The focus is stored relative to the centre in units of the radius: (60 - 50) / 25 = 0.4.
  EXPECT_NEAR(r->fx, 0.4, 1e-6);
  const NSVGshape* none = circle->next;
  // A link to an unknown id paints nothing, the same result as for the loop, and the shape itself
  // stays in the list.
  EXPECT_EQ(none->fill.type, NSVG_PAINT_NONE);
  EXPECT_EQ(none->stroke.type, NSVG_PAINT_NONE);  // a link loop holds no stops
}

}  // namespace
