#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LT/draw/LBrush.h"
#include "LT/draw/LColor.h"
#include "LT/draw/LFont.h"
#include "LT/draw/LGeometry.h"
#include "LT/draw/LPen.h"

namespace LT {

class LBitmap;

// The one drawing-context interface: controls, the page drawer and every output format meet
// here. Implementations and callers rely on the order of the operations below; never insert
// one. A context is owned by whoever makes it and used by one thread at a time.
class I_LDC {
 public:
  // Alignment flags of DrawLabel: one horizontal and one vertical bit.
  enum LabelFlags : int32_t { kLeft = 1, kCenter = 2, kRight = 4, kTop = 8, kMiddle = 16, kBottom = 32 };

  virtual ~I_LDC() = default;                                             // 0
  virtual const LBrush& GetBrush() const = 0;                             // 1
  virtual void SetBrush(const LBrush& brush) = 0;                         // 2
  virtual const LFont& GetFont() const = 0;                               // 3
  virtual void SetFont(const LFont& font) = 0;                            // 4
  virtual const LPoint& GetOrigin() const = 0;                            // 5
  // Replaces, not accumulates; added to every later drawing operation.
  virtual void SetOrigin(int32_t x, int32_t y) = 0;                       // 6
  virtual const LPen& GetPen() const = 0;                                 // 7
  virtual void SetPen(const LPen& pen) = 0;                               // 8
  virtual void GetRotation(LPoint& centre, double& angle) const = 0;      // 9
  // Degrees about a centre given without the origin.
  virtual void SetRotation(const LPoint& centre, double angle) = 0;       // 10
  // Either pointer may be null.
  virtual void GetScale(double* x, double* y) const = 0;                  // 11
  virtual void SetScale(double x, double y) = 0;                          // 12
  virtual LSize GetPaperSize() const = 0;                                 // 13
  virtual void SetPaperSize(const LSize& size) = 0;                       // 14
  virtual const LColor& GetTextColor() const = 0;                         // 15
  virtual void SetTextColor(const LColor& color) = 0;                     // 16
  virtual LSize MeasureText(const std::wstring& text) = 0;                // 17
  virtual void NewPage() = 0;                                             // 18
  virtual void BeginDocument() = 0;                                       // 19
  virtual void DrawImage(const LBitmap& bitmap, int32_t x, int32_t y) = 0;  // 20
  // True when the text fits the rectangle; an empty text draws nothing and fits.
  virtual bool DrawLabel(const std::wstring& text, const LRect& rect, int32_t flags, float spacing) = 0;  // 21
  virtual void DrawPolyline(const std::vector<LPoint>& points) = 0;       // 22
  virtual void DrawLine(const LPoint& a, const LPoint& b) { DrawLine(a.x, a.y, b.x, b.y); }  // 23
  virtual void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;  // 24
  virtual void DrawPoint(int32_t x, int32_t y) = 0;                       // 25
  virtual void DrawEllipse(int32_t x, int32_t y, int32_t w, int32_t h) = 0;  // 26
  virtual void DrawPolygon(const std::vector<LPoint>& points) = 0;        // 27
  virtual void DrawRect(const LRect& r) { DrawRect(r.x, r.y, r.width, r.height); }  // 28
  virtual void DrawRect(int32_t x, int32_t y, int32_t w, int32_t h) = 0;  // 29
  virtual void DrawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, double radius) = 0;  // 30
  // (x, y) is the top-left of the text line.
  virtual void DrawText(const std::wstring& text, int32_t x, int32_t y) = 0;  // 31
  virtual void FillEllipse(int32_t x, int32_t y, int32_t w, int32_t h) = 0;  // 32
  // Direction 1 runs left to right, any other value top to bottom.
  virtual void FillGradient(const LRect& rect, const LColor& from, const LColor& to, int32_t direction) = 0;  // 33
  virtual void FillPolygon(const std::vector<LPoint>& points) = 0;        // 34
  virtual void FillRect(const LRect& r) { FillRect(r.x, r.y, r.width, r.height); }  // 35
  virtual void FillRect(int32_t x, int32_t y, int32_t w, int32_t h) = 0;  // 36
  virtual void FillRects(const std::vector<LRect>& rects) = 0;            // 37
  virtual void FillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, double radius) = 0;  // 38
  // Drops the innermost clip; without one it does nothing.
  virtual void Unclip() = 0;                                              // 39
  virtual void Clip(int32_t x, int32_t y, int32_t w, int32_t h) = 0;      // 40
  virtual void Clip(const LRect& r) { Clip(r.x, r.y, r.width, r.height); }  // 41
};

// A context that aligns centred and right-aligned label lines itself (the HTML context,
// which cannot measure text) implements this beside I_LDC; the label layout hands it those
// lines instead of drawing them.
class I_LLabelLines {
 public:
  virtual void DrawLabelLine(const std::wstring& line, int32_t x, int32_t width, int32_t y, uint32_t flags) = 0;

 protected:
  ~I_LLabelLines() = default;
};

}  // namespace LT
