/*
 * Draws lines, filled polygons, boxes, points, text and images for one chart, with all state held
 * in the plot the caller passes in. Two kinds of work can be pending in it: a line path still open
 * in the cairo context, and a batch of polygons not yet filled. Drawing calls and changes of line
 * attributes finish pending work first, so paint order holds and each line gets the attributes it
 * was drawn with. The size, context and base matrix must be set before the context is initialized,
 * and pending work must be flushed after the last call.
 */
#include "render/chart/ChartBackend.h"

#include <algorithm>
#include <cmath>

namespace {

// On and off lengths in turn, one row per dash pattern. Zeros are padding that the stroke skips,
// so the last row gives six lengths.
constexpr double kDashes[4][8] = {
    {5, 8, 5, 8, 5, 8, 5, 8}, {1, 4, 1, 4, 1, 4, 1, 4}, {8, 4, 2, 4, 8, 4, 2, 4}, {9, 4, 1, 4, 1, 4, 0, 0}};

// The grid matrix: device units onto the context's own user space.
void ApplyGrid(gp_cairo_plot& plot, cairo_t* cr) {
  // The grid is applied first and the base matrix after it. At scale 20, grid x 20 becomes 20 / 20
  // + 0.5 = 1.5 in the base's units; the half centres whole coordinates on pixels.
  cairo_matrix_t grid;
  const double s = 1.0 / plot.oversampling_scale;
  cairo_matrix_init(&grid, s, 0, 0, s, 0.5, 0.5);
  cairo_matrix_t m;
  cairo_matrix_multiply(&m, &grid, &plot.base);
  cairo_set_matrix(cr, &m);
}

void Flush(gp_cairo_plot& plot) {
  gp_cairo_stroke(plot);
  gp_cairo_end_polygon(plot);
}

void SelectFont(gp_cairo_plot& plot) {
  cairo_select_font_face(plot.cr, plot.fontname.empty() ? "Sans" : plot.fontname.c_str(),
                         plot.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         plot.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // The size is scaled up because the grid matrix shrinks everything again: size 10 at scale 20 is
  // 200 grid units.
  cairo_set_font_size(plot.cr, plot.fontsize * plot.oversampling_scale);
}

void PolygonPath(cairo_t* cr, const std::vector<gp_cairo_corner>& corners) {
  cairo_move_to(cr, corners[0].x, corners[0].y);
  for (size_t i = 1; i < corners.size(); ++i) cairo_line_to(cr, corners[i].x, corners[i].y);
  cairo_close_path(cr);
}

void FillPolygon(gp_cairo_plot& plot, const gp_cairo_polygon& polygon) {
  if (polygon.corners.empty()) return;
  PolygonPath(plot.cr, polygon.corners);
  // gp_cairo_fill takes its colour from the plot, so the polygon's own colour is put there. This
  // overwrites the current drawing colour, which gp_cairo_end_polygon saves and restores around
  // its calls.
  plot.red = polygon.red;
  plot.green = polygon.green;
  plot.blue = polygon.blue;
  // The first corner's style word counts for the whole polygon. For example 1601 is 100 * 16 + 1:
  // style 1 with parameter 100.
  const int32_t style = polygon.corners[0].style;
  gp_cairo_fill(plot, style & 0xf, style >> 4);
  cairo_fill(plot.cr);
}

}  // namespace

void gp_cairo_initialize_plot(gp_cairo_plot& plot) {
  // Everything returns to the defaults except the target context, the size and the base matrix,
  // which belong to the caller.
  cairo_t* cr = plot.cr;
  const int32_t w = plot.width, h = plot.height;
  const cairo_matrix_t base = plot.base;
  plot = gp_cairo_plot{};
  plot.cr = cr;
  plot.width = w;
  plot.height = h;
  plot.base = base;
}

void gp_cairo_initialize_context(gp_cairo_plot& plot) {
  // The scale is set even without a context, because snapping and size calculations read it too.
  plot.oversampling_scale = plot.oversampling ? 20 : 1;
  if (!plot.cr) return;
  cairo_set_antialias(plot.cr, plot.antialiasing ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  ApplyGrid(plot, plot.cr);
  cairo_set_line_cap(plot.cr, plot.rounded ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_SQUARE);
  cairo_set_line_join(plot.cr, plot.rounded ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
}

void gp_cairo_set_font(gp_cairo_plot& plot, const std::string& name, double size) {
  std::string font = name;
  // Dashes count as spaces, so "Sans-Bold-Italic" becomes "Sans Bold Italic"; taking out both
  // words leaves the family "Sans" with both flags set. The match is case-sensitive.
  std::replace(font.begin(), font.end(), '-', ' ');
  auto take = [&](const char* word) {
    const size_t at = font.find(word);
    if (at == std::string::npos) return false;
    font.erase(at, std::char_traits<char>::length(word));
    return true;
  };
  plot.bold = take(" Bold");
  plot.italic = take(" Italic");
  plot.fontname = font.substr(0, 50);
  plot.fontsize = size;
}

void gp_cairo_set_termvar(gp_cairo_plot& plot, int32_t& v_char, int32_t& h_char) {
  // The fraction of the font size is dropped. Size 10 gives a character height of 240, a text
  // height of 200 and, without a context to measure with, a width of 120.
  const auto whole = static_cast<int32_t>(plot.fontsize);
  v_char = whole * 240 / 10;
  plot.text_height = whole * 20;
  h_char = v_char / 2;
  if (!plot.cr) return;
  cairo_save(plot.cr);
  SelectFont(plot);
  cairo_text_extents_t extents;
  cairo_text_extents(plot.cr, "0123456789", &extents);
  cairo_restore(plot.cr);
  // The mean advance of the ten digits replaces the estimate.
  h_char = static_cast<int32_t>(extents.x_advance) / 10;
}

void gp_cairo_set_linetype(gp_cairo_plot& plot, int32_t linetype) {
  // The pending line must be stroked before the change, since the line type is read when stroking
  // and not when the segments are added.
  Flush(plot);
  plot.linetype = linetype;
}

void gp_cairo_set_linestyle(gp_cairo_plot& plot, int32_t linestyle) {
  Flush(plot);
  plot.linestyle = linestyle;
}

void gp_cairo_set_linewidth(gp_cairo_plot& plot, double width) {
  Flush(plot);
  plot.linewidth = width;
}

// These three need no flush: neither a pending line nor a batched polygon reads them.
void gp_cairo_set_pointsize(gp_cairo_plot& plot, double size) { plot.pointsize = size; }
void gp_cairo_set_textangle(gp_cairo_plot& plot, double angle) { plot.text_angle = angle; }
void gp_cairo_set_justify(gp_cairo_plot& plot, int32_t mode) { plot.justify = mode; }

void gp_cairo_set_color(gp_cairo_plot& plot, double red, double green, double blue) {
  // Only the line is finished here. Batched polygons carry their own colours, so neighbours of
  // different colours can stay in one batch.
  gp_cairo_stroke(plot);
  plot.red = red;
  plot.green = green;
  plot.blue = blue;
}

void gp_cairo_linetype2color(int32_t linetype, double& red, double& green, double& blue) {
  static constexpr double colors[12][3] = {{1, 1, 1}, {0, 0, 0}, {0, 0, 0},     {1, 0, 0}, {0, 1, 0},
                                           {0, 0, 1}, {1, 0, 1}, {0, 1, 1},     {1, 1, 0}, {0, 0, 0},
                                           {1, 0.3, 0}, {0.5, 0.5, 0.5}};
  // Types below -3 count as -3, and the remainder keeps its sign, so the index stays within 0 to
  // 11. Type -3 gives row 0, -1 gives row 2, 0 gives row 3, and 9 wraps to row 3 again.
  const int32_t index = std::max(linetype, -3) % 9 + 3;
  red = colors[index][0];
  green = colors[index][1];
  blue = colors[index][2];
}

double gp_cairo_snap(const gp_cairo_plot& plot, double v) {
  const double h = plot.hinting / 100.0;
  const double s = plot.oversampling_scale;
  // Blends the nearest whole pixel with the raw value by the hinting percentage. At scale 20, 47
  // snaps to 40 with hinting 100 and to 43.5 with hinting 50.
  return std::floor(v / s + 0.5) * s * h + v * (1 - h);
}

void gp_cairo_move(gp_cairo_plot& plot, int32_t x, int32_t y) {
  Flush(plot);
  plot.current_x = plot.requested_x = x;
  plot.current_y = plot.requested_y = y;
}

void gp_cairo_vector(gp_cairo_plot& plot, int32_t x, int32_t y) {
  // Polygons batched before this line must be painted before it, or they would cover it.
  gp_cairo_end_polygon(plot);
  double ex = x, ey = y;
  if (plot.antialiasing && plot.oversampling) {
    const double s = plot.oversampling_scale;
    // A vertical segment longer than one pixel is snapped at both ends and keeps a single x. At
    // scale 20 and full hinting, (47, 10) to (47, 100) becomes (40, 20) to (40, 100). Slanted
    // segments stay unsnapped, as snapping would change their slope.
    if (x == plot.requested_x && std::fabs(plot.requested_y - y) > s) {
      plot.current_x = gp_cairo_snap(plot, plot.current_x);
      plot.current_y = gp_cairo_snap(plot, plot.current_y);
      ex = plot.current_x;
      ey = gp_cairo_snap(plot, y);
    }
    if (plot.requested_y == ey && std::fabs(plot.requested_x - ex) > s) {
      plot.current_x = gp_cairo_snap(plot, plot.current_x);
      plot.current_y = gp_cairo_snap(plot, plot.current_y);
      ex = gp_cairo_snap(plot, ex);
      ey = plot.current_y;
    }
  }
  if (plot.cr) {
    // Only the segment's start goes into the path. Its end is held in current_x and current_y, so
    // the next segment can still snap the shared joint; gp_cairo_stroke adds the last one.
    if (!plot.path_open) {
      plot.path_open = true;
      cairo_move_to(plot.cr, plot.current_x, plot.current_y);
    } else {
      cairo_line_to(plot.cr, plot.current_x, plot.current_y);
    }
  }
  plot.current_x = ex;
  plot.current_y = ey;
  // The raw coordinates are kept beside the snapped ones, so the next segment's direction is
  // judged by what the caller asked for.
  plot.requested_x = x;
  plot.requested_y = y;
}

void gp_cairo_stroke(gp_cairo_plot& plot) {
  if (!plot.path_open || !plot.cr) return;
  cairo_t* cr = plot.cr;
  const double s = plot.oversampling_scale;
  double width = s * plot.linewidth;
  // Adds the end point that gp_cairo_vector held back; without it the last segment would be
  // missing.
  cairo_line_to(cr, plot.current_x, plot.current_y);
  cairo_save(cr);
  if (plot.linetype == -3) {
    cairo_set_operator(cr, CAIRO_OPERATOR_XOR);
  } else if (plot.linetype == -1 || plot.linestyle == 2) {
    // At scale 20 and dash length 1 this is 8 units on and 80 off, drawn with a thinner line.
    const double dots[2] = {0.4 * s * plot.dashlength, 4.0 * s * plot.dashlength};
    cairo_set_dash(cr, dots, 2, 0);
    // Every fifth type from 0 on is solid; the others cycle through the four rows. Types 1 and 6
    // use row 0, types 4 and 9 row 3.
    width *= 0.6;
  } else if (plot.linestyle == 1 && plot.linetype >= 0 && plot.linetype % 5 != 0) {
    double dashes[8];
    const auto& row = kDashes[(plot.linetype - 1) % 5];
    int count = 0;
    for (double d : row) {
      if (d > 0) dashes[count++] = d * plot.dashlength * s;
    }
    cairo_set_dash(cr, dashes, count, 0);
  }
  cairo_set_source_rgb(cr, plot.red, plot.green, plot.blue);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  cairo_restore(cr);
  plot.path_open = false;
}

void gp_cairo_draw_polygon(gp_cairo_plot& plot, const std::vector<gp_cairo_corner>& corners) {
  if (corners.empty()) return;
  if (!plot.polygons_saturate) {
    FillPolygon(plot, {corners, plot.red, plot.green, plot.blue});
    return;
  }
  // The open line is stroked now because it came first, and because its path shares the context
  // with the polygon paths filled later.
  gp_cairo_stroke(plot);
  plot.batch.push_back({corners, plot.red, plot.green, plot.blue});
}

// Neighbouring polygons are filled with the saturate operator in a group of their own, so
// that their shared edges get full coverage. Vector surfaces would turn such a group into a
// picture; there the polygons are filled one by one.
void gp_cairo_end_polygon(gp_cairo_plot& plot) {
  if (plot.batch.empty() || !plot.cr) {
    plot.batch.clear();
    return;
  }
  // Filling overwrites the plot's colour, so the current one is kept for the drawing that follows.
  const double r = plot.red, g = plot.green, b = plot.blue;
  const bool raster = cairo_surface_get_type(cairo_get_target(plot.cr)) == CAIRO_SURFACE_TYPE_IMAGE;
  if (plot.batch.size() > 1 && raster) {
    cairo_push_group(plot.cr);
    cairo_set_operator(plot.cr, CAIRO_OPERATOR_SATURATE);
    // Saturate adds only the coverage still free in a pixel, so the first polygon painted wins;
    // going from newest to oldest keeps the newest on top. Two neighbours that each cover half an
    // edge pixel add up to full coverage, where normal painting would reach 0.75.
    for (auto it = plot.batch.rbegin(); it != plot.batch.rend(); ++it) FillPolygon(plot, *it);
    cairo_pop_group_to_source(plot.cr);
    cairo_paint(plot.cr);
  } else {
    for (const gp_cairo_polygon& polygon : plot.batch) FillPolygon(plot, polygon);
  }
  plot.batch.clear();
  plot.red = r;
  plot.green = g;
  plot.blue = b;
}

void gp_cairo_fill(gp_cairo_plot& plot, int32_t fillstyle, int32_t param) {
  // Sets only the context's source; the caller builds and fills the path.
  cairo_t* cr = plot.cr;
  switch (fillstyle) {
    case 0: cairo_set_source_rgb(cr, 1, 1, 1); return;
    case 1: {
      // The density mixes the colour with white: red at 30 gives f = 0.7 and the colour (1, 0.7,
      // 0.7). Densities outside 0 to 100 give the plain colour.
      const double f = (100 - param) / 100.0;
      if (param == 100 || f < 0 || f > 1) {
        cairo_set_source_rgb(cr, plot.red, plot.green, plot.blue);
      } else {
        cairo_set_source_rgb(cr, plot.red + (1 - plot.red) * f, plot.green + (1 - plot.green) * f,
                             plot.blue + (1 - plot.blue) * f);
      }
      return;
    }
    case 2:
    case 5: gp_cairo_fill_pattern(plot, fillstyle, param); return;
    case 4: cairo_set_source_rgba(cr, plot.red, plot.green, plot.blue, param / 100.0); return;
    default: cairo_set_source_rgb(cr, plot.red, plot.green, plot.blue); return;
  }
}

void gp_cairo_fill_pattern(gp_cairo_plot& plot, int32_t fillstyle, int32_t param) {
  cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(cell);
  cairo_scale(cr, 8, 8);
  // Style 5 leaves the cell's background transparent; style 2 paints it white.
  if (fillstyle != 5) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  cairo_set_line_width(cr, 0.16);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_source_rgb(cr, plot.red, plot.green, plot.blue);
  // Brings negative parameters into 0 to 7 as well: -3 becomes 5. Pattern 0 leaves just the
  // background.
  const int32_t p = ((param % 8) + 8) % 8;
  if (p == 1 || p == 2) {
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 1, 1);
    cairo_move_to(cr, 0, 1);
    cairo_line_to(cr, 1, 0);
    cairo_stroke(cr);
  } else if (p == 3) {
    cairo_paint(cr);
  } else if (p >= 4) {
    cairo_move_to(cr, 0.5, 0);
    cairo_line_to(cr, 0.5, 1);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(cell);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  // A pattern matrix maps from user space to the cell, so one cell pixel covers oversampling-scale
  // units. For the same reason scaling by 2 below makes the tiles half as large and the hatching
  // denser.
  cairo_matrix_init_scale(&m, 1.0 / plot.oversampling_scale, 1.0 / plot.oversampling_scale);
  const double quarter = M_PI / 4;
  if (p == 2) cairo_matrix_scale(&m, 2, 2);
  if (p == 4 || p == 6) cairo_matrix_rotate(&m, quarter);
  if (p == 5 || p == 7) cairo_matrix_rotate(&m, -quarter);
  if (p == 6 || p == 7) cairo_matrix_scale(&m, 2, 2);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_set_source(plot.cr, pattern);
  // The context holds its own reference to the pattern, and the pattern one to the cell, so both
  // can be released here.
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(cell);
}

void gp_cairo_draw_fillbox(gp_cairo_plot& plot, int32_t x, int32_t y, int32_t width, int32_t height, int32_t style) {
  Flush(plot);
  if (!plot.cr) return;
  gp_cairo_fill(plot, style & 0xf, style >> 4);
  cairo_move_to(plot.cr, x, y);
  // y is the bottom edge, and the box rises from it by height. The right edge is at x + width - 1.
  cairo_rel_line_to(plot.cr, 0, -height);
  cairo_rel_line_to(plot.cr, width - 1, 0);
  cairo_rel_line_to(plot.cr, 0, height);
  cairo_rel_line_to(plot.cr, 1 - width, 0);
  cairo_close_path(plot.cr);
  cairo_fill(plot.cr);
}

void gp_cairo_draw_point(gp_cairo_plot& plot, int32_t x, int32_t y, int32_t style) {
  Flush(plot);
  if (!plot.cr) return;
  cairo_t* cr = plot.cr;
  const double s = plot.oversampling_scale;
  const double r = plot.pointsize * 3 * s;
  double px = x, py = y;
  if (plot.antialiasing && plot.oversampling) {
    px = gp_cairo_snap(plot, px);
    py = gp_cairo_snap(plot, py);
  }
  cairo_save(cr);
  cairo_set_line_width(cr, s * plot.linewidth);
  cairo_set_source_rgb(cr, plot.red, plot.green, plot.blue);
  cairo_new_path(cr);
  // The centre dot is drawn for every style; negative styles draw nothing more.
  cairo_arc(cr, px, py, s * 0.5, 0, 2 * M_PI);
  cairo_fill(cr);
  auto poly = [&](std::initializer_list<std::pair<double, double>> pts, bool filled) {
    bool first = true;
    for (const auto& [dx, dy] : pts) {
      if (first) {
        cairo_move_to(cr, px + dx, py + dy);
      } else {
        cairo_line_to(cr, px + dx, py + dy);
      }
      first = false;
    }
    cairo_close_path(cr);
    if (filled) cairo_fill_preserve(cr);
    cairo_stroke(cr);
  };
  auto line = [&](double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, px + x1, py + y1);
    cairo_line_to(cr, px + x2, py + y2);
    cairo_stroke(cr);
  };
  if (style >= 0) {
    // Thirteen shapes repeat. From 3 on they come in pairs, outlined then filled: square, circle,
    // triangle up, triangle down, diamond. With y growing downwards, -r is the upper side.
    switch (style % 13) {
      case 0: line(-r, 0, r, 0); line(0, -r, 0, r); break;
      case 1: line(-r, -r, r, r); line(-r, r, r, -r); break;
      case 2: line(-r, 0, r, 0); line(0, -r, 0, r); line(-r, -r, r, r); line(-r, r, r, -r); break;
      case 3:
      case 4: poly({{-r, -r}, {-r, r}, {r, r}, {r, -r}}, style % 13 == 4); break;
      case 5:
      case 6:
        cairo_new_sub_path(cr);
        cairo_arc(cr, px, py, r, 0, 2 * M_PI);
        if (style % 13 == 6) cairo_fill_preserve(cr);
        cairo_stroke(cr);
        break;
      case 7:
      case 8: poly({{-r, r - s}, {0, -r}, {r, r - s}}, style % 13 == 8); break;
      case 9:
      case 10: poly({{-r, s - r}, {0, r}, {r, s - r}}, style % 13 == 10); break;
      default: poly({{-r, 0}, {0, r}, {r, 0}, {0, -r}}, style % 13 == 12); break;
    }
  }
  cairo_restore(cr);
}

void gp_cairo_draw_text(gp_cairo_plot& plot, int32_t x, int32_t y, const std::string& utf8) {
  Flush(plot);
  if (!plot.cr || utf8.empty()) return;
  cairo_t* cr = plot.cr;
  const double a = plot.text_angle * M_PI / 180.0;
  cairo_save(cr);
  SelectFont(plot);
  const int32_t half = plot.text_height / 2;
  double ax = x - static_cast<int32_t>(std::sin(a) * half);
  double ay = y - static_cast<int32_t>(std::cos(a) * half);
  if (plot.text_angle != 0) ax += plot.fontsize * plot.oversampling_scale;
  cairo_text_extents_t extents;
  cairo_text_extents(cr, utf8.c_str(), &extents);
  const double d = extents.x_advance * 0.5 * plot.justify;  // 0, half or whole width
  // Moves the start back along the text's direction by the justified share of its width. The sine
  // is added because y grows downwards.
  ax -= std::cos(a) * d;
  ay += std::sin(a) * d;
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  cairo_set_source_rgb(cr, plot.red, plot.green, plot.blue);
  cairo_move_to(cr, ax - 0.5, ay - font.descent + font.height);
  // The angle is negated so that positive angles turn counterclockwise on the screen. The start
  // point was set before the turn and stays where it is.
  cairo_rotate(cr, -a);
  cairo_show_text(cr, utf8.c_str());
  // Showing text leaves a current point, which cairo_restore does not remove because the path is
  // not part of the saved state.
  cairo_new_path(cr);
  cairo_restore(cr);
}

std::vector<uint32_t> gp_cairo_image_pixels(const std::vector<double>& values, int32_t m, int32_t n, bool rgba) {
  const size_t count = static_cast<size_t>(std::max(m, 0)) * static_cast<size_t>(std::max(n, 0));
  const size_t step = rgba ? 4 : 3;
  std::vector<uint32_t> pixels(count, 0);
  // Too few values give a fully transparent image rather than a read past the end.
  if (values.size() < count * step) return pixels;
  auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
  for (size_t i = 0; i < count; ++i) {
    const double* v = &values[i * step];
    const uint32_t alpha = rgba ? static_cast<uint32_t>(std::clamp(v[3], 0.0, 255.0)) & 0xff : 255;
    const double k = alpha / 255.0;
    // Colours are multiplied by alpha as the format demands: (1, 0.5, 0) with alpha 128 gives
    // 0x80804000.
    pixels[i] = alpha << 24 | byte(v[0] * k) << 16 | byte(v[1] * k) << 8 | byte(v[2] * k);
  }
  return pixels;
}

void gp_cairo_draw_image(gp_cairo_plot& plot, std::vector<uint32_t>& pixels, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4, int32_t m, int32_t n) {
  Flush(plot);
  // An image without extent draws nothing (its scale would divide by zero).
  if (!plot.cr || m <= 0 || n <= 0 || x1 == x2 || y1 == y2 || pixels.size() < static_cast<size_t>(m) * n) return;
  // Cairo uses the caller's buffer without copying it, so the pixels must stay in place until the
  // surface is destroyed below.
  cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                               CAIRO_FORMAT_ARGB32, m, n, m * 4);
  cairo_t* cr = plot.cr;
  cairo_save(cr);
  // Corners 3 and 4 bound the visible part; corners 1 and 2 place the whole image.
  cairo_move_to(cr, x3, y3);
  cairo_line_to(cr, x3, y4);
  cairo_line_to(cr, x4, y4);
  cairo_line_to(cr, x4, y3);
  cairo_close_path(cr);
  cairo_clip(cr);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_FAST);
  cairo_matrix_t matrix;
  // Maps grid units to image pixels: 10 columns over 200 units give 0.05, so 100 units from the
  // left edge is column 5. Using the smaller coordinates as origin means swapped corners do not
  // mirror the image.
  cairo_matrix_init_scale(&matrix, static_cast<double>(m) / std::abs(x2 - x1), static_cast<double>(n) / std::abs(y2 - y1));
  cairo_matrix_translate(&matrix, -std::min(x1, x2), -std::min(y1, y2));
  cairo_pattern_set_matrix(pattern, &matrix);
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(image);
}
