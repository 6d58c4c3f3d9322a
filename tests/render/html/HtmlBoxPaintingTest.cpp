/*
 * Has an HTMLContainer paint borders, backgrounds and list markers on a white canvas and reads the
 * pixels back. Small builders fill in litehtml's structures, so a test sets just the sides and
 * boxes it is about. Where sizes are zero or huge, cairo's status is checked as well, because a
 * context that has once gone into error ignores later drawing.
 */
#include <gtest/gtest.h>

#include "HtmlTestSupport.h"

namespace {

using zrtest::FixedHtmlResources;
using zrtest::HtmlCanvas;

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// The casts keep the low eight bits, so shifting by 16, 8 and 0 picks red, green and blue out of
// 0xRRGGBB.
litehtml::web_color Color(uint32_t rgb, uint8_t alpha = 255) {
  return litehtml::web_color(static_cast<litehtml::byte>(rgb >> 16), static_cast<litehtml::byte>(rgb >> 8),
                             static_cast<litehtml::byte>(rgb), alpha);
}

litehtml::position Box(int x, int y, int w, int h) {
  litehtml::position p;
  p.x = x, p.y = y, p.width = w, p.height = h;
  return p;
}

void SetSide(litehtml::border& side, int width, litehtml::border_style style, uint32_t rgb) {
  side.width = width;
  side.style = style;
  side.color = Color(rgb);
}

// litehtml leaves a border's style unset until its style sheet fills it in.
litehtml::borders NoBorders() {
  litehtml::borders b;
  for (litehtml::border* side : {&b.left, &b.top, &b.right, &b.bottom}) SetSide(*side, 0, litehtml::border_style_none, 0);
  return b;
}

class HtmlBoxPaintingTest : public ::testing::Test {
 protected:
  // The order matters: the container is built from the resources and the canvas, so both have to
  // be declared before it.
  HtmlCanvas canvas{100, 100};
  FixedHtmlResources resources;
  zhtml::HTMLContainer container{resources, 100, 100, canvas.cr};
};

TEST_F(HtmlBoxPaintingTest, EveryVisibleStyleIsASolidBandAndHiddenSidesYieldTheCorner) {
  litehtml::borders b = NoBorders();
  // The box spans 10 to 90, so the top band covers rows 10 to 19 and the bottom band rows 80 to
  // 89. The left side has a width but is hidden; the right side has a style but no width.
  SetSide(b.top, 10, litehtml::border_style_dashed, kRed);
  SetSide(b.left, 10, litehtml::border_style_hidden, kBlue);
  SetSide(b.right, 0, litehtml::border_style_solid, kBlue);
  SetSide(b.bottom, 10, litehtml::border_style_double, kBlue);
  container.draw_borders(canvas.hdc(), b, Box(10, 10, 80, 80), false);
  // Dashed is solid all along; the hidden left side leaves its corner to the top.
  for (int x : {11, 30, 31, 50, 88}) EXPECT_EQ(canvas.Pixel(x, 15), kRed) << x;
  EXPECT_EQ(canvas.Pixel(12, 50), kWhite);
  // Row 85 is the middle of the bottom band, where a real double line would have its gap.
  EXPECT_EQ(canvas.Pixel(50, 85), kBlue);
  // The lower left corner goes to the bottom side for the same reason as the upper one goes to the
  // top.
  EXPECT_EQ(canvas.Pixel(11, 85), kBlue);
  EXPECT_EQ(canvas.Pixel(50, 50), kWhite);
}

TEST_F(HtmlBoxPaintingTest, RoundedCornersSplitByWidthAndReachTheCentre) {
  litehtml::borders b = NoBorders();
  SetSide(b.top, 30, litehtml::border_style_solid, kRed);
  SetSide(b.left, 30, litehtml::border_style_solid, kBlue);
  b.radius.top_left_x = b.radius.top_left_y = 20;  // smaller than the widths
  container.draw_borders(canvas.hdc(), b, Box(0, 0, 100, 100), false);
  // The corner's circle has its centre at (20, 20) and a radius of 20. Pixel (1, 1) is about 26
  // away from that centre, so it stays white.
  EXPECT_EQ(canvas.Pixel(1, 1), kWhite);  // outside the round corner
  // Each side owns half the corner, down to its centre (the inner edge has shrunk to it).
  EXPECT_EQ(canvas.Pixel(18, 12), kRed);
  // With equal widths the corner is split along its diagonal. (12, 18) lies below it and belongs
  // to the left side, its mirror image (18, 12) to the top.
  EXPECT_EQ(canvas.Pixel(12, 18), kBlue);
  // Beyond the radius but still within the 30 pixels of the top band.
  EXPECT_EQ(canvas.Pixel(25, 5), kRed);
  EXPECT_EQ(canvas.Pixel(5, 25), kBlue);
  EXPECT_EQ(canvas.Pixel(50, 50), kWhite);
}

TEST_F(HtmlBoxPaintingTest, BackgroundColourAlphaZeroPaintsNothing) {
  litehtml::background_paint bg;
  bg.color = Color(kRed, 0);
  bg.clip_box = bg.border_box = Box(0, 0, 100, 100);
  container.draw_background(canvas.hdc(), bg);
  EXPECT_EQ(canvas.Inked(0, 0, 100, 100), 0);
  bg.color = Color(kRed);
  // Just the clip box shrinks, to 10 to 30; the border box still covers the canvas. The white
  // pixel at x 35 shows that the clip box bounds the colour.
  bg.clip_box = Box(10, 10, 20, 20);
  container.draw_background(canvas.hdc(), bg);
  EXPECT_EQ(canvas.Pixel(15, 15), kRed);
  EXPECT_EQ(canvas.Pixel(35, 15), kWhite);
}

TEST_F(HtmlBoxPaintingTest, BackgroundPicturesTileByRepeatMode) {
  LT::LBitmap tile(4, 4, false);
  {
    cairo_t* cr = cairo_create(tile.GetSurface());
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    // The context that painted the tile is released before the bitmap is handed on.
    cairo_destroy(cr);
  }
  resources.picture = tile;
  // The picture must be in the resources by now, since loading fetches it from there;
  // draw_background later finds it under the same name.
  container.load_image("t.png", nullptr, false);
  litehtml::background_paint bg;
  bg.image = "t.png";
  // Alpha 0 keeps a background colour from colouring the pixels that the picture leaves free.
  bg.color = Color(0, 0);
  bg.clip_box = bg.border_box = Box(0, 0, 100, 100);
  bg.image_size.width = bg.image_size.height = 8;  // resampled to this size
  bg.position_x = 20;
  bg.position_y = 40;
  bg.repeat = litehtml::background_repeat_repeat_x;
  container.draw_background(canvas.hdc(), bg);
  // Tiles run both ways from x 20: three steps of 8 to the left one starts at -4 and covers pixel
  // 2. Downwards there is a single row, from 40 to 47, so rows 39 and 49 stay white.
  EXPECT_EQ(canvas.Pixel(2, 43), kBlue);
  EXPECT_EQ(canvas.Pixel(97, 47), kBlue);
  EXPECT_EQ(canvas.Pixel(50, 49), kWhite);
  EXPECT_EQ(canvas.Pixel(50, 39), kWhite);

  // A fresh canvas, because the first already carries the repeated row and would spoil the count
  // of 8 * 8 = 64 pixels.
  HtmlCanvas once(100, 100);
  bg.repeat = litehtml::background_repeat_no_repeat;
  container.draw_background(once.hdc(), bg);
  EXPECT_EQ(once.Inked(0, 0, 100, 100), 64);
  EXPECT_EQ(once.Pixel(23, 43), kBlue);
}

TEST_F(HtmlBoxPaintingTest, MarkersAreClippedAndMarkersOfNoSizeDrawNothing) {
  litehtml::list_marker m;
  m.baseurl = nullptr;
  m.color = Color(kRed);
  m.index = 0;
  m.font = 0;
  m.marker_type = litehtml::list_style_type_square;
  m.pos = Box(10, 10, 6, 6);
  // The clip covers 50 to 90 and the marker 10 to 16, so none of it may show.
  container.set_clip(Box(50, 50, 40, 40), litehtml::border_radiuses(), true, true);
  container.draw_list_marker(canvas.hdc(), m);
  EXPECT_EQ(canvas.Inked(0, 0, 100, 100), 0);
  container.del_clip();
  container.del_clip();  // more than were set: nothing happens
  // Round markers with a width or a height of zero. Scaling a circle to such a box would give
  // cairo a matrix that cannot be inverted, an error the context never leaves.
  for (auto type : {litehtml::list_style_type_disc, litehtml::list_style_type_circle}) {
    m.marker_type = type;
    m.pos = Box(30, 30, 0, 6);
    container.draw_list_marker(canvas.hdc(), m);
    m.pos = Box(30, 30, 6, 0);
    container.draw_list_marker(canvas.hdc(), m);
  }
  EXPECT_EQ(cairo_status(canvas.cr), CAIRO_STATUS_SUCCESS);
  m.marker_type = litehtml::list_style_type_disc;
  m.pos = Box(10, 10, 8, 8);
  // An ordinary marker after the empty ones shows that the context still draws and that the clip
  // is gone.
  container.draw_list_marker(canvas.hdc(), m);
  EXPECT_EQ(canvas.Pixel(14, 14), kRed);
}

TEST_F(HtmlBoxPaintingTest, HugeGeometryIsClamped) {
  litehtml::borders b = NoBorders();
  SetSide(b.top, 2000000000, litehtml::border_style_solid, kRed);
  // A negative radius and one far beyond the box; neither may reach cairo in a form that it
  // rejects.
  b.radius.top_left_x = -5;
  b.radius.top_right_x = 2000000000;
  container.draw_borders(canvas.hdc(), b, Box(-2000000000, -2000000000, 2000000000, 2000000000), false);
  litehtml::background_paint bg;
  bg.color = Color(kBlue);
  // The right edge would be 2000000000 + 2000000000, beyond the 2147483647 that a 32-bit int can
  // hold, so adding position and width as such ints would overflow.
  bg.clip_box = bg.border_box = Box(2000000000, 0, 2000000000, 2000000000);
  container.draw_background(canvas.hdc(), bg);
  EXPECT_EQ(cairo_status(canvas.cr), CAIRO_STATUS_SUCCESS);
}

}  // namespace
