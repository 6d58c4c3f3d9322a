#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LT/draw/I_LDC.h"
#include "LT/record/PageScriptTags.h"

namespace LT {

// A drawing context that writes every call as a record of the page script instead of drawing:
// a tag line and its field lines, each ended by one line feed. Coordinates are written as
// given; the origin travels in its own record.
//
// The kept state always matches what the script says: brush, font, pen, origin and text
// colour are written only when they change, so a state the script no longer holds (after
// BeginDocument) is forgotten with it, and a copy keeps the state its copied script set.
// Rotation and scale compose on the cairo targets, so every call is written.
class LRecordDC : public I_LDC {
 public:
  LRecordDC();

  const LBrush& GetBrush() const override { return mBrush; }
  // Written when the brush holds another pattern than the kept one (copies share theirs).
  void SetBrush(const LBrush& brush) override;
  const LFont& GetFont() const override { return mFont; }
  // A font that is not set is ignored.
  void SetFont(const LFont& font) override;
  const LPoint& GetOrigin() const override { return mOrigin; }
  void SetOrigin(int32_t x, int32_t y) override;
  const LPen& GetPen() const override { return mPen; }
  void SetPen(const LPen& pen) override;
  void GetRotation(LPoint& centre, double& angle) const override;
  void SetRotation(const LPoint& centre, double angle) override;
  void GetScale(double* x, double* y) const override;
  void SetScale(double x, double y) override;
  LSize GetPaperSize() const override { return mPaperSize; }
  // Kept always; written on every call with a positive width.
  void SetPaperSize(const LSize& size) override;
  const LColor& GetTextColor() const override { return mTextColor; }
  void SetTextColor(const LColor& color) override;
  LSize MeasureText(const std::wstring& text) override;
  void NewPage() override;
  // Restarts the script at its header, with the state, kind and object numbers of a new
  // context.
  void BeginDocument() override;
  void DrawImage(const LBitmap& bitmap, int32_t x, int32_t y) override;
  // True when the text, unwrapped, fits the rectangle in the kept font.
  bool DrawLabel(const std::wstring& text, const LRect& rect, int32_t flags, float spacing) override;
  // One line record per segment.
  void DrawPolyline(const std::vector<LPoint>& points) override;
  using I_LDC::DrawLine;
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void DrawPoint(int32_t x, int32_t y) override;
  void DrawEllipse(int32_t x, int32_t y, int32_t w, int32_t h) override;
  // Polygon outlines are not part of the page script.
  void DrawPolygon(const std::vector<LPoint>&) override {}
  using I_LDC::DrawRect;
  void DrawRect(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void DrawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, double radius) override;
  void DrawText(const std::wstring& text, int32_t x, int32_t y) override;
  void FillEllipse(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void FillGradient(const LRect& rect, const LColor& from, const LColor& to, int32_t direction) override;
  void FillPolygon(const std::vector<LPoint>& points) override;
  using I_LDC::FillRect;
  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h) override;
  // One fill record per rectangle.
  void FillRects(const std::vector<LRect>& rects) override;
  void FillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, double radius) override;
  void Unclip() override;
  using I_LDC::Clip;
  void Clip(int32_t x, int32_t y, int32_t w, int32_t h) override;

  // Marks a frame of the layout overlay; answers its number, 1 for the first of the script.
  int32_t AddObject(int32_t x, int32_t y, int32_t w, int32_t h, const std::wstring& name);
  // Records that follow belong to this kind of annotation (0: page content) until the next.
  void SetKind(int32_t kind);

  // The page script, open to the owner (the report engine joins and hands out scripts).
  std::wstring Script;

 private:
  void ResetState();
  void Tag(RecordCode code);
  void Int(int64_t value);
  void Real(double value);
  void Color(const LColor& color);
  // A text on one line: line feeds become character 31.
  void Text(const std::wstring& text);
  void Box(RecordCode code, int32_t x, int32_t y, int32_t w, int32_t h);

  LBrush mBrush;
  LFont mFont;
  LPoint mOrigin;
  LPen mPen;
  LPoint mCentre;
  double mAngle = 0.0;
  double mScaleX = 1.0;
  double mScaleY = 1.0;
  LSize mPaperSize;
  LColor mTextColor;
  int32_t mKind = 0;
  int32_t mObjects = 0;
  std::wstring mScratch;  // number and picture texts, reused
};

}  // namespace LT
