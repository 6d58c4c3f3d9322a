/*
 * Records drawing calls as a text script: each operation writes a tag line and then its values in
 * a fixed order, mostly one to a line. The object also remembers the drawing state, and several
 * setters write nothing when the value is the one already in force. A reader of the script must
 * therefore start from the same defaults as ResetState and carry the state forward. Text is
 * measured with the remembered font, so SetFont has to come before measuring or drawing labels.
 */
#include "LT/record/LRecordDC.h"

#include "LT/draw/TextMeasure.h"
#include "LT/image/LBitmap.h"
#include "LT/text/NumberText.h"

namespace LT {

LRecordDC::LRecordDC() { BeginDocument(); }

void LRecordDC::ResetState() {
  mBrush = LBrush();
  // Assigning an unset font would pass on only its flag and keep the old family.
  mFont = LFont(std::wstring(), 0, false, false);
  mFont.set = false;
  mOrigin = LPoint();
  mPen = LPen();
  mCentre = LPoint();
  mAngle = 0.0;
  mScaleX = mScaleY = 1.0;
  mPaperSize = LSize();
  mTextColor = LColor();
  mKind = 0;
  mObjects = 0;
}

// Script and state are reset together. If the old pen were still remembered, setting the same pen
// again would be skipped and the new script would lack it.
void LRecordDC::BeginDocument() {
  Script.assign(kPageScriptHeader);
  Script += L'\n';
  ResetState();
}

void LRecordDC::Tag(RecordCode code) {
  Script += TagLine(code);
  Script += L'\n';
}

void LRecordDC::Int(int64_t value) {
  AppendInt(Script, value);
  Script += L'\n';
}

void LRecordDC::Real(double value) {
  Script += DoubleToInvariantText(mScratch, value);
  Script += L'\n';
}

void LRecordDC::Color(const LColor& color) {
  color.AppendText(Script);
  Script += L'\n';
}

void LRecordDC::Text(const std::wstring& text) {
  const size_t start = Script.size();
  Script += text;
  // Starts at the text just added, so the line feeds that end earlier lines stay. One text always
  // takes up one line, whatever it holds.
  for (size_t i = start; i < Script.size(); ++i) {
    if (Script[i] == L'\n') Script[i] = kScriptLineFeed;
  }
  Script += L'\n';
}

void LRecordDC::Box(RecordCode code, int32_t x, int32_t y, int32_t w, int32_t h) {
  Tag(code);
  Int(x);
  Int(y);
  Int(w);
  Int(h);
}

void LRecordDC::SetBrush(const LBrush& brush) {
  if (brush.IsSameBrush(mBrush)) return;
  Tag(RecordCode::kBrush);
  if (brush.IsNoFill()) {
    // 1 means no fill and ends the record; 0 is followed by a colour line.
    Int(1);
  } else {
    Int(0);
    Color(brush.GetColor());
  }
  mBrush = brush;
}

void LRecordDC::SetFont(const LFont& font) {
  // An unset font leaves the current one in force, both here and in the script.
  if (!font.set || font == mFont) return;
  Tag(RecordCode::kFont);
  // A family is a text too: a line feed in it must not start a line of its own.
  Text(font.ToString());
  mFont = font;
}

void LRecordDC::SetOrigin(int32_t x, int32_t y) {
  if (mOrigin == LPoint(x, y)) return;
  Tag(RecordCode::kOrigin);
  // Both numbers share one line: an origin of 10, 20 is written as "10;20".
  AppendInt(Script, x);
  Script += L';';
  Int(y);
  mOrigin = LPoint(x, y);
}

void LRecordDC::SetPen(const LPen& pen) {
  if (pen == mPen) return;
  Tag(RecordCode::kPen);
  Int(pen.style);
  // A pen of style kNone is a single value, so a reader must look at the style before it expects a
  // colour and a width.
  if (pen.style != LPen::kNone) {
    Color(pen.color);
    Int(pen.width);
  }
  mPen = pen;
}

void LRecordDC::GetRotation(LPoint& centre, double& angle) const {
  centre = mCentre;
  angle = mAngle;
}

void LRecordDC::SetRotation(const LPoint& centre, double angle) {
  // Not compared with the last rotation: every call is written, and SetScale does the same.
  Tag(RecordCode::kRotate);
  Int(centre.x);
  Int(centre.y);
  Real(angle);
  mCentre = centre;
  mAngle = angle;
}

void LRecordDC::GetScale(double* x, double* y) const {
  if (x) *x = mScaleX;
  if (y) *y = mScaleY;
}

void LRecordDC::SetScale(double x, double y) {
  Tag(RecordCode::kScale);
  Real(x);
  Real(y);
  mScaleX = x;
  mScaleY = y;
}

void LRecordDC::SetPaperSize(const LSize& size) {
  mPaperSize = size;
  // A width of zero or less is remembered but not written.
  if (size.width <= 0) return;
  Tag(RecordCode::kPaperSize);
  Int(size.width);
  Int(size.height);
}

void LRecordDC::SetTextColor(const LColor& color) {
  if (color == mTextColor) return;
  Tag(RecordCode::kTextColor);
  Color(color);
  mTextColor = color;
}

LSize LRecordDC::MeasureText(const std::wstring& text) {
  // Lines are measured at a fixed spacing of 1.05, while DrawLabel measures with the spacing its
  // caller gives, so the two heights can differ.
  if (text.find(L'\n') != std::wstring::npos) return MeasureMultilineText(text, mFont, 1.05);
  return LT::MeasureText(text, mFont);
}

// The remembered state is kept, so a pen set on the first page is not written again on the second.
void LRecordDC::NewPage() { Tag(RecordCode::kNewPage); }

void LRecordDC::DrawImage(const LBitmap& bitmap, int32_t x, int32_t y) {
  // Checked before the tag, so that no image record is left without its data.
  if (!bitmap.GetSurface()) return;
  Tag(RecordCode::kImage);
  Int(x);
  Int(y);
  bitmap.ToBase64PNG(mScratch);
  Script += mScratch;
  Script += L'\n';
}

bool LRecordDC::DrawLabel(const std::wstring& text, const LRect& rect, int32_t flags, float spacing) {
  if (text.empty()) return true;
  Box(RecordCode::kLabel, rect.x, rect.y, rect.width, rect.height);
  Int(flags);
  Real(spacing);
  Text(text);
  const LSize need = MeasureMultilineText(text, mFont, spacing);
  // Tells whether the text fits; it has been recorded either way. A text needing 120 by 30 in a
  // box of 100 by 40 gives false.
  return need.width <= rect.width && need.height <= rect.height;
}

void LRecordDC::DrawPolyline(const std::vector<LPoint>& points) {
  // Four points give three line records; none or one gives nothing.
  for (size_t i = 1; i < points.size(); ++i) DrawLine(points[i - 1], points[i]);
}

void LRecordDC::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The last two values are the end point here, not a width and height.
  Box(RecordCode::kLine, x1, y1, x2, y2);
}

void LRecordDC::DrawPoint(int32_t x, int32_t y) {
  Tag(RecordCode::kPoint);
  Int(x);
  Int(y);
}

void LRecordDC::DrawEllipse(int32_t x, int32_t y, int32_t w, int32_t h) { Box(RecordCode::kEllipse, x, y, w, h); }

void LRecordDC::DrawRect(int32_t x, int32_t y, int32_t w, int32_t h) { Box(RecordCode::kRect, x, y, w, h); }

void LRecordDC::DrawRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, double radius) {
  Box(RecordCode::kRoundRect, x, y, w, h);
  Real(radius);
}

void LRecordDC::DrawText(const std::wstring& text, int32_t x, int32_t y) {
  if (text.empty()) return;
  Tag(RecordCode::kText);
  Int(x);
  Int(y);
  Text(text);
}

void LRecordDC::FillEllipse(int32_t x, int32_t y, int32_t w, int32_t h) {
  Box(RecordCode::kFillEllipse, x, y, w, h);
}

void LRecordDC::FillGradient(const LRect& rect, const LColor& from, const LColor& to, int32_t direction) {
  Box(RecordCode::kFillGradient, rect.x, rect.y, rect.width, rect.height);
  Color(from);
  Color(to);
  Int(direction);
}

void LRecordDC::FillPolygon(const std::vector<LPoint>& points) {
  Tag(RecordCode::kFillPolygon);
  // The count comes first because the length varies: three points give a 3 and six coordinates. An
  // empty list still writes its tag and a 0.
  Int(static_cast<int64_t>(points.size()));
  for (const LPoint& p : points) {
    Int(p.x);
    Int(p.y);
  }
}

void LRecordDC::FillRect(int32_t x, int32_t y, int32_t w, int32_t h) { Box(RecordCode::kFillRect, x, y, w, h); }

void LRecordDC::FillRects(const std::vector<LRect>& rects) {
  for (const LRect& r : rects) FillRect(r);
}

void LRecordDC::FillRoundRect(int32_t x, int32_t y, int32_t w, int32_t h, double radius) {
  Box(RecordCode::kFillRoundRect, x, y, w, h);
  Real(radius);
}

void LRecordDC::Unclip() { Tag(RecordCode::kUnclip); }

void LRecordDC::Clip(int32_t x, int32_t y, int32_t w, int32_t h) { Box(RecordCode::kClip, x, y, w, h); }

int32_t LRecordDC::AddObject(int32_t x, int32_t y, int32_t w, int32_t h, const std::wstring& name) {
  Box(RecordCode::kObject, x, y, w, h);
  Text(name);
  // Numbers start at 1 in each document. The number is not written, so it matches the order of the
  // object records.
  return ++mObjects;
}

void LRecordDC::SetKind(int32_t kind) {
  // The kind starts at 0, so a first call with 0 writes nothing.
  if (kind == mKind) return;
  Tag(RecordCode::kKind);
  Int(kind);
  mKind = kind;
}

}  // namespace LT
