/*
 * Draws with the cairo chart backend into small pictures in memory and reads single pixels back.
 * Canvas brings together the picture, its cairo context and the plot state that the gp_cairo
 * functions work on. Positions are given in twentieths of a pixel, so a check at pixel 50 looks at
 * units 1000 to 1019. Helpers that need no picture, and the sizes and font texts of ChartTerminal,
 * are checked by value.
 */
#include <cairo.h>

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "render/chart/ChartBackend.h"
#include "render/chart/ChartTerminal.h"

namespace zrtest {
namespace {

// A white picture with a backend plot drawing on it at 20 units per pixel.
struct Canvas {
  Canvas(int w, int h)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(surface)) {
    // A new surface is transparent, which At would report as 0x000000, the same as black ink.
    // Painting it white first makes untouched pixels stand out.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    plot.cr = cr;
    plot.width = w;
    plot.height = h;
    cairo_get_matrix(cr, &plot.base);
    gp_cairo_initialize_plot(plot);
    plot.rounded = true;
    gp_cairo_initialize_context(plot);
  }
  ~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // 0xRRGGBB of a pixel.
  uint32_t At(int x, int y) {
    // Cairo asks for a flush before its pixel memory is read directly. The stride counts bytes, so
    // the row is found on the byte pointer before the cast to 32-bit pixels; the mask then drops
    // the alpha.
    cairo_surface_flush(surface);
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  }
  // Has to be declared before cr: members are initialised in the order of declaration, and cr is
  // created from the surface.
  cairo_surface_t* surface;
  cairo_t* cr;
  gp_cairo_plot plot;
};

TEST(ChartBackend, PureHelpers) {
  const std::pair<int, std::array<double, 3>> colors[] = {
      {0, {1, 0, 0}}, {9, {1, 0, 0}}, {-5, {1, 1, 1}}, {-1, {0, 0, 0}}, {-2, {0, 0, 0}}, {7, {1, 0.3, 0}}};
  for (const auto& [lt, rgb] : colors) {
    double r, g, b;
    gp_cairo_linetype2color(lt, r, g, b);
    EXPECT_EQ((std::array<double, 3>{r, g, b}), rgb) << lt;
  }
  gp_cairo_plot plot;
  // Snapping goes to the nearest multiple of 20: 1003 is 50.15 pixels and becomes 50 * 20, 1011 is
  // 50.55 and becomes 51 * 20.
  EXPECT_EQ(gp_cairo_snap(plot, 1003), 1000);
  EXPECT_EQ(gp_cairo_snap(plot, 1011), 1020);
  gp_cairo_set_font(plot, "Serif-Mono Bold", 12);
  EXPECT_EQ(plot.fontname, "Serif Mono");
  EXPECT_TRUE(plot.bold);
  EXPECT_FALSE(plot.italic);
  int32_t v = 0, h = 0;
  gp_cairo_set_font(plot, "Sans", 10);
  gp_cairo_set_termvar(plot, v, h);
  // A size of 10 gives a text height of 10 * 20 = 200 units, and the line height is 1.2 times
  // that.
  EXPECT_EQ(v, 240);
  EXPECT_EQ(plot.text_height, 200);
  const auto pixels = gp_cairo_image_pixels({1, 0.5, 0, 1, 1, 1, 128}, 2, 1, false);
  // Colours run from 0 to 1: 0.5 * 255 = 127.5 is rounded up to 0x80, and without an alpha channel
  // the pixel is opaque.
  EXPECT_EQ(pixels[0], 0xFFFF8000u);
  // Here alpha runs from 0 to 255 while the colours stay within 0 to 1. Fully transparent white
  // becomes 0, as cairo's premultiplied format requires.
  const auto rgba = gp_cairo_image_pixels({1, 1, 1, 0, 1, 0, 0, 255}, 2, 1, true);
  EXPECT_EQ(rgba[0], 0u);
  EXPECT_EQ(rgba[1], 0xFFFF0000u);
}

TEST(ChartBackend, LinesBoxesPointsAndFills) {
  Canvas c(100, 100);
  gp_cairo_set_color(c.plot, 0, 0, 0);
  gp_cairo_set_linestyle(c.plot, 0);
  gp_cairo_move(c.plot, 1003, 50);  // snapped to x 1000: pixel column 50
  gp_cairo_vector(c.plot, 1003, 1500);
  gp_cairo_stroke(c.plot);
  EXPECT_EQ(c.At(50, 40), 0x000000u);
  EXPECT_EQ(c.At(52, 40), 0xFFFFFFu);

  // A solid fill of density 25 lightens red to (1, 0.75, 0.75).
  gp_cairo_set_color(c.plot, 1, 0, 0);
  // The low four bits choose the fill style and the bits above them hold the density. The box
  // reaches upwards from y 1900 to 1500, which is pixel rows 75 to 94, so row 85 lies inside.
  gp_cairo_draw_fillbox(c.plot, 200, 1900, 400, 400, 1 | (25 << 4));
  EXPECT_EQ(c.At(20, 85), 0xFFBFBFu);
  // A box of width 100 covers 99 units: from x 1400 up to 1499.
  gp_cairo_draw_fillbox(c.plot, 1400, 1900, 100, 400, 1 | (100 << 4));
  EXPECT_EQ(c.At(72, 85), 0xFF0000u);
  EXPECT_EQ(c.At(76, 85), 0xFFFFFFu);

  // Style 14 is the cross of style 1; style -1 only the dot.
  gp_cairo_set_color(c.plot, 0, 0, 1);
  gp_cairo_draw_point(c.plot, 1600, 400, 14);
  // The centre is pixel (80, 20). Two pixels along the diagonal lies an arm of the cross, while
  // straight to the right is the gap between the arms. Red is only required to be low, because the
  // arm's edges are blended with white.
  EXPECT_EQ(c.At(80 + 2, 20 + 2) & 0xFF, 0xFFu);
  EXPECT_LT((c.At(80 + 2, 20 + 2) >> 16) & 0xFF, 0x80u);
  EXPECT_EQ(c.At(80 + 2, 20), 0xFFFFFFu);
  gp_cairo_draw_point(c.plot, 1600, 1400, -1);
  EXPECT_EQ(c.At(80 + 2, 70 + 2), 0xFFFFFFu);
  // An image without extent draws nothing and divides by nothing.
  std::vector<uint32_t> pixels(4, 0xFF000000u);
  // Both x corners are 100, so the width is zero; the pixel checked next, (5, 7), lies on that
  // line.
  gp_cairo_draw_image(c.plot, pixels, 100, 100, 100, 200, 0, 0, 2000, 2000, 2, 2);
  EXPECT_EQ(c.At(5, 7), 0xFFFFFFu);
}

TEST(ChartBackend, BatchedPolygonsLeaveNoSeam) {
  Canvas c(40, 20);
  gp_cairo_set_color(c.plot, 0, 0, 0);
  const int32_t solid = 1 | (100 << 4);
  // Two triangles sharing a diagonal.
  gp_cairo_draw_polygon(c.plot, {{0, 0, solid}, {800, 0, solid}, {0, 400, solid}});
  gp_cairo_draw_polygon(c.plot, {{800, 0, solid}, {800, 400, solid}, {0, 400, solid}});
  // Ends the batch. Filled one by one with smoothed edges, the two triangles would each cover the
  // diagonal's pixels partly and let white shine through.
  gp_cairo_end_polygon(c.plot);
  for (int x = 2; x < 37; ++x) EXPECT_EQ(c.At(x, 20 - 1 - x / 2), 0x000000u) << x;
}

TEST(ChartTerminal, SizesFontsAndColors) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 200);
  cairo_t* cr = cairo_create(surface);
  ChartTerminal terminal(cr, 300, 200, "Sans", 10);
  // 300 and 200 pixels at 20 units each.
  EXPECT_EQ(terminal.XMax(), 6000);
  EXPECT_EQ(terminal.YMax(), 4000);
  int32_t v = 0, h = 0;
  terminal.DefaultCharSizes(v, h);
  EXPECT_EQ(v, 240);
  EXPECT_EQ(v * 10 / 25, 96);  // the forwarder's tic size
  // The width depends on the font that is installed, so no exact number can be expected.
  EXPECT_GT(h, 0);
  struct FontCase {
    const char* text;
    const char* name;
    int32_t size;
  };
  // The text is a name and a size with a comma between; whichever part is missing comes from the
  // defaults "Sans" and 10.
  for (const FontCase& f : {FontCase{"Arial,12", "Arial", 12}, FontCase{",14", "Sans", 14},
                            FontCase{"Arial", "Arial", 10}, FontCase{"", "Sans", 10}}) {
    std::string name;
    int32_t size = 0;
    ChartTerminal::ParseFont(f.text, "Sans", 10, name, size);
    EXPECT_EQ(name, f.name) << f.text;
    EXPECT_EQ(size, f.size) << f.text;
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace zrtest
