/*
 * Draws path elements: the path text is cut into tokens in place, and PathRender takes a command
 * and then its arguments from them, adding to cairo's current path until a command cannot be read,
 * and then paints. The tokens, the read index and the flag for missing arguments are members that
 * the PathRead methods share. Coordinates are multiplied by mScaleX and mScaleY here rather than
 * by the cairo matrix, so cairo's current point is already in scaled units. Moves and lines are
 * rounded to whole units, while curves and arcs are not.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <rapidxml.hpp>

#include "platform/nanosvg/SvgArc.h"
#include "render/svg/SvgRendering.h"

namespace LSVG {
namespace {

// The order must match kLetters in CommandToken, which finds a letter's token by its position
// here.
constexpr const char* kCommandLetters = "mMlLhHvVcCsSqQtTaAzZ";

bool IsListSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; }
bool IsCommandLetter(char c) { return c != 0 && std::strchr(kCommandLetters, c) != nullptr; }

// Rounds halves upwards, also below zero: 2.5 gives 3 and -2.5 gives -2. With the constructor's
// half-unit shift, whole coordinates land on pixel centres while no other transform is set.
double R(double v) { return std::floor(v + 0.5); }

// The one-letter tokens, so tokens can point at them after the text is cut up.
const char* CommandToken(char c) {
  static const char kLetters[] = "m\0M\0l\0L\0h\0H\0v\0V\0c\0C\0s\0S\0q\0Q\0t\0T\0a\0A\0z\0Z";
  // Each letter takes two bytes with its zero: 'L' is at position 3 here, so its token starts at
  // byte 6.
  return kLetters + 2 * (std::strchr(kCommandLetters, c) - kCommandLetters);
}

// Fewer letters than kCommandLetters: Q and T are split off as tokens but end the path in
// PathRender.
bool IsDrawnCommand(char c) { return c != 0 && std::strchr("MmLlHhVvCcSsAaZz", c) != nullptr; }

// A relative step without a current point stops cairo for good; it starts at the origin then,
// as the curves and arcs do, which read the current point as (0, 0).
void RelMoveTo(cairo_t* cr, double dx, double dy) {
  if (cairo_has_current_point(cr)) {
    cairo_rel_move_to(cr, dx, dy);
  } else {
    cairo_move_to(cr, dx, dy);
  }
}

void RelLineTo(cairo_t* cr, double dx, double dy) {
  if (cairo_has_current_point(cr)) {
    cairo_rel_line_to(cr, dx, dy);
  } else {
    cairo_line_to(cr, dx, dy);
  }
}

}  // namespace

// The tokens point into the text, which must outlive them. "M10,20L5" gives "M", "10", "20", "L"
// and "5".
std::vector<const char*> NextListToken(char* text) {
  std::vector<const char*> tokens;
  if (!text) return tokens;
  bool startsToken = true;
  for (char* p = text; *p; ++p) {
    if (IsListSeparator(*p)) {
      *p = 0;
      startsToken = true;
    } else if (IsCommandLetter(*p)) {
      // The letter is read before the next line zeroes it. That zero also ends a number written
      // right before the letter, as the 20 in "20L5".
      tokens.push_back(CommandToken(*p));
      *p = 0;
      startsToken = true;
    } else if (startsToken) {
      // A sign or a second point does not start a token: "10-20" is one and reads as 10.
      tokens.push_back(p);
      startsToken = false;
    }
  }
  return tokens;
}

const char* LSVG_Renderer::PathNextToken() {
  if (mTokenIndex >= mTokens.size()) {
    // The readers turn the null into 0, so this flag is how PathRender tells a missing argument
    // from a real 0.
    mArgumentsComplete = false;
    return nullptr;
  }
  return mTokens[mTokenIndex++];
}

double LSVG_Renderer::PathReadDouble() { return ParseNumber(PathNextToken()); }

int LSVG_Renderer::PathReadInt() {
  const char* token = PathNextToken();
  return token ? static_cast<int>(std::strtol(token, nullptr, 10)) : 0;
}

void LSVG_Renderer::ParsePath(Node* element) {
  PushAttrs();
  // Comes before the path is built, because cairo maps each point by the matrix in force when it
  // is added.
  ParseAttrs(element);
  cairo_new_path(mContext);
  // Keeps an S at the start of this path from mirroring a control point of the path drawn before.
  mHasControlPoint = false;
  auto* d = element->first_attribute("d");
  PathRender(d ? d->value() : element->value());
  PopAttrs();
}

// Commands do not repeat: a number where a command belongs ends the path, as does any
// command outside M L H V C S A Z; what was built is painted.
void LSVG_Renderer::PathRender(char* data) {
  mTokens = NextListToken(data);
  mTokenIndex = 0;
  for (const char* command = PathNextToken(); command; command = PathNextToken()) {
    // A token longer than one character gives 0 and so ends the path; a single digit fails in
    // IsDrawnCommand instead.
    const char c = command[1] == 0 ? command[0] : 0;
    mArgumentsComplete = true;
    // Only a curve directly before an S or s lends it a control point, so any other command drops
    // the stored one.
    if (c != 'C' && c != 'c' && c != 'S' && c != 's') mHasControlPoint = false;
    if (!IsDrawnCommand(c)) break;
    // In ASCII the small letters come after the capitals.
    const bool relative = c >= 'a';
    switch (c) {
      case 'M': case 'm': {
        // Declarators are evaluated from left to right, so x takes the first token; as arguments
        // of one call the order would be open.
        const double x = PathReadDouble(), y = PathReadDouble();
        MoveTo(x, y, relative);
        break;
      }
      case 'L': case 'l': {
        const double x = PathReadDouble(), y = PathReadDouble();
        LineTo(x, y, relative);
        break;
      }
      case 'H': {
        double cx, cy;
        const double x = PathReadDouble();
        cairo_get_current_point(mContext, &cx, &cy);
        // The current y is already scaled and goes back as it is; only the new x is scaled.
        cairo_line_to(mContext, R(x * mScaleX), cy);
        break;
      }
      case 'h': RelLineTo(mContext, R(PathReadDouble() * mScaleX), 0); break;
      case 'V': {
        double cx, cy;
        const double y = PathReadDouble();
        cairo_get_current_point(mContext, &cx, &cy);
        cairo_line_to(mContext, cx, R(y * mScaleY));
        break;
      }
      case 'v': RelLineTo(mContext, 0, R(PathReadDouble() * mScaleY)); break;
      case 'C': case 'c': {
        double v[6];
        for (double& a : v) a = PathReadDouble();
        Curve(v[0], v[1], v[2], v[3], v[4], v[5], relative);
        break;
      }
      case 'S': case 's': {
        double v[4];
        for (double& a : v) a = PathReadDouble();
        CurveSmooth(v[0], v[1], v[2], v[3], relative);
        break;
      }
      case 'A': case 'a': {
        const double rx = PathReadDouble(), ry = PathReadDouble(), angle = PathReadDouble();
        const int largeArc = PathReadInt(), sweep = PathReadInt();
        const double x = PathReadDouble(), y = PathReadDouble();
        Arc(rx, ry, angle, largeArc, sweep, x, y, relative);
        break;
      }
      default: cairo_close_path(mContext); break;
    }
    // Checked after drawing: "M 10" still moves to (10, 0) with the missing y as 0, and then the
    // path ends.
    if (!mArgumentsComplete) break;
  }
  Paint();
}

void LSVG_Renderer::MoveTo(double x, double y, bool relative) {
  if (relative) {
    RelMoveTo(mContext, R(x * mScaleX), R(y * mScaleY));
  } else {
    cairo_move_to(mContext, R(x * mScaleX), R(y * mScaleY));
  }
}

void LSVG_Renderer::LineTo(double x, double y, bool relative) {
  if (relative) {
    RelLineTo(mContext, R(x * mScaleX), R(y * mScaleY));
  } else {
    cairo_line_to(mContext, R(x * mScaleX), R(y * mScaleY));
  }
}

// Gives a point in scaled units; for a relative one the current point is added after scaling, as
// it is scaled already.
void LSVG_Renderer::Position(double x, double y, bool relative, double& px, double& py) {
  double cx = 0, cy = 0;
  if (relative) cairo_get_current_point(mContext, &cx, &cy);
  px = cx + x * mScaleX;
  py = cy + y * mScaleY;
}

void LSVG_Renderer::Curve(double x1, double y1, double x2, double y2, double x, double y, bool relative) {
  double p1x, p1y, p2x, p2y, ex, ey;
  // All three points are worked out before cairo_curve_to moves the current point, so relative
  // ones share the same origin.
  Position(x1, y1, relative, p1x, p1y);
  Position(x2, y2, relative, p2x, p2y);
  Position(x, y, relative, ex, ey);
  cairo_curve_to(mContext, p1x, p1y, p2x, p2y, ex, ey);
  mControlX = p2x;
  mControlY = p2y;
  mHasControlPoint = true;
}

void LSVG_Renderer::CurveSmooth(double x2, double y2, double x, double y, bool relative) {
  double cx = 0, cy = 0;
  cairo_get_current_point(mContext, &cx, &cy);
  // Mirrors the last control point in the current point: 100 with a control at 80 gives 120.
  // Without a curve before, the current point itself serves.
  const double p1x = mHasControlPoint ? 2 * cx - mControlX : cx;
  const double p1y = mHasControlPoint ? 2 * cy - mControlY : cy;
  double p2x, p2y, ex, ey;
  Position(x2, y2, relative, p2x, p2y);
  Position(x, y, relative, ex, ey);
  cairo_curve_to(mContext, p1x, p1y, p2x, p2y, ex, ey);
  mControlX = p2x;
  mControlY = p2y;
  mHasControlPoint = true;
}

void LSVG_Renderer::Arc(double rx, double ry, double angle, int largeArc, int sweep, double x, double y,
                        bool relative) {
  double x0 = 0, y0 = 0, ex, ey;
  cairo_get_current_point(mContext, &x0, &y0);
  // The end point is taken before the ellipse's map changes the matrix, in whose units the current
  // point would read differently.
  Position(x, y, relative, ex, ey);
  svgtext::CenterArc arc{};
  const svgtext::ArcShape shape =
      svgtext::ToCenterArc(x0, y0, rx * mScaleX, ry * mScaleY, angle, largeArc, sweep, ex, ey, arc);
  if (shape == svgtext::ArcShape::kNothing) return;
  // The unit circle drawn through the ellipse's own map; cairo aborts on a NaN angle and
  // errors for good on a map it cannot invert, so both are checked first.
  cairo_matrix_t ellipse;
  cairo_matrix_init_translate(&ellipse, arc.cx, arc.cy);
  cairo_matrix_rotate(&ellipse, arc.phi);
  cairo_matrix_scale(&ellipse, arc.rx, arc.ry);
  // Save and restore cover the matrix but not the path, so the arc stays in the path and the later
  // stroke is not stretched by the ellipse.
  cairo_save(mContext);
  if (shape == svgtext::ArcShape::kArc && TransformIfSound(mContext, ellipse)) {
    // cairo_arc adds full turns to an end angle below the start, so a negative sweep needs the
    // other call.
    if (arc.delta > 0) {
      cairo_arc(mContext, 0, 0, 1, arc.theta1, arc.theta1 + arc.delta);
    } else {
      cairo_arc_negative(mContext, 0, 0, 1, arc.theta1, arc.theta1 + arc.delta);
    }
    cairo_restore(mContext);
    return;
  }
  cairo_restore(mContext);
  // An arc that cannot be drawn becomes a straight line, so the commands after it still start from
  // its end point.
  if (std::isfinite(ex) && std::isfinite(ey)) cairo_line_to(mContext, ex, ey);
}

}  // namespace LSVG
