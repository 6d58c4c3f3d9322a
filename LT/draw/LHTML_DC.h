#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "LT/draw/I_LDC.h"

namespace LT {

class LBitmap;

// The drawing context of the HTML output: every call appends HTML to an open text. Texts,
// filled boxes and points become absolutely positioned divs, pictures img elements with
// data: URLs, embedded HTML an iframe; shapes CSS boxes cannot draw (lines, outlines,
// ellipses, polygons) are drawn offscreen into a small PNG picture. Pages stand one below
// the other in one document.
//
// Every position, the clip rectangle and the rotation centre are in one space: the given
// coordinates plus the origin. Text and boxes are not scaled; pictures and embedded HTML are.
class LHTML_DC final : public I_LDC, public I_LLabelLines {
 public:
  LHTML_DC();

  const LBrush& GetBrush() const override { return mBrush; }
  void SetBrush(const LBrush& brush) override { mBrush = brush; }
  const LFont& GetFont() const override { return mFont; }
  void SetFont(const LFont& font) override { mFont = font; }
  const LPoint& GetOrigin() const override { return mOrigin; }
  void SetOrigin(int32_t x, int32_t y) override { mOrigin = LPoint(x, y); }
  const LPen& GetPen() const override { return mPen; }
  void SetPen(const LPen& pen) override { mPen = pen; }
  void GetRotation(LPoint& centre, double& angle) const override;
  // Keeps the centre; the angle adds to the angle in force.
  void SetRotation(const LPoint& centre, double angle) override;
  void GetScale(double* x, double* y) const override;
  // Multiplies the scale in force.
  void SetScale(double x, double y) override;
  LSize GetPaperSize() const override { return mPaperSize; }
  void SetPaperSize(const LSize& size) override { mPaperSize = size; }
  const LColor& GetTextColor() const override { return mTextColor; }
  void SetTextColor(const LColor& color) override { mTextColor = color; }
  // The browser measures: always (0, 0).
  LSize MeasureText(const std::wstring&) override { return LSize(); }
  // Moves the next elements one page down; writes nothing.
  void NewPage() override;
  // The text becomes the document header alone; the other state stays.
  void BeginDocument() override;
  void DrawImage(const LBitmap& bitmap, int32_t x, int32_t y) override;
  bool DrawLabel(const std::wstring& text, const LRect& rect, int32_t flags, float spacing) override;
  void DrawPolyline(const std::vector<LPoint>& points) override;
  using I_LDC::DrawLine;
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void DrawPoint(int32_t x, int32_t y) override;
  void DrawEllipse(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void DrawPolygon(const std::vector<LPoint>& points) override;
  using I_LDC::DrawRect;
  // Four lines along the inside of the box.
  void DrawRect(int32_t x, int32_t y, int32_t w, int32_t h) override;
  // The corners are drawn square.
  void DrawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, double) override { DrawRect(x, y, w, h); }
  void DrawText(const std::wstring& text, int32_t x, int32_t y) override;
  void FillEllipse(int32_t x, int32_t y, int32_t w, int32_t h) override;
  // Filled with the first colour: CSS boxes here have no gradient.
  void FillGradient(const LRect& rect, const LColor& from, const LColor& to, int32_t direction) override;
  void FillPolygon(const std::vector<LPoint>& points) override;
  using I_LDC::FillRect;
  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void FillRects(const std::vector<LRect>& rects) override;
  // The corners are filled square.
  void FillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, double) override { FillRect(x, y, w, h); }
  // There is one clip rectangle, no nesting: Unclip drops it, Clip replaces it.
  void Unclip() override { mClip = LRect(); }
  using I_LDC::Clip;
  void Clip(int32_t x, int32_t y, int32_t w, int32_t h) override;

  // As the operations above, with extra attribute text on the element (a label: on its
  // first line). The attribute text is HTML the caller made; it is written as it is.
  void DrawImageWithAttrs(const LBitmap& picture, int32_t x, int32_t y, const std::wstring& attrs);
  bool DrawLabelWithAttrs(const std::wstring& text, const LRect& rect, uint32_t flags, float spacing,
                          const std::wstring& attrs);
  void FillRectWithAttrs(int32_t x, int32_t y, int32_t w, int32_t h, const std::wstring& attrs);
  // The HTML as the document of an iframe over the rectangle, in the current font.
  void DrawHTML(const std::wstring& html, const LRect& rect);
  // A centred or right-aligned label line: the browser aligns it in the given width.
  void DrawLabelLine(const std::wstring& line, int32_t x, int32_t width, int32_t y, uint32_t flags) override;

  // Centred in the browser window (the default) or at the window's left edge.
  void SetCenterHorizontally(bool centre) { mCenter = centre; }
  // The space between pages after the second.
  void SetPageGap(int32_t gap) { mPageGap = gap; }
  int32_t GetPageOffset() const { return mPageOffset; }
  // The document so far, open to the owner (head blocks, links around elements).
  std::wstring& Output() { return mOutput; }
  // The document's title; the header already written takes it too.
  void SetTitle(const std::wstring& title);

 private:
  void Position(int32_t x, int32_t y);
  void Rotation(int32_t x, int32_t y);
  void ClipTo(const LRect& element);
  void TextColor();
  void PendingAttributes();
  bool LabelWith(const std::wstring& text, const LRect& rect, uint32_t flags, float spacing,
                 const std::wstring& attrs);
  // One line of text as an element; given a width, the browser aligns it by the flags.
  void TextElement(const std::wstring& text, int32_t x, int32_t y, std::optional<int32_t> width, uint32_t flags);
  // An outlined or filled polygon, as an offscreen picture of its bounding box.
  void PolygonOffscreen(const std::vector<LPoint>& points, bool fill);
  // Draws a shape into a transparent picture of w x h placed at (x, y), with this pen and,
  // for fills, this brush.
  void Offscreen(int32_t x, int32_t y, int64_t w, int64_t h, bool withBrush, const std::function<void(I_LDC&)>& draw);
  bool ImageAsSvg(const LBitmap& picture, int32_t x, int32_t y, const std::wstring& attrs);
  void ImageStyle(int32_t x, int32_t y);

  const std::wstring* mPending = nullptr;  // extra attributes of the label being written
  LBrush mBrush;
  bool mCenter = true;
  LFont mFont;
  std::wstring mOutput;
  std::wstring mTitle;
  LRect mClip;  // origin added; all zero: no clip
  int32_t mPageOffset = 0;
  LPoint mOrigin;
  int32_t mPageGap = 20;
  LPen mPen;
  LPoint mCentre;
  double mAngle = 0.0;
  double mScaleX = 1.0;
  double mScaleY = 1.0;
  LSize mPaperSize;
  LColor mTextColor = GetBlackColor();
};

}  // namespace LT
