#pragma once

// The parsed-picture types of NanoSVG under its names, filled by our own SVG reader: a list of
// shapes, each a list of cubic Bezier paths with a fill and a stroke paint. Everything is in
// pixels of the picture, after its transforms and its view box.

#ifdef __cplusplus
extern "C" {
#endif

enum NSVGpaintType {
  NSVG_PAINT_NONE = 0,
  NSVG_PAINT_COLOR = 1,
  NSVG_PAINT_LINEAR_GRADIENT = 2,
  NSVG_PAINT_RADIAL_GRADIENT = 3
};

enum NSVGspreadType { NSVG_SPREAD_PAD = 0, NSVG_SPREAD_REFLECT = 1, NSVG_SPREAD_REPEAT = 2 };

// The same codes as cairo's line joins and caps.
enum NSVGlineJoin { NSVG_JOIN_MITER = 0, NSVG_JOIN_ROUND = 1, NSVG_JOIN_BEVEL = 2 };
enum NSVGlineCap { NSVG_CAP_BUTT = 0, NSVG_CAP_ROUND = 1, NSVG_CAP_SQUARE = 2 };

typedef struct NSVGgradientStop {
  unsigned int color;  // 0xAABBGGRR: red in the low byte, alpha in the high byte
  float offset;
} NSVGgradientStop;

typedef struct NSVGgradient {
  // Maps picture space to gradient space, where a linear gradient runs along the unit y axis
  // and a radial one fills the unit circle.
  float xform[6];
  char spread;
  // Focal point of a radial gradient in gradient space (relative to the centre, in radii).
  float fx, fy;
  int nstops;
  NSVGgradientStop* stops;
} NSVGgradient;

typedef struct NSVGpaint {
  signed char type;
  union {
    unsigned int color;
    NSVGgradient* gradient;
  };
} NSVGpaint;

typedef struct NSVGpath {
  float* pts;  // x, y of the start point, then three points per cubic curve
  int npts;    // number of points (pairs)
  char closed;
  struct NSVGpath* next;
} NSVGpath;

typedef struct NSVGshape {
  NSVGpaint fill;
  NSVGpaint stroke;
  float opacity;
  float strokeWidth;
  float strokeDashOffset;
  float strokeDashArray[8];
  char strokeDashCount;
  char strokeLineJoin;
  char strokeLineCap;
  float miterLimit;
  NSVGpath* paths;
  struct NSVGshape* next;
} NSVGshape;

typedef struct NSVGimage {
  float width;
  float height;
  NSVGshape* shapes;
} NSVGimage;

// Parses a zero-terminated SVG document in place (the text is changed). Lengths come out in
// pixels at `dpi` dots per inch; `units` other than "px" are read as "px". Null when the text
// is not well-formed XML, holds no svg element, or nests too deeply.
NSVGimage* nsvgParse(char* input, const char* units, float dpi);
void nsvgDelete(NSVGimage* image);

#ifdef __cplusplus
}
#endif
