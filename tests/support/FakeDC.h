/*
 * Records drawing calls as text lines in `calls`, in the order they come, while brush, font, pen,
 * origin, rotation, paper size and text colour are plain members that the setters fill and the
 * getters hand back. Setters add no line. Coordinates are logged as passed: neither origin nor
 * rotation is applied to them, so a test sees exactly what the drawing code asked for.
 */
#pragma once

#include <string>
#include <vector>

#include "LT/draw/I_LDC.h"
#include "LT/image/LBitmap.h"

namespace zrtest {

// A drawing context that writes each drawing call as one line ("DrawText a 3 4") and measures
// every character as charWidth wide and textHeight high, so layout code can be checked
// without fonts.
class FakeDC : public LT::I_LDC {
 public:
  int charWidth = 7;
  int textHeight = 12;
  std::vector<std::string> calls;

  const LT::LBrush& GetBrush() const override { return mBrush; }
  void SetBrush(const LT::LBrush& b) override { mBrush = b; }
  const LT::LFont& GetFont() const override { return mFont; }
  void SetFont(const LT::LFont& f) override { mFont = f; }
  const LT::LPoint& GetOrigin() const override { return mOrigin; }
  void SetOrigin(int32_t x, int32_t y) override { mOrigin = {x, y}; }
  const LT::LPen& GetPen() const override { return mPen; }
  void SetPen(const LT::LPen& p) override { mPen = p; }
  void GetRotation(LT::LPoint& c, double& a) const override { c = mCentre, a = mAngle; }
  void SetRotation(const LT::LPoint& c, double a) override { mCentre = c, mAngle = a; }
  // Either pointer may be null. The answer stays 1 by 1, since SetScale drops its arguments.
  void GetScale(double* x, double* y) const override {
    if (x) *x = 1.0;
    if (y) *y = 1.0;
  }
  void SetScale(double, double) override {}
  LT::LSize GetPaperSize() const override { return mPaper; }
  void SetPaperSize(const LT::LSize& s) override { mPaper = s; }
  const LT::LColor& GetTextColor() const override { return mTextColor; }
  void SetTextColor(const LT::LColor& c) override { mTextColor = c; }
  LT::LSize MeasureText(const std::wstring& text) override {
    // With the default sizes "abc" measures 21 by 12, and empty text 0 by 0. A line break counts
    // as one more character and adds no height.
    return {static_cast<int32_t>(text.size()) * charWidth, text.empty() ? 0 : textHeight};
  }
  void NewPage() override { Log("NewPage"); }
  void BeginDocument() override { Log("BeginDocument"); }
  // The bitmap shows up by its width alone: one 16 wide, drawn at 3, 4, gives "DrawImage 16 3 4".
  void DrawImage(const LT::LBitmap& b, int32_t x, int32_t y) override { Log("DrawImage", b.GetWidth(), x, y); }
  // Reports success but adds no line, so a label cannot be checked through `calls`.
  bool DrawLabel(const std::wstring&, const LT::LRect&, int32_t, float) override { return true; }
  // The number of points is logged and not their positions, as for the polygon calls and
  // FillRects.
  void DrawPolyline(const std::vector<LT::LPoint>& p) override { Log("DrawPolyline", static_cast<int>(p.size())); }
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override { Log("DrawLine", x1, y1, x2, y2); }
  void DrawPoint(int32_t x, int32_t y) override { Log("DrawPoint", x, y); }
  void DrawEllipse(int32_t x, int32_t y, int32_t w, int32_t h) override { Log("DrawEllipse", x, y, w, h); }
  void DrawPolygon(const std::vector<LT::LPoint>& p) override { Log("DrawPolygon", static_cast<int>(p.size())); }
  void DrawRect(int32_t x, int32_t y, int32_t w, int32_t h) override { Log("DrawRect", x, y, w, h); }
  void DrawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, double) override { Log("DrawRoundRect", x, y, w, h); }
  void DrawText(const std::wstring& text, int32_t x, int32_t y) override {
    // Narrows each wide character to one char, so text beyond ASCII does not come out readable in
    // the line.
    calls.push_back("DrawText " + std::string(text.begin(), text.end()) + " " + std::to_string(x) + " " +
                    std::to_string(y));
  }
  void FillEllipse(int32_t x, int32_t y, int32_t w, int32_t h) override { Log("FillEllipse", x, y, w, h); }
  // The two colours are left out of the line; d follows the rectangle's four numbers.
  void FillGradient(const LT::LRect& r, const LT::LColor&, const LT::LColor&, int32_t d) override {
    Log("FillGradient", r.x, r.y, r.width, r.height, d);
  }
  void FillPolygon(const std::vector<LT::LPoint>& p) override { Log("FillPolygon", static_cast<int>(p.size())); }
  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h) override { Log("FillRect", x, y, w, h); }
  void FillRects(const std::vector<LT::LRect>& r) override { Log("FillRects", static_cast<int>(r.size())); }
  void FillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, double) override { Log("FillRoundRect", x, y, w, h); }
  void Unclip() override { Log("Unclip"); }
  void Clip(int32_t x, int32_t y, int32_t w, int32_t h) override { Log("Clip", x, y, w, h); }
  using LT::I_LDC::Clip;
  using LT::I_LDC::DrawLine;
  using LT::I_LDC::DrawRect;
  using LT::I_LDC::FillRect;

 private:
  // Appends each value after a blank, in argument order; with no values the line is the bare name,
  // as for "Unclip".
  template <class... Ints>
  void Log(const char* name, Ints... values) {
    std::string line = name;
    ((line += " " + std::to_string(values)), ...);
    calls.push_back(line);
  }

  LT::LBrush mBrush;
  LT::LFont mFont;
  LT::LPoint mOrigin, mCentre;
  LT::LPen mPen;
  double mAngle = 0;
  LT::LSize mPaper;
  LT::LColor mTextColor = LT::GetBlackColor();
};

}  // namespace zrtest
