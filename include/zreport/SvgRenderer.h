#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/nanosvg/SvgColor.h"
#include "platform/shared/Export.h"

namespace rapidxml {
template <class Ch>
class xml_node;
}

namespace LSVG {

// A colour with alpha; red, green, blue and alpha run from 0 to 1.
struct FBL_API LRGBA {
  LRGBA();  // opaque black
  LRGBA(double red, double green, double blue, double alpha);

  double red, green, blue, alpha;
};

// One colour keyword: a name of up to 21 characters, then red, green and blue.
using LNamedColor = svgtext::NamedColor;

// The attributes in force for an element. The alphas are the opacities.
struct FBL_API LRenderAttrs {
  static constexpr uint8_t kNoFill = 1;
  static constexpr uint8_t kNoStroke = 2;

  LRenderAttrs();
  LRenderAttrs(const LRenderAttrs& other);
  LRenderAttrs(LRenderAttrs&& other) noexcept;
  LRenderAttrs& operator=(const LRenderAttrs& other);
  LRenderAttrs& operator=(LRenderAttrs&& other) noexcept;
  ~LRenderAttrs();

  LRGBA fill;
  LRGBA stroke;
  LRGBA text;             // set only by callers
  uint8_t flags;          // kNoFill | kNoStroke: nothing is drawn until switched on
  std::string fontFamily;  // UTF-8
  double fontSize;        // 0: keep the context's
  cairo_matrix_t savedTransform;  // written by PushAttrs
  double strokeWidth;
};

// Draws a small SVG document (svg, style, g, circle, ellipse, line, path, polygon, polyline,
// rect, text) onto a cairo surface. Callers may set `attrs` first to give defaults that the
// document overrides.
class FBL_API LSVG_Renderer {
 public:
  using Node = rapidxml::xml_node<char>;

  LSVG_Renderer(cairo_surface_t* surface, double width, double height);
  LSVG_Renderer(const LSVG_Renderer& other);
  LSVG_Renderer& operator=(const LSVG_Renderer& other);
  ~LSVG_Renderer();

  // Parses the text in place and draws it; malformed text draws nothing (what was drawn
  // before an error stays).
  void Render(char* text);
  // The dash pattern of every later stroke; an unusable pattern turns dashing off.
  void SetDash(const double* dashes, int count, double offset);

  void OnNode(Node* element);
  bool ParseAttr(const char* name, char* value);
  void ParseAttrs(Node* element);
  void ParseClass(const char* name);
  void ParseStyle(char* text);
  void ReadStyle(char* text);
  void ReadSVGProperties(Node* element);
  void PushAttrs();
  void PopAttrs();

  void ParseTransform(const char* text);
  size_t ParseTranslate(const char* text);
  size_t ParseRotate(const char* text);
  size_t ParseScale(const char* text);
  size_t parse_matrix(const char* text);
  size_t parse_skew_x(const char* text);
  size_t parse_skew_y(const char* text);

  void ParseText(Node* element);
  void Fill(bool preserve);
  void Stroke(bool preserve);

  void ParsePath(Node* element);
  void ParseCircle(Node* element);
  void ParseEllipse(Node* element);
  void ParseLine(Node* element);
  void ParseRect(Node* element);
  void ParsePoly(Node* element, bool closed);

  // One path command each, in element coordinates.
  void MoveTo(double x, double y, bool relative);
  void LineTo(double x, double y, bool relative);
  void Curve(double x1, double y1, double x2, double y2, double x, double y, bool relative);
  void CurveSmooth(double x2, double y2, double x, double y, bool relative);
  void Arc(double rx, double ry, double angle, int largeArc, int sweep, double x, double y, bool relative);

 protected:
  double CalcFillOpacity();
  double CalcStrokeOpacity();
  double CalcTextOpacity();

  void PathRender(char* data);
  const char* PathNextToken();
  double PathReadDouble();
  int PathReadInt();
  // Walks the children of `parent`, or the document's top-level nodes when it is null.
  void RenderNodes(Node* document, Node* parent);

  cairo_t* mContext;
  double mHeight;
  double mScaleX;
  double mScaleY;
  double mWidth;

 public:
  LRenderAttrs attrs;  // the attributes in force

 protected:
  std::vector<LRenderAttrs> mStack;
  bool mHasControlPoint;
  double mControlX, mControlY;
  std::map<std::string, LRenderAttrs> mClasses;
  size_t mTokenIndex;
  bool mArgumentsComplete;
  std::vector<const char*> mTokens;

 private:
  void Paint();
  // Drawing position of a curve point: scaled, and offset by the current point when relative.
  void Position(double x, double y, bool relative, double& px, double& py);
};

}  // namespace LSVG
