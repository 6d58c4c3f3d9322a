#include <cmath>
#include <cstring>

#include "platform/nanosvg/SvgTransformArgs.h"
#include "platform/shared/Angles.h"
#include "render/svg/SvgRendering.h"

namespace LSVG {
namespace {

// The numbers read here are always finite (ReadTransformArgs gives 0 for anything else).
constexpr double kDegrees = fbl::kRadiansPerDegree;

}  // namespace

// Transforms act on the context's matrix in device units (not scaled by the view box).
void LSVG_Renderer::ParseTransform(const char* text) {
  if (!text) return;
  struct Function {
    const char* name;
    size_t (LSVG_Renderer::*parse)(const char*);
  };
  static const Function kFunctions[] = {
      {"matrix", &LSVG_Renderer::parse_matrix}, {"translate", &LSVG_Renderer::ParseTranslate},
      {"rotate", &LSVG_Renderer::ParseRotate},  {"scale", &LSVG_Renderer::ParseScale},
      {"skewX", &LSVG_Renderer::parse_skew_x},  {"skewY", &LSVG_Renderer::parse_skew_y},
  };
  for (const char* p = text; *p;) {
    size_t used = 0;
    if (*p >= 'a' && *p <= 'z') {
      for (const Function& f : kFunctions) {
        if (std::strncmp(p, f.name, std::strlen(f.name)) == 0) {
          used = (this->*f.parse)(p);
          break;
        }
      }
    }
    p += used > 0 ? used : 1;
  }
}

size_t LSVG_Renderer::ParseTranslate(const char* text) {
  double v[2] = {0, 0};
  int n = 0;
  const size_t used = svgtext::ReadTransformArgs(text, v, 2, n);
  if (used == 0) return 0;
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, v[0], n >= 2 ? v[1] : 0);
  TransformIfSound(mContext, m);
  return n > 2 ? 0 : used;
}

size_t LSVG_Renderer::ParseRotate(const char* text) {
  double v[3] = {0, 0, 0};
  int n = 0;
  const size_t used = svgtext::ReadTransformArgs(text, v, 3, n);
  if (used == 0 || (n != 1 && n != 3)) return 0;
  // About the origin, or about the given centre.
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, n == 3 ? v[1] : 0, n == 3 ? v[2] : 0);
  cairo_matrix_rotate(&m, v[0] * kDegrees);
  cairo_matrix_translate(&m, n == 3 ? -v[1] : 0, n == 3 ? -v[2] : 0);
  TransformIfSound(mContext, m);
  return used;
}

size_t LSVG_Renderer::ParseScale(const char* text) {
  double v[2] = {0, 0};
  int n = 0;
  const size_t used = svgtext::ReadTransformArgs(text, v, 2, n);
  if (used == 0) return 0;
  // scale() and scale(0) would leave cairo unable to draw the rest of the document; a zero
  // factor is not applied.
  const double sx = v[0], sy = n >= 2 ? v[1] : v[0];
  if (n > 0 && sx != 0 && sy != 0) {
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, sx, sy);
    TransformIfSound(mContext, m);
  }
  return n > 2 ? 0 : used;
}

size_t LSVG_Renderer::parse_matrix(const char* text) {
  double v[6];
  int n = 0;
  const size_t used = svgtext::ReadTransformArgs(text, v, 6, n);
  if (used == 0 || n != 6) return 0;
  cairo_matrix_t m;
  cairo_matrix_init(&m, v[0], v[1], v[2], v[3], v[4], v[5]);
  TransformIfSound(mContext, m);
  return used;
}

size_t LSVG_Renderer::parse_skew_x(const char* text) {
  double v[1] = {0};
  int n = 0;
  const size_t used = svgtext::ReadTransformArgs(text, v, 1, n);
  if (used == 0 || n > 1) return 0;
  cairo_matrix_t m;
  cairo_matrix_init(&m, 1, 0, std::tan(v[0] * kDegrees), 1, 0, 0);
  TransformIfSound(mContext, m);
  return used;
}

size_t LSVG_Renderer::parse_skew_y(const char* text) {
  double v[1] = {0};
  int n = 0;
  const size_t used = svgtext::ReadTransformArgs(text, v, 1, n);
  if (used == 0 || n > 1) return 0;
  cairo_matrix_t m;
  cairo_matrix_init(&m, 1, std::tan(v[0] * kDegrees), 0, 1, 0, 0);
  TransformIfSound(mContext, m);
  return used;
}

}  // namespace LSVG
