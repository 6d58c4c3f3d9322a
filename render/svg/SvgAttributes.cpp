/*
 * Reads SVG attributes, style texts and style elements into the renderer's current attribute set,
 * attrs. Attributes and style properties alike end in ParseAttr, which looks the name up in one
 * table and sets the matching field, so the last one read wins. ReadStyle builds one full set per
 * class rule in mClasses, and ParseClass later swaps such a set in, so a style element works only
 * for elements walked after it. ReadSVGProperties fixes the scale and origin that the shape code
 * multiplies its coordinates by.
 */
#include <cctype>
#include <cmath>
#include <cstring>

#include <rapidxml.hpp>

#include "LT/text/NumberText.h"
#include "LT/text/TextUtils.h"
#include "LT/text/Utf8.h"
#include "render/svg/SvgRendering.h"

namespace LSVG {
namespace {

struct NamedKind {
  const char* name;
  int kind;
};

// Element and attribute names share this table; ParseAttr turns down the element kinds through its
// default case. The comparison is exact, so case counts.
constexpr NamedKind kNames[] = {
    {"circle", kCircle},     {"class", kClass},
    {"ellipse", kEllipse},   {"fill", kFill},
    {"fill-opacity", kFillOpacity}, {"font-family", kFontFamily},
    {"font-size", kFontSize}, {"g", kGroup},
    {"line", kLine},         {"opacity", kOpacity},
    {"path", kPath},         {"polygon", kPolygon},
    {"polyline", kPolyline}, {"rect", kRect},
    {"stroke", kStroke},     {"stroke-opacity", kStrokeOpacity},
    {"stroke-width", kStrokeWidth}, {"style", kStyle},
    {"text", kText},         {"transform", kTransform},
};

bool IsStyleSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The terminating zero is no white space, so the scan stops at the end of the text.
char* SkipSpace(char* p) {
  while (IsStyleSpace(*p)) ++p;
  return p;
}

// "none" with white space around it still means none.
bool IsNone(const char* value) {
  while (IsStyleSpace(*value)) ++value;
  if (std::strncmp(value, "none", 4) != 0) return false;
  for (value += 4; IsStyleSpace(*value);) ++value;
  // Only a full match counts: "nonesuch" is not none and goes on to ParseColor.
  return *value == 0;
}

void ApplyPaint(const char* value, uint8_t noPaintBit, uint8_t& flags, LRGBA& color) {
  if (IsNone(value)) {
    flags |= noPaintBit;
    return;
  }
  // A colour after an earlier "none" turns the paint on again.
  flags &= static_cast<uint8_t>(~noPaintBit);
  const LRGBA c = ParseColor(value);
  // The alpha is left out on purpose of the copy, so fill-opacity or stroke-opacity holds whether
  // it is read before or after the colour.
  color.red = c.red;
  color.green = c.green;
  color.blue = c.blue;
}

std::wstring Decoded(const char* text) { return LT::FromUtf8(text, std::strlen(text)); }

// Infinity and NaN become 0 here, before they can reach a cairo matrix or path.
double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace

int ClassifyName(const char* name) {
  if (!name) return kUnknown;
  if (std::strncmp(name, "svg:", 4) == 0) name += 4;
  for (const NamedKind& n : kNames) {
    if (std::strcmp(name, n.name) == 0) return n.kind;
  }
  return kUnknown;
}

// Null is allowed because PathReadDouble passes on the null that PathNextToken gives when the
// tokens run out.
double ParseNumber(const char* text) { return text ? Finite(LT::ToDouble(Decoded(text))) : 0.0; }

double GetAttrDouble(rapidxml::xml_node<char>* element, const char* name) {
  const auto* a = element->first_attribute(name);
  if (!a) return 0;
  std::wstring text = Decoded(a->value());
  LT::Trim(text);
  const double v = Finite(LT::ToDouble(text));
  // 96 pixels per inch over 2.54 cm per inch: "2cm" gives about 75.59. Any other unit is taken as
  // if it were pixels.
  return LT::EndsWith(text, L"cm") ? v * 37.79527559055118 : v;
}

bool LSVG_Renderer::ParseAttr(const char* name, char* value) {
  if (!value) return false;
  switch (ClassifyName(name)) {
    case kClass: ParseClass(value); break;
    case kFill: ApplyPaint(value, LRenderAttrs::kNoFill, attrs.flags, attrs.fill); break;
    case kFillOpacity: attrs.fill.alpha = ParseNumber(value); break;
    case kFontFamily: attrs.fontFamily = value; break;
    case kFontSize: attrs.fontSize = ParseNumber(value); break;
    // Sets both paints at once, so it replaces a fill-opacity or stroke-opacity read before it and
    // is replaced by one read after it.
    case kOpacity: attrs.fill.alpha = attrs.stroke.alpha = ParseNumber(value); break;
    case kStroke: ApplyPaint(value, LRenderAttrs::kNoStroke, attrs.flags, attrs.stroke); break;
    case kStrokeOpacity: attrs.stroke.alpha = ParseNumber(value); break;
    case kStrokeWidth: attrs.strokeWidth = ParseNumber(value); break;
    case kStyle: ParseStyle(value); break;
    case kTransform: ParseTransform(value); break;
    default: return false;
  }
  return true;
}

// Runs in document order, which matters for class: it overwrites the whole set, so only attributes
// written after it add to the class.
void LSVG_Renderer::ParseAttrs(Node* element) {
  for (auto* a = element->first_attribute(); a; a = a->next_attribute()) ParseAttr(a->name(), a->value());
}

void LSVG_Renderer::ParseClass(const char* name) {
  const auto it = mClasses.find(name);
  // An unknown class leaves the attributes as they are.
  if (it != mClasses.end()) attrs = it->second;
}

// name: value; name: value  (changed in place)
void LSVG_Renderer::ParseStyle(char* text) {
  if (!text) return;
  for (char* p = text; *p;) {
    while (*p && !std::isalpha(static_cast<unsigned char>(*p))) ++p;
    if (!*p) return;
    char* name = p;
    while (*p && !IsStyleSpace(*p) && *p != ':') ++p;
    // Remembered before the next line writes a zero over the character: in "fill : red" the name
    // ends at the space and the colon must still be found.
    const bool atColon = *p == ':';
    if (*p) *p++ = 0;
    if (!atColon) {
      while (*p && *p != ':') ++p;
      if (!*p) return;
      ++p;
    }
    // White space after the colon is no part of the value ("fill: none" is none).
    char* value = p = SkipSpace(p);
    while (*p && !IsStyleSpace(*p) && *p != ';') ++p;
    if (*p) *p++ = 0;
    // Name and value are both zero-terminated inside the text by now, so they are passed without a
    // copy.
    ParseAttr(name, value);
  }
}

// Rules ".name { property: value; ... }" of a style element, each stored as a complete
// attribute set (changed in place).
void LSVG_Renderer::ReadStyle(char* text) {
  if (!text) return;
  // Saves the attributes in force, which the rules below overwrite, and makes sure that
  // mStack.front() exists.
  PushAttrs();
  enum { kOutside, kClassName, kInside, kName, kColon, kValue } state = kOutside;
  const char* pendingClass = nullptr;
  char* name = nullptr;
  // A rule is stored when the next one begins or the text ends, since only then are all its
  // properties in attrs.
  auto storePending = [&] {
    if (pendingClass) mClasses[pendingClass] = attrs;
    pendingClass = nullptr;
  };
  for (char* p = text; *p; ++p) {
    const char c = *p;
    switch (state) {
      case kOutside:
        if (c == '.') {
          storePending();
          // Each rule starts from the outermost saved set, so nothing leaks in from the rule
          // before it.
          attrs = mStack.front();
          StartFromFullOpacity(attrs);
          pendingClass = p + 1;
          state = kClassName;
        }
        break;
      case kClassName:
        if (IsStyleSpace(c) || c == '{') {
          *p = 0;
          state = kInside;
        }
        break;
      case kInside:
        if (std::isalpha(static_cast<unsigned char>(c))) {
          name = p;
          state = kName;
        } else if (c == '}') {
          state = kOutside;
        }
        break;
      case kName:
        if (IsStyleSpace(c) || c == ':') {
          *p = 0;
          state = c == ':' ? kValue : kColon;
          if (state == kValue) {
            while (IsStyleSpace(p[1])) ++p;
          }
        }
        break;
      case kColon:
        if (c == ':') {
          state = kValue;
          while (IsStyleSpace(p[1])) ++p;
        }
        break;
      case kValue: {
        char* value = p;
        while (*p && !IsStyleSpace(*p) && *p != '}' && *p != ';') ++p;
        // Kept because the zero written next hides it: in "fill:red}" the brace ends both the
        // value and the rule.
        const char end = *p;
        *p = 0;
        ParseAttr(name, value);
        state = end == '}' ? kOutside : kInside;
        if (!end) --p;  // the loop's ++p lands on the terminator
        break;
      }
    }
  }
  storePending();
  PopAttrs();
}

void LSVG_Renderer::ReadSVGProperties(Node* element) {
  // A size given to the constructor takes precedence; the element's own is read only where that is
  // 0.
  if (mWidth == 0) mWidth = GetAttrDouble(element, "width");
  if (mHeight == 0) mHeight = GetAttrDouble(element, "height");
  const auto* viewBox = element->first_attribute("viewBox");
  // Without a usable size or view box the scales stay as they were, 1 from the constructor.
  if (mWidth <= 1.0 || mHeight <= 1.0 || !viewBox) return;
  // Single spaces between the four numbers, as the documents drawn here are written.
  const std::vector<std::wstring> parts = LT::Split(Decoded(viewBox->value()), L' ');
  if (parts.size() < 4) return;
  const double vx = Finite(LT::ToDouble(parts[0])), vy = Finite(LT::ToDouble(parts[1]));
  const double vw = Finite(LT::ToDouble(parts[2])), vh = Finite(LT::ToDouble(parts[3]));
  if (!(vw > 0 && vh > 0)) return;
  // The stroke width in force before this element, as OnNode reads no attributes of an svg
  // element.
  const double sw = attrs.strokeWidth;
  // With the half-pixel shift of the constructor the drawing starts at half a stroke width, and
  // the view box maps onto the target shrunk by one stroke width, so edges stay inside.
  cairo_matrix_t shift;
  cairo_matrix_init_translate(&shift, sw * 0.5 - 0.5, sw * 0.5 - 0.5);
  TransformIfSound(mContext, shift);
  // A width of 100, a stroke of 1 and a view box 50 wide give 99 / 50 = 1.98.
  mScaleX = (mWidth - sw) / vw;
  mScaleY = (mHeight - sw) / vh;
  if (vx != 0 || vy != 0) {
    // The offset is scaled because the context itself is not: shapes multiply their own
    // coordinates by mScaleX and mScaleY.
    cairo_matrix_init_translate(&shift, -vx * mScaleX, -vy * mScaleY);
    TransformIfSound(mContext, shift);
  }
}

}  // namespace LSVG
