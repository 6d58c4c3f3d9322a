#pragma once

namespace svgtext {

// An affine map x' = a x + c y + e, y' = b x + d y + f (cairo's and NanoSVG's order).
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// The map that applies `first`, then `then`.
Matrix Multiply(const Matrix& first, const Matrix& then);
// False (and all zeros) when the map squashes the plane or is not finite.
bool Invert(const Matrix& m, Matrix& inverse);
void Apply(const Matrix& m, double x, double y, double& outX, double& outY);
// How much the map stretches lengths on average (for stroke widths and dashes).
double AverageScale(const Matrix& m);

Matrix TranslateMatrix(double tx, double ty);
Matrix ScaleMatrix(double sx, double sy);
Matrix RotateMatrix(double radians);
Matrix SkewMatrix(double xRadians, double yRadians);

// A transform attribute ("translate(5) rotate(30 10 10) matrix(...)") as one map; functions
// whose argument list does not fit are skipped.
Matrix ParseTransformList(const char* text);

}  // namespace svgtext
