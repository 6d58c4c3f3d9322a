/*
 * Translates gnuplot's terminal calls into drawing on one cairo context through the gp_cairo
 * functions, with mPlot carrying the drawing state from call to call. The constructor prepares the
 * plot, Graphics opens a picture, the drawing calls add to it and Text flushes it. Vertical
 * positions are flipped through Y on the way, while sizes and angles pass unflipped.
 */
#include "render/chart/ChartTerminal.h"

#include <cstdlib>

// A default size of zero or less becomes 10, so SetFont and DefaultCharSizes have a positive size
// to fall back on. A null cr leaves the base matrix as the plot holds it.
ChartTerminal::ChartTerminal(cairo_t* cr, int32_t width, int32_t height, std::string defaultFont, int32_t defaultSize)
    : mDefaultFont(defaultFont.substr(0, 255)), mDefaultSize(defaultSize > 0 ? defaultSize : 10) {
  mPlot.cr = cr;
  mPlot.width = width;
  mPlot.height = height;
  if (cr) cairo_get_matrix(cr, &mPlot.base);
  gp_cairo_initialize_plot(mPlot);
  // Set after gp_cairo_initialize_plot, so these values replace whatever it put there.
  mPlot.dashlength = 1.0;
  mPlot.hinting = 100;
  mPlot.polygons_saturate = true;
}

void ChartTerminal::DefaultCharSizes(int32_t& vChar, int32_t& hChar) {
  gp_cairo_set_font(mPlot, mDefaultFont.substr(0, 50), mDefaultSize);
  gp_cairo_set_termvar(mPlot, vChar, hChar);
}

void ChartTerminal::Graphics() {
  mPlot.rounded = true;
  gp_cairo_initialize_context(mPlot);
  int32_t v = 0, h = 0;
  // The two sizes are dropped here; the call is made to put the default font on the plot.
  DefaultCharSizes(v, h);
}

// The end of the picture: what is pending is drawn; the page stays open.
void ChartTerminal::Text() {
  gp_cairo_stroke(mPlot);
  gp_cairo_end_polygon(mPlot);
}

// With a YMax of 1000, gnuplot's y of 200 reaches the backend as 800.
void ChartTerminal::Move(int32_t x, int32_t y) { gp_cairo_move(mPlot, x, Y(y)); }
void ChartTerminal::Vector(int32_t x, int32_t y) { gp_cairo_vector(mPlot, x, Y(y)); }

void ChartTerminal::LineType(int32_t lt) {
  gp_cairo_set_linetype(mPlot, lt);
  gp_cairo_set_linestyle(mPlot, lt == -1 ? 1 : 0);
  double r, g, b;
  gp_cairo_linetype2color(lt, r, g, b);
  gp_cairo_set_color(mPlot, r, g, b);
}

// Markup characters are drawn as they are: gnuplot's enhanced text is off for this
// terminal, so "Sales_2020" and "R&D" keep every character.
void ChartTerminal::PutText(int32_t x, int32_t y, const std::string& utf8) {
  if (utf8.empty()) return;
  gp_cairo_draw_text(mPlot, x, Y(y), utf8);
}

void ChartTerminal::TextAngle(int32_t degrees) { gp_cairo_set_textangle(mPlot, degrees); }
void ChartTerminal::JustifyText(int32_t mode) { gp_cairo_set_justify(mPlot, mode); }
void ChartTerminal::DrawPoint(int32_t x, int32_t y, int32_t style) { gp_cairo_draw_point(mPlot, x, Y(y), style); }

void ChartTerminal::ParseFont(const std::string& text, const std::string& defaultName, int32_t defaultSize,
                              std::string& name, int32_t& size) {
  const size_t comma = text.find(',');
  name = text.substr(0, std::min<size_t>(comma, 50));
  // "Arial,12" gives Arial at 12; ",14" gives the default name at 14; "Arial" has no comma, so its
  // 0 turns into the default size below.
  size = comma == std::string::npos ? 0 : std::atoi(text.c_str() + comma + 1);
  if (name.empty()) name = defaultName.substr(0, 50);
  if (size <= 0) size = defaultSize;
}

void ChartTerminal::SetFont(const std::string& utf8, int32_t& vChar, int32_t& hChar) {
  std::string name;
  int32_t size = 0;
  ParseFont(utf8, mDefaultFont, mDefaultSize, name, size);
  gp_cairo_set_font(mPlot, name, size);
  gp_cairo_set_termvar(mPlot, vChar, hChar);
}

// Only a negative size means the standard 1.0; zero is passed on.
void ChartTerminal::PointSize(double size) { gp_cairo_set_pointsize(mPlot, size < 0 ? 1.0 : size); }

void ChartTerminal::FillBox(int32_t style, int32_t x, int32_t y, int32_t width, int32_t height) {
  gp_cairo_draw_fillbox(mPlot, x, Y(y), width, height, style);
}

void ChartTerminal::LineWidth(double width) { gp_cairo_set_linewidth(mPlot, width); }

void ChartTerminal::SetColor(EColorKind kind, int32_t lt, double r, double g, double b) {
  switch (kind) {
    // The lookup overwrites the r, g and b that came in.
    case kLineTypeColor: gp_cairo_linetype2color(lt, r, g, b); break;
    case kRgbColor:
    case kPaletteColor: break;  // gnuplot has worked out the colour
    default: return;
  }
  gp_cairo_set_color(mPlot, r, g, b);
}

void ChartTerminal::FilledPolygon(int32_t style, const std::vector<Point>& corners) {
  std::vector<gp_cairo_corner> flipped;
  flipped.reserve(corners.size());
  // Every corner carries the polygon's one style.
  for (const Point& p : corners) flipped.push_back({p.x, Y(p.y), style});
  gp_cairo_draw_polygon(mPlot, flipped);
}

void ChartTerminal::Image(int32_t m, int32_t n, const std::vector<double>& values, const Point corners[4], bool rgba) {
  std::vector<uint32_t> pixels = gp_cairo_image_pixels(values, m, n, rgba);
  gp_cairo_draw_image(mPlot, pixels, corners[0].x, Y(corners[0].y), corners[1].x, Y(corners[1].y), corners[2].x,
                      Y(corners[2].y), corners[3].x, Y(corners[3].y), m, n);
}
