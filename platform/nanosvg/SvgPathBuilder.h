#pragma once

#include <cstddef>
#include <vector>

namespace svgtext {

// One subpath as NanoSVG keeps it: a start point, then three points per cubic curve.
struct PathDraft {
  std::vector<double> points;  // x, y pairs
  bool closed = false;
};

// Collects subpaths in element coordinates; every segment becomes a cubic curve. A path
// text can ask for far more points than a picture needs (a few bytes per segment), so the
// builder keeps at most kMaxPathValues coordinates and notes that it dropped the rest.
class PathBuilder {
 public:
  static constexpr size_t kMaxPathValues = size_t{1} << 22;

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
  // Whether segments were dropped at the limit.
  bool Overflowed() const { return mOverflowed; }

 private:
  void EndSubpath(bool closed);

  size_t mKept = 0;  // coordinates in the finished subpaths
  bool mOverflowed = false;
  std::vector<double> mPoints;
  std::vector<PathDraft> mPaths;
  double mX = 0, mY = 0;
};

}  // namespace svgtext
