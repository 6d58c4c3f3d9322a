/*
 * Walks the parsed SVG tree and collects its visible shapes and its gradients into a Drawing.
 * Reader first settles the view box and picture size, because lengths further down are resolved
 * against them. Walk and ReadElement then recurse, handing each element the style of its parent,
 * and AddShape stores every outline with its transforms applied. Only when all shapes are known
 * does FitIntoPicture map them to final pixels, since without a view box or size the drawn area
 * itself decides the scale. Gradients are kept by id and resolved after the walk, so a shape may
 * refer to one defined later.
 */
#include "platform/nanosvg/SvgDocument.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/nanosvg/SvgNumber.h"
#include "platform/nanosvg/SvgShapes.h"

namespace svgtext {
namespace {

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The view box and how it is fitted into the picture's width and height.
struct Viewport {
  bool hasViewBox = false;
  double x = 0, y = 0, width = 0, height = 0;
  // Halves centre the drawing, which is what xMidYMid asks for, so ReadViewBox looks only for Min
  // and Max.
  double alignX = 0.5, alignY = 0.5;
  bool slice = false, stretch = false;
};

// Reads up to four numbers, skipping commas and white space between them; any other character ends
// the scan. Fewer than four numbers, or a width or height that is not positive, count as no view
// box.
void ReadViewBox(const XmlNode* svg, Viewport& v) {
  const char* text = FindAttribute(svg, "viewBox");
  std::vector<double> n;
  if (text) {
    const char* end = text + std::strlen(text);
    for (const char* p = text; p < end && n.size() < 4;) {
      double value = 0;
      const char* after = ScanNumber(p, end, value);
      if (after == p) {
        if (*p != ' ' && *p != ',' && *p != '\t' && *p != '\n' && *p != '\r') break;
        ++p;
        continue;
      }
      n.push_back(value);
      p = after;
    }
  }
  if (n.size() == 4 && n[2] > 0 && n[3] > 0) {
    v.hasViewBox = true;
    v.x = n[0], v.y = n[1], v.width = n[2], v.height = n[3];
  }
  const char* aspect = FindAttribute(svg, "preserveAspectRatio");
  if (!aspect) return;
  const std::string_view a(aspect);
  // The words are searched for anywhere in the text: "xMaxYMin slice" sets alignX 1, alignY 0 and
  // slice.
  if (a.find("none") != std::string_view::npos) v.stretch = true;
  if (a.find("slice") != std::string_view::npos) v.slice = true;
  if (a.find("xMin") != std::string_view::npos) v.alignX = 0;
  if (a.find("xMax") != std::string_view::npos) v.alignX = 1;
  if (a.find("YMin") != std::string_view::npos) v.alignY = 0;
  if (a.find("YMax") != std::string_view::npos) v.alignY = 1;
}

void Extend(Bounds& b, bool& any, double x, double y) {
  // The first point replaces the box instead of widening it; otherwise the zeros of a default
  // Bounds would always pull the origin in.
  if (!any) {
    b = Bounds{x, y, x, y};
    any = true;
    return;
  }
  b.minX = std::min(b.minX, x), b.minY = std::min(b.minY, y);
  b.maxX = std::max(b.maxX, x), b.maxY = std::max(b.maxY, y);
}

class Reader {
 public:
  Reader(Drawing& drawing, double dpi) : mDrawing(drawing) { mDrawing.context.dpi = dpi; }

  void ReadRoot(const XmlNode* svg) {
    ReadViewBox(svg, mView);
    LengthContext& c = mDrawing.context;
    // Without a view box these are 0 while the svg element's own size is read; the picture size
    // then takes their place for everything inside.
    c.viewportWidth = mView.width;
    c.viewportHeight = mView.height;
    // Negative sizes become 0, which FitIntoPicture treats as not given.
    mDrawing.width = std::max(0.0, LengthOr(FindAttribute(svg, "width"), c, Axis::kX, 0));
    mDrawing.height = std::max(0.0, LengthOr(FindAttribute(svg, "height"), c, Axis::kY, 0));
    if (!mView.hasViewBox) {
      c.viewportWidth = mDrawing.width;
      c.viewportHeight = mDrawing.height;
    }
    const Style root = ElementStyle(svg, Style{});
    Walk(svg, root, root.displayed, 1);
    FitIntoPicture();
  }

 private:
  Style ElementStyle(const XmlNode* e, const Style& parent) {
    Style s = InheritStyle(parent);
    // One context serves the whole walk, so the font size is set again for each element; otherwise
    // it would still be that of an element read earlier.
    mDrawing.context.fontSize = parent.fontSize;
    const char* style = nullptr;
    const char* transform = nullptr;
    for (const auto* a = e->first_attribute(); a; a = a->next_attribute()) {
      const std::string_view name = LocalName(a->name(), a->name_size());
      if (name == "style") {
        style = a->value();
      } else if (name == "transform") {
        transform = a->value();
      } else {
        ApplyProperty(s, name, std::string_view(a->value(), a->value_size()), mDrawing.context);
      }
    }
    // The style attribute wins over presentation attributes.
    if (style) ApplyDeclarations(s, style, mDrawing.context);
    // The element's own transform acts first and the parent's after it, so nested transforms build
    // up from the inside out.
    if (transform) s.xform = Multiply(ParseTransformList(transform), parent.xform);
    // Group opacity is folded into each shape: 0.5 inside a parent at 0.5 gives 0.25.
    s.opacity = parent.opacity * s.ownOpacity;
    return s;
  }

  void Walk(const XmlNode* parent, const Style& style, bool drawn, int depth) {
    for (const XmlNode* e = parent->first_node(); e; e = e->next_sibling()) {
      if (e->type() == rapidxml::node_element) ReadElement(e, style, drawn, depth);
    }
  }

  void ReadElement(const XmlNode* e, const Style& parentStyle, bool drawn, int depth) {
    const std::string_view name = LocalName(e);
    const bool group = IsOneOf(name, {"g", "a", "switch", "svg"});
    const bool hidden = IsOneOf(name, {"defs", "symbol", "clipPath", "mask", "pattern", "marker"});
    const bool gradient = IsOneOf(name, {"linearGradient", "radialGradient"});
    // Containers and gradients are read even where nothing is drawn, because a gradient inside
    // defs must still reach the table.
    if (!group && !hidden && !gradient && !drawn) {
      return;
    }
    const Style style = ElementStyle(e, parentStyle);
    if (gradient) {
      if (const char* id = FindAttribute(e, "id")) {
        // A repeated id replaces the earlier gradient.
        mDrawing.gradients[id] = ReadGradientElement(e, style, mDrawing.context);
      }
    } else if (group || hidden) {
      // The nesting was checked before parsing; this bound only keeps the walk honest.
      if (depth < kMaxDepth) Walk(e, style, drawn && !hidden && style.displayed, depth + 1);
    } else if (style.displayed && style.visible) {
      AddShape(e, style);
    }
  }

  void AddShape(const XmlNode* e, const Style& s) {
    if (mDrawing.tooLarge) return;
    PathBuilder builder;
    const bool built = BuildShapeOutline(e, mDrawing.context, builder);
    // Overflow is recorded even if no outline was built. Once tooLarge is set, later shapes are
    // skipped and ReadDrawing returns false.
    if (builder.Overflowed()) mDrawing.tooLarge = true;
    if (!built) return;
    ShapeDraft shape;
    shape.paths = builder.Finish();
    if (shape.paths.empty()) return;
    for (const PathDraft& path : shape.paths) mDrawing.values += path.points.size();
    if (mDrawing.values > Drawing::kMaxValues) mDrawing.tooLarge = true;
    bool any = false;
    for (PathDraft& path : shape.paths) {
      for (size_t i = 0; i + 1 < path.points.size(); i += 2) {
        // The box must take the point before Apply overwrites it. Control points count too, so the
        // box can be larger than the visible curve.
        Extend(shape.elementBounds, any, path.points[i], path.points[i + 1]);
        Apply(s.xform, path.points[i], path.points[i + 1], path.points[i], path.points[i + 1]);
      }
    }
    shape.toPicture = s.xform;
    shape.fill = s.fill;
    shape.stroke = s.stroke;
    for (Paint* p : {&shape.fill, &shape.stroke}) {
      if (p->kind == Paint::kCurrentColor) *p = Paint{Paint::kColor, s.color, {}};
    }
    shape.fillOpacity = s.fillOpacity;
    shape.strokeOpacity = s.strokeOpacity;
    shape.opacity = s.opacity;
    // Width and dashes are plain numbers, so an uneven transform has to be reduced to one factor
    // for them.
    const double scale = AverageScale(s.xform);
    shape.strokeWidth = s.strokeWidth * scale;
    shape.dashOffset = s.dashOffset * scale;
    for (double d : s.dashes) shape.dashes.push_back(d * scale);
    shape.lineJoin = s.lineJoin;
    shape.lineCap = s.lineCap;
    shape.miterLimit = s.miterLimit;
    mDrawing.shapes.push_back(std::move(shape));
  }

  // Maps the view box (or, without one, the drawn area) onto the picture's width and height.
  void FitIntoPicture() {
    Viewport v = mView;
    if (!v.hasViewBox) {
      if (mDrawing.width > 0 && mDrawing.height > 0) {
        v.width = mDrawing.width, v.height = mDrawing.height;
      } else {
        Bounds all;
        bool any = false;
        for (const ShapeDraft& s : mDrawing.shapes) {
          for (const PathDraft& p : s.paths) {
            for (size_t i = 0; i + 1 < p.points.size(); i += 2) Extend(all, any, p.points[i], p.points[i + 1]);
          }
        }
        v.x = all.minX, v.y = all.minY, v.width = all.maxX - all.minX, v.height = all.maxY - all.minY;
      }
    }
    // A missing size comes from the view box or, failing that, from the extent of the drawn
    // points.
    if (mDrawing.width <= 0) mDrawing.width = v.width;
    if (mDrawing.height <= 0) mDrawing.height = v.height;
    if (!(v.width > 0 && v.height > 0)) return;
    double sx = mDrawing.width / v.width, sy = mDrawing.height / v.height;
    double tx = 0, ty = 0;
    if (!v.stretch) {
      // A 100 by 50 view box in a 200 by 200 picture gives factors 2 and 4. Normally 2 is used and
      // ty is (200 - 100) * 0.5 = 50; with slice 4 is used and tx is -100, so the sides are cut
      // off.
      sx = sy = v.slice ? std::max(sx, sy) : std::min(sx, sy);
      tx = (mDrawing.width - v.width * sx) * v.alignX;
      ty = (mDrawing.height - v.height * sy) * v.alignY;
    }
    const Matrix view{sx, 0, 0, sy, tx - v.x * sx, ty - v.y * sy};
    const double scale = AverageScale(view);
    for (ShapeDraft& s : mDrawing.shapes) {
      for (PathDraft& p : s.paths) {
        for (size_t i = 0; i + 1 < p.points.size(); i += 2) {
          Apply(view, p.points[i], p.points[i + 1], p.points[i], p.points[i + 1]);
        }
      }
      // Gradients are resolved later through this matrix, so it must receive the same mapping as
      // the points or they would shift against the outline. elementBounds stays in element
      // coordinates.
      s.toPicture = Multiply(s.toPicture, view);
      s.strokeWidth *= scale;
      s.dashOffset *= scale;
      for (double& d : s.dashes) d *= scale;
    }
  }

  static constexpr int kMaxDepth = 512;
  Drawing& mDrawing;
  Viewport mView;
};

}  // namespace

bool ReadDrawing(const rapidxml::xml_document<char>& document, double dpi, Drawing& drawing) {
  for (const XmlNode* e = document.first_node(); e; e = e->next_sibling()) {
    if (e->type() == rapidxml::node_element && LocalName(e) == "svg") {
      Reader(drawing, dpi).ReadRoot(e);
      return !drawing.tooLarge;
    }
  }
  return false;
}

}  // namespace svgtext
