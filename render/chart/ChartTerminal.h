#pragma once

#include <cairo.h>

#include <string>

#include "platform/gnuplot/GnuplotTerminal.h"
#include "render/chart/ChartBackend.h"

// The chart terminal: gnuplot's terminal calls onto the drawing backend and a target cairo
// context. gnuplot's y grows upwards, the backend's downwards: every y becomes ymax − y.
// It never ends a page (on a PDF or PostScript target that would end the report's page).
class ChartTerminal final : public I_GnuplotTerminal {
 public:
  // The target's matrix at this moment is the one the chart's grid composes onto.
  ChartTerminal(cairo_t* cr, int32_t width, int32_t height, std::string defaultFont, int32_t defaultSize);

  // The character sizes gnuplot starts with, from the default font.
  void DefaultCharSizes(int32_t& vChar, int32_t& hChar);
  int32_t XMax() const { return mPlot.oversampling_scale * mPlot.width; }
  int32_t YMax() const { return mPlot.oversampling_scale * mPlot.height; }

  void Graphics() override;
  void Text() override;
  void Move(int32_t x, int32_t y) override;
  void Vector(int32_t x, int32_t y) override;
  void LineType(int32_t lt) override;
  void PutText(int32_t x, int32_t y, const std::string& utf8) override;
  void TextAngle(int32_t degrees) override;
  void JustifyText(int32_t mode) override;
  void DrawPoint(int32_t x, int32_t y, int32_t style) override;
  void SetFont(const std::string& utf8, int32_t& vChar, int32_t& hChar) override;
  void PointSize(double size) override;
  void FillBox(int32_t style, int32_t x, int32_t y, int32_t width, int32_t height) override;
  void LineWidth(double width) override;
  void SetColor(EColorKind kind, int32_t lt, double r, double g, double b) override;
  void FilledPolygon(int32_t style, const std::vector<Point>& corners) override;
  void Image(int32_t m, int32_t n, const std::vector<double>& values, const Point corners[4], bool rgba) override;

  // "name,size": an empty name takes the default font, a missing or zero size the default size.
  static void ParseFont(const std::string& text, const std::string& defaultName, int32_t defaultSize,
                        std::string& name, int32_t& size);

 private:
  int32_t Y(int32_t y) const { return YMax() - y; }

  gp_cairo_plot mPlot;
  std::string mDefaultFont;
  int32_t mDefaultSize;
};
