#include "controls/PictureDrawing.h"

#include <algorithm>
#include <cmath>

#include "LT/draw/I_LDC.h"
#include "LT/image/PictureLimits.h"
#include "LT/props/PropertyKeys.h"
#include "controls/ControlFrame.h"
#include "controls/HtmlLink.h"

namespace key = LT::key;

namespace {

bool IsProportional(const ZControl& control) {
  const LT::LSceneProperty* found = control.FindProperty(key::proportional);
  return !found || found->GetBool();
}

int32_t Truncate(double value) { return ClampExtent(static_cast<int64_t>(std::trunc(value))); }

// Where the picture's top-left corner goes in the content rectangle, for a picture shown
// bw / sx by bh / sy units large.
LT::LPoint Align(const ZControl& control, const LT::LRect& c, double shownWidth, double shownHeight) {
  LT::LPoint at(c.x, c.y);
  const LT::LSceneProperty* vertical = control.FindProperty(key::align_vertical);
  const int32_t v = vertical ? vertical->GetInt() : 1;
  if (v == 1) at.y = Truncate((c.height - shownHeight) / 2 + c.y);
  if (v == 2) at.y = Truncate(c.height - shownHeight + c.y);
  const int32_t h = control.GetIntProperty(key::align_horizontal, 0);
  if (h == 1) at.x = Truncate((c.width - shownWidth) / 2 + c.x);
  if (h == 2) at.x = Truncate(c.width - shownWidth + c.x);
  return at;
}

void DrawPicture(LT::I_LDC& dc, const LT::LBitmap& picture, LT::LPoint at, const std::wstring& attributes) {
  if (LT::LHTML_DC* html = AsHtmlContext(dc)) {
    html->DrawImageWithAttrs(picture, at.x, at.y, attributes);
  } else {
    dc.DrawImage(picture, at.x, at.y);
  }
}

void DrawPlaceholder(LT::I_LDC& dc, const LT::LRect& r, const std::wstring& attributes) {
  static const LT::LFont kFont(L"Arial", 11, false, false);
  static const std::wstring kText = L"None";
  dc.SetPen(LT::LPen(LT::LColor(192, 192, 192), 1, LT::LPen::kSolid));
  dc.DrawRect(r.x, r.y, r.width, r.height);
  dc.SetFont(kFont);
  dc.SetTextColor(LT::GetBlackColor());
  constexpr int32_t kCentred = LT::I_LDC::kCenter | LT::I_LDC::kMiddle;
  if (LT::LHTML_DC* html = AsHtmlContext(dc)) {
    html->DrawLabelWithAttrs(kText, r, kCentred, 1.05f, attributes);
  } else {
    dc.DrawLabel(kText, r, kCentred, 1.05f);
  }
}

// At its own size, or scaled to the content rectangle ("scale"), then aligned in it.
void PlacePicture(ZControl& control, LT::I_LDC& dc, const LT::LBitmap& picture, const LT::LRect& content) {
  const std::wstring& attributes = control.get_HtmlAttributes();
  const int bw = picture.GetWidth(), bh = picture.GetHeight();
  double sx = 1.0, sy = 1.0;
  const LT::LSceneProperty* scale = control.FindProperty(key::scale);
  if (scale && scale->GetBool() && content.width != 0 && content.height != 0) {
    sx = static_cast<double>(bw) / content.width;
    sy = static_cast<double>(bh) / content.height;
    if (IsProportional(control)) sx = sy = std::max(sx, sy);
  }
  if (sx <= 0.0 || sy <= 0.0) {
    // A content rectangle of negative size: the picture is not turned over into it.
    DrawPicture(dc, picture, LT::LPoint(content.x, content.y), attributes);
    return;
  }
  const LT::LPoint at = Align(control, content, bw / sx, bh / sy);
  if (sx == 1.0 && sy == 1.0) {
    DrawPicture(dc, picture, at, attributes);
    return;
  }
  dc.SetScale(1.0 / sx, 1.0 / sy);
  DrawPicture(dc, picture, LT::LPoint(Truncate(at.x * sx), Truncate(at.y * sy)), attributes);
  dc.SetScale(sx, sy);
}

// Pixels per millimetre a picture keeps when it is drawn smaller than it is: print quality
// (300 per inch), whatever the report units.
constexpr double kDrawnPixelsPerMillimetre = 12;

// The box in pixels a picture scaled into the content rectangle is drawn at; 0 by 0 when it
// is drawn at its own size.
LT::LSize DrawnBox(ZControl& control, const LT::LRect& content) {
  const LT::LSceneProperty* scale = control.FindProperty(key::scale);
  if (!scale || !scale->GetBool() || content.width <= 0 || content.height <= 0) return LT::LSize(0, 0);
  I_ControlReport& owner = *control.get_Owner();
  const auto side = [](int32_t units, double unitsPerMillimetre) {
    const double factor = unitsPerMillimetre > 0 ? std::max(1.0, kDrawnPixelsPerMillimetre / unitsPerMillimetre) : 1.0;
    return static_cast<int32_t>(std::min<double>(units * factor, LT::kMaxSurfaceSide));
  };
  return LT::LSize(side(content.width, owner.get_UnitsPerMillimetreX()),
                   side(content.height, owner.get_UnitsPerMillimetreY()));
}

}  // namespace

LT::LBitmap zsControlBase_Picture::Fit(const ZControl& control, LT::LBitmap picture, int width, int height) {
  // A size no picture may have leaves the picture as it is.
  if (width <= 0 || height <= 0 || !LT::FitsPixelLimit(width, height, LT::kMaxDecodedPixels)) return picture;
  if (IsProportional(control)) {
    picture.FitProportional(width, height, true);
  } else {
    picture.Resize(width, height, false);
  }
  return picture;
}

std::wstring zsControlBase_Picture::Draw(ZControl& control, LT::I_LDC& dc, const LT::LRect& rect,
                                         ZControlInstance* p) {
  const LT::LRect r = ClampRect(rect);
  DrawControlFrame(control, dc, r, p);
  const LT::LRect inner = InsetByFrame(control, r);
  dc.Clip(inner);
  {
    const StLinkAnchor anchor(control, p, AsHtmlContext(dc));
    const LT::LRect content = InsetByMargins(control, inner);
    const LT::LSize box = DrawnBox(control, content);
    const LT::LBitmap picture = GetDrawnBitmap(p, box.width, box.height);
    if (picture.GetSurface() && picture.GetWidth() > 0 && picture.GetHeight() > 0) {
      PlacePicture(control, dc, picture, content);
    } else {
      DrawPlaceholder(dc, r, control.get_HtmlAttributes());
    }
  }
  dc.Unclip();
  return {};
}
