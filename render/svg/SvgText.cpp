#include <cmath>
#include <cstring>

#include <rapidxml.hpp>

#include "LT/text/Utf8.h"
#include "render/svg/SvgRendering.h"

namespace LSVG {
namespace {

// cairo refuses text that is not valid UTF-8 with a permanent error; broken sequences
// become U+FFFD instead.
std::string ValidUtf8(const char* text, size_t size) { return LT::ToUtf8String(LT::FromUtf8(text, size)); }

// Font sizes a context can still use (cairo refuses a font matrix it cannot invert).
bool UsableFontSize(double size) { return size != 0 && std::isfinite(size) && std::fabs(size) < 1e5; }

}  // namespace

void LSVG_Renderer::ParseText(Node* element) {
  PushAttrs();
  ParseAttrs(element);
  cairo_new_path(mContext);
  const auto* ax = element->first_attribute("x");
  const auto* ay = element->first_attribute("y");
  const double x = ax ? ParseNumber(ax->value()) : 0, y = ay ? ParseNumber(ay->value()) : 0;
  cairo_move_to(mContext, std::floor(x * mScaleX + 0.5), std::floor(y * mScaleY + 0.5));
  if (!attrs.fontFamily.empty()) {
    cairo_select_font_face(mContext, ValidUtf8(attrs.fontFamily.data(), attrs.fontFamily.size()).c_str(),
                           CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  }
  // Not scaled by the view box.
  if (UsableFontSize(attrs.fontSize)) cairo_set_font_size(mContext, attrs.fontSize);
  cairo_set_source_rgba(mContext, attrs.text.red, attrs.text.green, attrs.text.blue, CalcTextOpacity());
  cairo_show_text(mContext, ValidUtf8(element->value(), element->value_size()).c_str());
  cairo_stroke(mContext);
  PopAttrs();
}

}  // namespace LSVG
