/*
 * Paints the backgrounds, borders, pictures and list markers of laid-out boxes onto the cairo
 * context that litehtml passes through as a handle. The draw callbacks bound the geometry first,
 * then save the context, apply the clips collected by set_clip, paint and restore, so no clip or
 * colour leaks into the next call. Borders are built side by side from corner shapes, with
 * CornerShare deciding how two neighbours divide a rounded corner. Pictures are only looked up
 * here, so they must have been loaded before painting.
 */
#include <algorithm>
#include <cmath>

#include "render/html/HtmlContainer.h"

namespace zhtml {
namespace {

cairo_t* ContextOf(litehtml::uint_ptr hdc) { return reinterpret_cast<cairo_t*>(hdc); }

// A negative width or height becomes 0, so later code can take the right and bottom edges as never
// lying before the left and top ones.
litehtml::position Clamped(const litehtml::position& p) {
  litehtml::position c;
  c.x = ClampCoordinate(p.x);
  c.y = ClampCoordinate(p.y);
  c.width = std::max(0, ClampCoordinate(p.width));
  c.height = std::max(0, ClampCoordinate(p.height));
  return c;
}

int Radius(int r) { return std::clamp(r, 0, HTMLContainer::kMaxCoordinate); }

// The values index kSides and the width array in DrawSide, so all three must keep the same order.
enum Side { kRight, kBottom, kTop, kLeft };
// MakeCorner's radii array is indexed by these values and follows their order.
enum Corner { kTopLeft, kTopRight, kBottomRight, kBottomLeft };

// One corner of the border box: its outer point, the point where the inner edges of its two
// sides meet, and for a rounded corner its centre and the radii of the inner edge.
struct CornerShape {
  // With a radius of 0 the centre falls on the outer point and the inner radii are zero or
  // negative; DrawSide then uses the outer and inner points instead.
  double outerX, outerY, innerX, innerY, centreX, centreY;
  double radius, innerRx, innerRy;
};

// Per side, clockwise: the corner it starts at, the one it ends at, the sides that meet it
// there, and the angle of its own axis (cairo's, y downward).
struct SideShape {
  Corner start, end;
  Side startNeighbour, endNeighbour;
  // With y downward, 0 points right, a quarter turn points down and three quarters point up, so
  // growing angles run clockwise on the page.
  double axis;
};

constexpr double kPi = 3.14159265358979323846;

constexpr SideShape kSides[] = {
    {kTopRight, kBottomRight, kTop, kBottom, 0.0},         // right
    {kBottomRight, kBottomLeft, kRight, kLeft, kPi / 2},   // bottom
    {kTopLeft, kTopRight, kLeft, kRight, 3 * kPi / 2},     // top
    {kBottomLeft, kTopLeft, kBottom, kTop, kPi},           // left
};

// Relies on litehtml's order of styles, where none and hidden come first. Such a side counts as
// width 0, both for itself and for the neighbours that share its corners.
int DrawnWidth(const litehtml::border& b) {
  return b.style > litehtml::border_style_hidden ? std::clamp(b.width, 0, HTMLContainer::kMaxCoordinate) : 0;
}

const litehtml::border& BorderOf(const litehtml::borders& borders, int side) {
  switch (side) {
    case kRight: return borders.right;
    case kBottom: return borders.bottom;
    case kTop: return borders.top;
    default: return borders.left;
  }
}

// For a box at 0,0 with a top border of 4, a left border of 2 and a radius of 10, the top-left
// corner gets outer point (0,0), inner point (2,4), centre (10,10) and inner radii 8 across and 6
// down. Only the horizontal radii are read, so the outer edge is a circular arc.
CornerShape MakeCorner(Corner corner, const litehtml::position& box, const int w[4], const litehtml::border_radiuses& r) {
  const double x = box.x, y = box.y, right = box.x + box.width, bottom = box.y + box.height;
  const bool east = corner == kTopRight || corner == kBottomRight;
  const bool south = corner == kBottomRight || corner == kBottomLeft;
  const int radii[] = {r.top_left_x, r.top_right_x, r.bottom_right_x, r.bottom_left_x};
  const double radius = Radius(radii[corner]);
  const int vertical = east ? w[kRight] : w[kLeft];
  const int horizontal = south ? w[kBottom] : w[kTop];
  CornerShape c;
  c.outerX = east ? right : x;
  c.outerY = south ? bottom : y;
  c.innerX = east ? right - vertical : x + vertical;
  c.innerY = south ? bottom - horizontal : y + horizontal;
  c.centreX = east ? right - radius : x + radius;
  c.centreY = south ? bottom - radius : y + radius;
  c.radius = radius;
  c.innerRx = radius - vertical;
  c.innerRy = radius - horizontal;
  return c;
}

// The inner edge of a rounded corner from one angle to another, going back against the
// side's direction: an ellipse about the corner's centre, or the centre itself when it has
// shrunk to nothing.
void InnerArc(cairo_t* cr, const CornerShape& c, double from, double to) {
  // A border at least as wide as the radius leaves no inner curve: radius 5 less width 8 gives -3.
  // Returning here also keeps a zero innerRx out of the division below.
  if (c.innerRx <= 0 || c.innerRy <= 0) {
    cairo_line_to(cr, c.centreX, c.centreY);
    return;
  }
  cairo_save(cr);
  cairo_translate(cr, c.centreX, c.centreY);
  // Inner radii of 8 and 6 give a vertical scale of 0.75, which turns the circle into the ellipse.
  // The path is not part of cairo's saved state, so the arc survives the restore.
  cairo_scale(cr, 1.0, c.innerRy / c.innerRx);
  cairo_arc_negative(cr, 0, 0, c.innerRx, from, to);
  cairo_restore(cr);
}

}  // namespace

// The share is a quarter turn times own / (own + adjacent). Widths 6 and 2 give 67.5 degrees to
// the wider side and 22.5 to the other, together exactly 90, so the two bands meet without gap or
// overlap. A missing neighbour leaves the whole quarter turn.
double CornerShare(int ownWidth, int adjacentWidth) {
  if (ownWidth <= 0) return 0.0;
  return (kPi / 2) / (static_cast<double>(std::max(adjacentWidth, 0)) / ownWidth + 1.0);
}

void HTMLContainer::SetColor(cairo_t* cr, const litehtml::web_color& color) {
  cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
}

// Leaves the outline as the current path for the caller to clip or fill, replacing any earlier
// path. It is not closed explicitly: cairo closes it for a clip or fill, but a stroke would lack
// the part that closing adds.
void HTMLContainer::RoundedRectangle(cairo_t* cr, const litehtml::position& box, const litehtml::border_radiuses& radii) {
  const litehtml::position b = Clamped(box);
  const double x = b.x, y = b.y, right = b.x + b.width, bottom = b.y + b.height;
  const double tl = Radius(radii.top_left_x), tr = Radius(radii.top_right_x);
  const double br = Radius(radii.bottom_right_x), bl = Radius(radii.bottom_left_x);
  cairo_new_path(cr);
  if (tl > 0) {
    // After cairo_new_path there is no current point, so the arc itself starts the outline; the
    // later arcs are joined on by straight lines.
    cairo_arc(cr, x + tl, y + tl, tl, kPi, 3 * kPi / 2);
  } else {
    cairo_move_to(cr, x, y);
  }
  cairo_line_to(cr, right - tr, y);
  if (tr > 0) cairo_arc(cr, right - tr, y + tr, tr, 3 * kPi / 2, 2 * kPi);
  cairo_line_to(cr, right, bottom - br);
  if (br > 0) cairo_arc(cr, right - br, bottom - br, br, 0, kPi / 2);
  cairo_line_to(cr, x + bl, bottom);
  if (bl > 0) cairo_arc(cr, x + bl, bottom - bl, bl, kPi / 2, kPi);
}

// Scaled by the transformation rather than into a new picture, so a picture the document
// declares huge costs nothing.
void HTMLContainer::DrawImage(cairo_t* cr, const LT::LBitmap& picture, int x, int y, int width, int height) const {
  const int pw = picture.GetWidth(), ph = picture.GetHeight();
  width = ClampCoordinate(width);
  height = ClampCoordinate(height);
  // Ruling out zero sizes here protects both the divisions and the scale below.
  if (!picture.GetSurface() || pw <= 0 || ph <= 0 || width <= 0 || height <= 0) return;
  cairo_save(cr);
  // The clip is set before the translation and scale because the rectangle is in the caller's
  // units. It also cuts off edge pixels that smoothing would spread outside the target.
  cairo_rectangle(cr, ClampCoordinate(x), ClampCoordinate(y), width, height);
  cairo_clip(cr);
  cairo_translate(cr, ClampCoordinate(x), ClampCoordinate(y));
  // A 200 by 100 picture drawn at 50 by 50 is scaled by 0.25 and 0.5; the proportions are not
  // kept.
  cairo_scale(cr, static_cast<double>(width) / pw, static_cast<double>(height) / ph);
  cairo_set_source_surface(cr, picture.GetSurface(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

void HTMLContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
  cairo_t* cr = ContextOf(hdc);
  if (!cr) return;
  const litehtml::position clip = Clamped(bg.clip_box);
  cairo_save(cr);
  ApplyClip(cr);
  RoundedRectangle(cr, bg.border_box, bg.border_radius);
  // Successive clips intersect, so painting is held to the document's clips, the rounded border
  // box and the clip box together.
  cairo_clip(cr);
  cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
  cairo_clip(cr);
  if (bg.color.alpha) {
    SetColor(cr, bg.color);
    cairo_paint(cr);
  }
  // A picture that was never loaded, or has no surface, yields null, and the background is then
  // its colour alone.
  const LT::LBitmap* picture = bg.image.empty() ? nullptr : FindPicture(MakeURL(bg.image.c_str(), bg.baseurl.c_str()));
  const int iw = ClampCoordinate(bg.image_size.width), ih = ClampCoordinate(bg.image_size.height);
  const int px = ClampCoordinate(bg.position_x), py = ClampCoordinate(bg.position_y);
  if (picture && iw > 0 && ih > 0) {
    if (bg.repeat == litehtml::background_repeat_no_repeat) {
      DrawImage(cr, *picture, px, py, iw, ih);
    } else {
      cairo_pattern_t* pattern = cairo_pattern_create_for_surface(picture->GetSurface());
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
      cairo_matrix_t m;
      // A pattern matrix maps from the page to the picture, hence the inverse of the drawing
      // scale: a picture 200 wide shown at 50 needs 4. The translation applies first, so px maps
      // to 0 and px + 50 to 200, where the next tile begins.
      cairo_matrix_init_scale(&m, static_cast<double>(picture->GetWidth()) / iw,
                              static_cast<double>(picture->GetHeight()) / ih);
      cairo_matrix_translate(&m, -px, -py);
      cairo_pattern_set_matrix(pattern, &m);
      cairo_set_source(cr, pattern);
      switch (bg.repeat) {
        // Repeating along one axis fills a strip one tile thick across the clip box; the pattern
        // supplies the tiles.
        case litehtml::background_repeat_repeat_x: cairo_rectangle(cr, clip.x, py, clip.width, ih); break;
        case litehtml::background_repeat_repeat_y: cairo_rectangle(cr, px, clip.y, iw, clip.height); break;
        default: cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height); break;
      }
      cairo_fill(cr);
      // The context holds its own reference to the pattern as its source until the restore.
      cairo_pattern_destroy(pattern);
    }
  }
  cairo_restore(cr);
}

// Each side is one filled band from corner to corner; at a rounded corner the two sides
// split the quarter turn in proportion to their widths, each taking the part next to its
// own axis (CornerShare).
void HTMLContainer::DrawSide(cairo_t* cr, int side, const litehtml::borders& borders, const litehtml::position& box) const {
  // All four widths are needed even for one side, since the neighbours' widths shape its ends.
  const int w[4] = {DrawnWidth(borders.right), DrawnWidth(borders.bottom), DrawnWidth(borders.top),
                    DrawnWidth(borders.left)};
  if (w[side] == 0) return;
  const SideShape& s = kSides[side];
  const CornerShape start = MakeCorner(s.start, box, w, borders.radius);
  const CornerShape end = MakeCorner(s.end, box, w, borders.radius);
  const double startSpan = CornerShare(w[side], w[s.startNeighbour]);
  const double endSpan = CornerShare(w[side], w[s.endNeighbour]);
  cairo_new_path(cr);
  if (start.radius > 0) {
    // For the top side with equal borders, this arc runs from 225 to 270 degrees about the
    // top-left centre and the end arc from 270 to 315 about the top-right one. Cairo joins them
    // with the straight outer edge.
    cairo_arc(cr, start.centreX, start.centreY, start.radius, s.axis - startSpan, s.axis);
  } else {
    cairo_move_to(cr, start.outerX, start.outerY);
  }
  if (end.radius > 0) {
    cairo_arc(cr, end.centreX, end.centreY, end.radius, s.axis, s.axis + endSpan);
    InnerArc(cr, end, s.axis + endSpan, s.axis);
  } else {
    // At a square corner the line from outer to inner point is the slanted cut shared with the
    // neighbour, such as (0,0) to (2,4) for a left border of 2 and a top border of 4.
    cairo_line_to(cr, end.outerX, end.outerY);
    cairo_line_to(cr, end.innerX, end.innerY);
  }
  if (start.radius > 0) {
    InnerArc(cr, start, s.axis, s.axis - startSpan);
  } else {
    cairo_line_to(cr, start.innerX, start.innerY);
  }
  cairo_close_path(cr);
  // Every visible style is filled as a solid band; the style only decides whether the side has a
  // width.
  SetColor(cr, BorderOf(borders, side).color);
  cairo_fill(cr);
}

void HTMLContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                 const litehtml::position& draw_pos, bool) {
  cairo_t* cr = ContextOf(hdc);
  if (!cr) return;
  const litehtml::position box = Clamped(draw_pos);
  cairo_save(cr);
  ApplyClip(cr);
  for (int side : {kRight, kBottom, kTop, kLeft}) DrawSide(cr, side, borders, box);
  cairo_restore(cr);
}

void HTMLContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
  cairo_t* cr = ContextOf(hdc);
  const litehtml::position pos = Clamped(marker.pos);
  // A marker of no size would need a zero scale, which puts cairo in error for good.
  if (!cr || pos.width <= 0 || pos.height <= 0) return;
  if (!marker.image.empty()) {
    const LT::LBitmap* picture = FindPicture(MakeURL(marker.image.c_str(), marker.baseurl));
    // A marker that names a picture does not fall back to a drawn shape when the picture is
    // absent.
    if (!picture) return;
    cairo_save(cr);
    ApplyClip(cr);
    DrawImage(cr, *picture, pos.x, pos.y, pos.width, pos.height);
    cairo_restore(cr);
    return;
  }
  const bool circle = marker.marker_type == litehtml::list_style_type_circle;
  const bool disc = marker.marker_type == litehtml::list_style_type_disc;
  const bool square = marker.marker_type == litehtml::list_style_type_square;
  // Other marker types draw nothing here.
  if (!circle && !disc && !square) return;
  cairo_save(cr);
  ApplyClip(cr);
  cairo_new_path(cr);
  SetColor(cr, marker.color);
  if (square) {
    cairo_rectangle(cr, pos.x, pos.y, pos.width, pos.height);
    cairo_fill(cr);
  } else {
    cairo_translate(cr, pos.x + pos.width / 2.0, pos.y + pos.height / 2.0);
    // The unit circle is stretched to the marker's box. The line width is scaled too: in a marker
    // 8 wide, 0.5 becomes 2 units, half of it outside the circle.
    cairo_scale(cr, pos.width / 2.0, pos.height / 2.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_set_line_width(cr, 0.5);
    if (circle) {
      cairo_stroke(cr);
    } else {
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

}  // namespace zhtml
