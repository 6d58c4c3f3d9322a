#include "platform/nanosvg/SvgMatrix.h"

#include <cmath>
#include <cstring>

#include "platform/nanosvg/SvgTransformArgs.h"
#include "platform/shared/Angles.h"

namespace svgtext {
namespace {

constexpr double kDegrees = fbl::kRadiansPerDegree;

bool Finite(const Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.e) && std::isfinite(m.f);
}

// The map of one transform function with its arguments; false when the count does not fit.
bool FunctionMatrix(const char* name, const double* v, int n, Matrix& m) {
  if (std::strncmp(name, "matrix", 6) == 0) {
    if (n != 6) return false;
    m = Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
  } else if (std::strncmp(name, "translate", 9) == 0) {
    if (n < 1 || n > 2) return false;
    m = TranslateMatrix(v[0], n == 2 ? v[1] : 0);
  } else if (std::strncmp(name, "scale", 5) == 0) {
    if (n < 1 || n > 2) return false;
    m = ScaleMatrix(v[0], n == 2 ? v[1] : v[0]);
  } else if (std::strncmp(name, "rotate", 6) == 0) {
    if (n != 1 && n != 3) return false;
    m = RotateMatrix(v[0] * kDegrees);
    if (n == 3) m = Multiply(Multiply(TranslateMatrix(-v[1], -v[2]), m), TranslateMatrix(v[1], v[2]));
  } else if (std::strncmp(name, "skewX", 5) == 0) {
    if (n != 1) return false;
    m = SkewMatrix(v[0] * kDegrees, 0);
  } else if (std::strncmp(name, "skewY", 5) == 0) {
    if (n != 1) return false;
    m = SkewMatrix(0, v[0] * kDegrees);
  } else {
    return false;
  }
  return Finite(m);
}

}  // namespace

Matrix Multiply(const Matrix& p, const Matrix& q) {
  return Matrix{p.a * q.a + p.b * q.c,        p.a * q.b + p.b * q.d,        p.c * q.a + p.d * q.c,
                p.c * q.b + p.d * q.d,        p.e * q.a + p.f * q.c + q.e, p.e * q.b + p.f * q.d + q.f};
}

bool Invert(const Matrix& m, Matrix& inverse) {
  const double det = m.a * m.d - m.b * m.c;
  inverse = Matrix{0, 0, 0, 0, 0, 0};
  if (det == 0 || !std::isfinite(det) || !Finite(m)) return false;
  const Matrix r{m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.f - m.d * m.e) / det,
                 (m.b * m.e - m.a * m.f) / det};
  if (!Finite(r)) return false;
  inverse = r;
  return true;
}

void Apply(const Matrix& m, double x, double y, double& outX, double& outY) {
  outX = m.a * x + m.c * y + m.e;
  outY = m.b * x + m.d * y + m.f;
}

double AverageScale(const Matrix& m) { return (std::hypot(m.a, m.b) + std::hypot(m.c, m.d)) / 2; }

Matrix TranslateMatrix(double tx, double ty) { return Matrix{1, 0, 0, 1, tx, ty}; }
Matrix ScaleMatrix(double sx, double sy) { return Matrix{sx, 0, 0, sy, 0, 0}; }
Matrix RotateMatrix(double r) { return Matrix{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0}; }
Matrix SkewMatrix(double xr, double yr) { return Matrix{1, std::tan(yr), std::tan(xr), 1, 0, 0}; }

Matrix ParseTransformList(const char* text) {
  Matrix total;
  if (!text) return total;
  for (const char* p = text; *p;) {
    if (*p < 'a' || *p > 'z') {
      ++p;
      continue;
    }
    double v[6];
    int n = 0;
    const size_t used = ReadTransformArgs(p, v, 6, n);
    Matrix m;
    if (used == 0) break;  // no argument list left anywhere
    // Functions nearer the element act first: total = total * m applied to the point first.
    if (FunctionMatrix(p, v, n, m)) total = Multiply(m, total);
    p += used;
  }
  return Finite(total) ? total : Matrix{};
}

}  // namespace svgtext
