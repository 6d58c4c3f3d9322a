#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The drawing calls a gnuplot run makes, in gnuplot's own coordinates (y grows upwards from
// the bottom left of a grid of xmax × ymax units). The run decodes its terminal stream into
// these calls, in order, on the thread that started the run.
class I_GnuplotTerminal {
 public:
  struct Point {
    int32_t x = 0;
    int32_t y = 0;
  };
  // Fill styles as gnuplot names them.
  enum EFill : int32_t { kEmpty = 0, kSolid = 1, kPattern = 2, kDefault = 3, kTransparentSolid = 4,
                         kTransparentPattern = 5, kOpaque = 1 | (100 << 4) };
  // Colour kinds of set_color.
  enum EColorKind : int32_t { kLineTypeColor = 1, kRgbColor = 3, kPaletteColor = 5, kOtherColor = 0 };

  virtual void Graphics() = 0;
  virtual void Text() = 0;  // the end of a picture
  virtual void Move(int32_t x, int32_t y) = 0;
  virtual void Vector(int32_t x, int32_t y) = 0;
  virtual void LineType(int32_t lt) = 0;
  virtual void PutText(int32_t x, int32_t y, const std::string& utf8) = 0;
  virtual void TextAngle(int32_t degrees) = 0;
  virtual void JustifyText(int32_t mode) = 0;  // 0 left, 1 centre, 2 right
  virtual void DrawPoint(int32_t x, int32_t y, int32_t style) = 0;
  // "name,size" or empty; answers the vertical and horizontal character sizes.
  virtual void SetFont(const std::string& utf8, int32_t& vChar, int32_t& hChar) = 0;
  virtual void PointSize(double size) = 0;
  virtual void FillBox(int32_t style, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual void LineWidth(double width) = 0;
  // r, g, b in 0..1, already worked out by gnuplot for every kind.
  virtual void SetColor(EColorKind kind, int32_t lt, double r, double g, double b) = 0;
  // Every corner carries the style word of the first one.
  virtual void FilledPolygon(int32_t style, const std::vector<Point>& corners) = 0;
  // m × n pixels, row by row, as r, g, b (and alpha, 0..255) values; four corners.
  virtual void Image(int32_t m, int32_t n, const std::vector<double>& values, const Point corners[4], bool rgba) = 0;

 protected:
  ~I_GnuplotTerminal() = default;
};
