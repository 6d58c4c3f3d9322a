#pragma once

#include <vector>

namespace svgtext {

// One subpath as NanoSVG keeps it: a start point, then three points per cubic curve.
struct PathDraft {
  std::vector<double> points;  // x, y pairs
  bool closed = false;
};

// Collects subpaths in element coordinates; every segment becomes a cubic curve.
class PathBuilder {
 public:
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CubicTo(double x1, double y1, double x2, double y2, double x, double y);
  void QuadTo(double qx, double qy, double x, double y);
  void ArcTo(double rx, double ry, double angleDegrees, int largeArc, int sweep, double x, double y);
  // Closes the subpath (a line back to its start when needed); drawing goes on from there.
  void Close();

  double X() const { return mX; }
  double Y() const { return mY; }
  // The finished subpaths; a subpath without any segment is dropped.
  std::vector<PathDraft> Finish();

 private:
  void EndSubpath(bool closed);

  std::vector<double> mPoints;
  std::vector<PathDraft> mPaths;
  double mX = 0, mY = 0;
};

}  // namespace svgtext
