#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LT/draw/I_LDC.h"
#include "LT/draw/TextLines.h"

namespace LT {

class CairoGlyphRun;
class LBitmap;

// The drawing context over a cairo context: pictures, measuring, and the base of the PDF,
// PostScript and SVG contexts, which supply the surface. Every operation sends the state it
// needs (origin, pen, brush, font, text colour) at the moment of the call; only rotation,
// scale and the clip stack live in cairo between calls.
//
// cairo's error states are permanent and silently stop all later drawing, so inputs that would
// cause one (a zero scale, a zero dash length) are refused here. Without a cairo context (after
// Finish, or on a bitmap without pixels) every operation does nothing.
class LCairoDC : public I_LDC {
 public:
  // Draws into the bitmap's pixels; the bitmap must outlive the context. A bitmap whose pixels
  // are shared with other handles gets its own copy first, so the others keep their picture.
  explicit LCairoDC(LBitmap& bitmap);
  // A new transparent ARGB32 picture of that size.
  LCairoDC(int32_t width, int32_t height);
  // Takes ownership of the surface (either pointer may be null, for derived contexts that
  // make their surface in their own constructor).
  LCairoDC(cairo_surface_t* surface, cairo_t* context, int32_t width, int32_t height);
  ~LCairoDC() override;
  LCairoDC(const LCairoDC&) = delete;
  LCairoDC& operator=(const LCairoDC&) = delete;

  const LBrush& GetBrush() const override { return mBrush; }
  void SetBrush(const LBrush& brush) override { mBrush = brush; }
  const LFont& GetFont() const override { return mFont; }
  void SetFont(const LFont& font) override { mFont = font; }
  const LPoint& GetOrigin() const override { return mOrigin; }
  void SetOrigin(int32_t x, int32_t y) override { mOrigin = LPoint(x, y); }
  const LPen& GetPen() const override { return mPen; }
  void SetPen(const LPen& pen) override { mPen = pen; }
  void GetRotation(LPoint& centre, double& angle) const override;
  // Composes onto the current transformation: the same angle twice rotates twice.
  void SetRotation(const LPoint& centre, double angle) override;
  void GetScale(double* x, double* y) const override;
  // Multiplies onto the current transformation; a zero or non-finite factor is ignored.
  void SetScale(double x, double y) override;
  LSize GetPaperSize() const override;
  void SetPaperSize(const LSize&) override {}
  const LColor& GetTextColor() const override { return mTextColor; }
  void SetTextColor(const LColor& color) override { mTextColor = color; }
  LSize MeasureText(const std::wstring& text) override;
  void NewPage() override;
  void BeginDocument() override {}
  void DrawImage(const LBitmap& bitmap, int32_t x, int32_t y) override;
  bool DrawLabel(const std::wstring& text, const LRect& rect, int32_t flags, float spacing) override;
  void DrawPolyline(const std::vector<LPoint>& points) override;
  using I_LDC::DrawLine;
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void DrawPoint(int32_t x, int32_t y) override { FillRect(x, y, 1, 1); }
  void DrawEllipse(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void DrawPolygon(const std::vector<LPoint>& points) override;
  using I_LDC::DrawRect;
  void DrawRect(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void DrawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, double radius) override;
  void DrawText(const std::wstring& text, int32_t x, int32_t y) override;
  void FillEllipse(int32_t x, int32_t y, int32_t w, int32_t h) override;
  // Ignores the brush: a gradient paints even while filling is switched off.
  void FillGradient(const LRect& rect, const LColor& from, const LColor& to, int32_t direction) override;
  void FillPolygon(const std::vector<LPoint>& points) override;
  using I_LDC::FillRect;
  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void FillRects(const std::vector<LRect>& rects) override;
  void FillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, double radius) override;
  // Clip saves the whole cairo state and Unclip restores it, so a rotation or scale set inside
  // a clip ends with it (the kept values returned by the getters do not change back).
  void Unclip() override;
  using I_LDC::Clip;
  void Clip(int32_t x, int32_t y, int32_t w, int32_t h) override;

  cairo_surface_t* GetSurface() const { return mSurface; }
  cairo_t* GetContext() const { return mCr; }
  // The picture as PNG in one block from malloc that the caller frees; null and 0 when there
  // is nothing to encode or encoding fails.
  void WritePNG(uint8_t*& data, uint32_t& size) const;
  // The PNG writer: appends each chunk to the std::vector<uint8_t> given as closure.
  static cairo_status_t WritePNGChunk(void* closure, const unsigned char* data, unsigned int length);
  // Replaces rotation and scale by the scale alone; a zero or non-finite factor is ignored.
  void SetAbsoluteScale(double x, double y);
  // Ends the document: the cairo context and the owned surface are destroyed (a stream
  // surface writes its last bytes then). Afterwards the context draws nothing.
  virtual void Finish();

  // Measures in the given font, or in the context's font when it is null; the result is
  // also kept as the last text size.
  LSize MeasureText(const std::wstring& text, const LFont& font);
  LSize MeasureUtf8(const char* utf8, const LFont* font);
  // Line height = ascent + descent, external leading = font height - line height, rounded.
  void GetFontMetrics(int32_t& lineHeight, int32_t& leading, const LFont* font);
  // A font without a family changes nothing in cairo. A font that cairo still has from the
  // last call is not selected again.
  void ApplyFont(const LFont& font);
  void ApplyPen();

 protected:
  void KeepPaperSize(const LSize& size) {
    mPaperWidth = size.width;
    mPaperHeight = size.height;
  }
  // For derived contexts that make their surface after the base is built.
  void Adopt(cairo_surface_t* surface, cairo_t* context);
  // Destroys the context, then the surface when it is owned, and forgets both.
  void ReleaseCairo();

 private:
  // A line of text with its top at (x, y), with its effect and rules.
  void DrawRun(CairoGlyphRun& run, int32_t x, int32_t y, const cairo_font_extents_t& font);
  void DrawTextCopies(CairoGlyphRun& run, double x, double baseline, double size);
  // The text colour as cairo's source, unless the source is still the one set for it last:
  // a page of labels in one colour would make a pattern per label.
  void SetTextSource();
  void ForgetTextSource();
  void DrawTextRule(int32_t x1, int32_t x2, int32_t y);
  // The measured size of a run, kept as the last text size.
  LSize SizeOf(const CairoGlyphRun& run);
  // Whether the lines, drawn with their tops at the points, paint only inside the label's clip
  // rectangle, so that clipping them would change nothing.
  bool InkInsideLabelClip(const std::vector<CairoGlyphRun>& runs, const std::vector<LPoint>& tops,
                          const cairo_font_extents_t& font, const LRect& rect) const;
  // Turns the label's lines into glyph runs and measures them.
  void SetLabelRuns(const std::wstring& text);
  void LabelFontMetrics(int32_t& lineHeight, int32_t& leading);
  bool FontIsApplied(const LFont& font) const;
  // UsableFontSize for the context as it is now, from what ApplyFont kept where it can.
  double UsableSize(int32_t size) const;
  void ForgetAppliedFont();
  void PathThrough(const std::vector<LPoint>& points, double inset);
  bool CanFill() const { return mCr && !mBrush.IsNoFill(); }
  bool CanStroke() const { return mCr && mPen.style != LPen::kNone; }
  double Inset() const { return mPen.width / 2.0; }
  double X(int32_t x) const { return static_cast<double>(x) + mOrigin.x; }
  double Y(int32_t y) const { return static_cast<double>(y) + mOrigin.y; }

  LBrush mBrush;
  LFont mFont;
  int32_t mPaperHeight = 0;
  LPoint mOrigin;
  LPen mPen;
  double mAngle = 0.0;
  LPoint mCentre;
  int32_t mClipDepth = 0;
  double mScaleX = 1.0;
  double mScaleY = 1.0;
  LColor mTextColor = GetBlackColor();
  LSize mLastTextSize;
  int32_t mPaperWidth = 0;
  cairo_surface_t* mSurface = nullptr;
  cairo_t* mCr = nullptr;
  bool mOwnsSurface = false;
  // What ApplyFont selected last and the face cairo made of it (referenced, so that its
  // address stays its own); cairo_restore may have put another font back since.
  struct AppliedFont {
    std::wstring family;
    int32_t size = 0;
    bool bold = false;
    bool italic = false;
    cairo_font_face_t* face = nullptr;
    // The size cairo was given for `size` under `ctm`, worked out again only when the
    // transformation is another.
    cairo_matrix_t ctm{};
    double usableSize = 0;
  };
  AppliedFont mApplied;
  cairo_pattern_t* mTextSource = nullptr;  // referenced, so that its address stays its own
  LColor mTextSourceColor;
  // The label being drawn, kept from one label to the next for the buffers, so that a page
  // of labels does not allocate per label.
  struct LabelBuffers {
    std::vector<LineSpan> lines;
    std::vector<CairoGlyphRun> runs;  // at least one per line; those past the lines unused
    std::vector<int32_t> widths;
    std::vector<LPoint> tops;
  };
  LabelBuffers mLabel;
  // The font whose line height and leading were looked up last.
  LFont mMetricsFont;
  int32_t mMetricsLineHeight = -1;
  int32_t mMetricsLeading = 0;
};

}  // namespace LT
