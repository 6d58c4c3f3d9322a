#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

// The chart drawing backend: gnuplot's drawing calls as cairo calls on a target context, on a
// grid of oversampling-scale device units per pixel (y grows downwards here). The current
// line stays an open path until something else is drawn; filled polygons are batched and
// filled together so that neighbours show no seams.
struct gp_cairo_corner {
  int32_t x = 0;
  int32_t y = 0;
  int32_t style = 0;  // fill style word: style in the low 4 bits, parameter above
};

struct gp_cairo_polygon {
  std::vector<gp_cairo_corner> corners;
  double red = 0, green = 0, blue = 0;
};

struct gp_cairo_plot {
  int32_t width = 0, height = 0;  // pixels
  int32_t oversampling_scale = 20;
  double current_x = 0, current_y = 0;
  double requested_x = 0, requested_y = 0;
  int32_t justify = 0;
  int32_t linetype = 1;
  double linewidth = 1.0;
  int32_t linestyle = 1;
  double pointsize = 1.0;
  double dashlength = 1.0;
  double text_angle = 0;
  double red = 0, green = 0, blue = 0;
  bool path_open = false;
  std::string fontname;
  bool bold = false, italic = false;
  double fontsize = 1.0;
  bool antialiasing = true;
  bool oversampling = true;
  bool rounded = false;  // curved ends
  int32_t hinting = 100;
  bool polygons_saturate = true;
  cairo_t* cr = nullptr;
  cairo_matrix_t base{};  // the context's own matrix, which the grid composes onto
  int32_t text_height = 150;
  std::vector<gp_cairo_polygon> batch;  // oldest first
};

void gp_cairo_initialize_plot(gp_cairo_plot& plot);
void gp_cairo_initialize_context(gp_cairo_plot& plot);
void gp_cairo_set_font(gp_cairo_plot& plot, const std::string& name, double size);
void gp_cairo_set_termvar(gp_cairo_plot& plot, int32_t& v_char, int32_t& h_char);
void gp_cairo_set_linetype(gp_cairo_plot& plot, int32_t linetype);
void gp_cairo_set_linestyle(gp_cairo_plot& plot, int32_t linestyle);
void gp_cairo_set_linewidth(gp_cairo_plot& plot, double width);
void gp_cairo_set_pointsize(gp_cairo_plot& plot, double size);
void gp_cairo_set_textangle(gp_cairo_plot& plot, double angle);
void gp_cairo_set_justify(gp_cairo_plot& plot, int32_t mode);
void gp_cairo_set_color(gp_cairo_plot& plot, double red, double green, double blue);
void gp_cairo_linetype2color(int32_t linetype, double& red, double& green, double& blue);
void gp_cairo_move(gp_cairo_plot& plot, int32_t x, int32_t y);
void gp_cairo_vector(gp_cairo_plot& plot, int32_t x, int32_t y);
void gp_cairo_stroke(gp_cairo_plot& plot);
void gp_cairo_end_polygon(gp_cairo_plot& plot);
void gp_cairo_draw_text(gp_cairo_plot& plot, int32_t x, int32_t y, const std::string& utf8);
void gp_cairo_draw_point(gp_cairo_plot& plot, int32_t x, int32_t y, int32_t style);
void gp_cairo_draw_fillbox(gp_cairo_plot& plot, int32_t x, int32_t y, int32_t width, int32_t height, int32_t style);
void gp_cairo_draw_polygon(gp_cairo_plot& plot, const std::vector<gp_cairo_corner>& corners);
void gp_cairo_fill(gp_cairo_plot& plot, int32_t fillstyle, int32_t param);
void gp_cairo_fill_pattern(gp_cairo_plot& plot, int32_t fillstyle, int32_t param);
// Pixels for cairo's ARGB32 (premultiplied): rgb values 0..1, alpha 0..255.
std::vector<uint32_t> gp_cairo_image_pixels(const std::vector<double>& values, int32_t m, int32_t n, bool rgba);
void gp_cairo_draw_image(gp_cairo_plot& plot, std::vector<uint32_t>& pixels, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4, int32_t m, int32_t n);
// The hinting snap of one coordinate (device units).
double gp_cairo_snap(const gp_cairo_plot& plot, double v);
