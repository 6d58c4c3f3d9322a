/*
 * Turns drawing calls into HTML text appended to mOutput, one element for each text line, box or
 * point. Every writer adds the origin to its coordinates first, then lets Position write the
 * place, while Rotation and ClipTo write nothing when no rotation or clip is in force. Extra
 * attributes follow once the style's quote is closed. Labels go through DrawLabelText, with
 * mPending carrying their attributes to the first line written.
 */
#include "LT/draw/LHTML_DC.h"

#include <algorithm>

#include "LT/draw/HtmlEscape.h"
#include "LT/draw/HtmlStyle.h"
#include "LT/draw/LabelText.h"
#include "LT/text/LString.h"
#include "LT/text/NumberText.h"

namespace LT {
namespace {

// A title is one line: a line break of the name would show there as the "<BR>" it becomes in
// element content.
std::wstring Header(std::wstring title) {
  std::replace(title.begin(), title.end(), L'\n', L' ');
  return L"<!doctype html>\n<meta http-equiv=content-type content=\"text/html; charset=UTF-8\">\n<title>" +
         EscapeHtmlText(title) + L"</title>\n";
}

// A text reaches as far right and down as any page.
constexpr int32_t kTextExtent = 32768;

}  // namespace

// mOutput is declared before mTitle, so mTitle is not constructed yet here; the header starts from
// an empty title instead.
LHTML_DC::LHTML_DC() : mOutput(Header(std::wstring())) {}

void LHTML_DC::BeginDocument() { mOutput.assign(Header(mTitle)); }

// The old header is rebuilt from the old title and replaced only where the output still begins
// with it; if the owner changed the start through Output(), just mTitle changes.
void LHTML_DC::SetTitle(const std::wstring& title) {
  const std::wstring old = Header(mTitle);
  mTitle = title;
  if (mOutput.compare(0, old.size(), old) == 0) mOutput.replace(0, old.size(), Header(mTitle));
}

void LHTML_DC::GetRotation(LPoint& centre, double& angle) const {
  centre = mCentre;
  angle = mAngle;
}

void LHTML_DC::SetRotation(const LPoint& centre, double angle) {
  mCentre = centre;
  mAngle += angle;
}

void LHTML_DC::GetScale(double* x, double* y) const {
  if (x) *x = mScaleX;
  if (y) *y = mScaleY;
}

void LHTML_DC::SetScale(double x, double y) {
  mScaleX *= x;
  mScaleY *= y;
}

// With paper height 800 and gap 20 the offset runs 0, 800, 1620; an offset of 0 marks the first
// page.
void LHTML_DC::NewPage() {
  // The second page touches the first; later ones keep the gap.
  mPageOffset = mPageOffset == 0 ? mPaperSize.height : mPageOffset + mPageGap + mPaperSize.height;
}

void LHTML_DC::Clip(int32_t x, int32_t y, int32_t w, int32_t h) {
  mClip = LRect(x + mOrigin.x, y + mOrigin.y, w, h);
}

// When centred, left is the window's middle and the margin shifts from there: on paper 600 wide, x
// = 100 gives margin-left -200px. The page offset is added here alone, so the clip and the
// rotation centre stay in page coordinates.
void LHTML_DC::Position(int32_t x, int32_t y) {
  if (mCenter) {
    mOutput += L"position: absolute;left: 50%;";
    AppendPixels(mOutput, L"margin-left:", int64_t{x} - mPaperSize.width / 2);
  } else {
    mOutput += L"position: absolute;";
    AppendPixels(mOutput, L"left:", x);
  }
  AppendPixels(mOutput, L"top:", int64_t{y} + mPageOffset);
}

// CSS counts transform-origin from the element's own corner, so the position is taken off the
// centre: centre (100, 50) and element (80, 40) give 20px 10px.
void LHTML_DC::Rotation(int32_t x, int32_t y) {
  if (mAngle == 0.0) return;
  mOutput += L"transform-origin: ";
  AppendInt(mOutput, int64_t{mCentre.x} - x);
  mOutput += L"px ";
  AppendInt(mOutput, int64_t{mCentre.y} - y);
  mOutput += L"px;transform: rotate(";
  AppendFixed(mOutput, mAngle);
  mOutput += L"deg);";
}

// Sizes the element to its overlap with the clip: an element from x = 10 and a clip from 0 to 100
// leave width 90. Sums are 64-bit because position plus size can pass the int32_t range. An empty
// overlap must hide the element, since writing nothing would show it whole.
void LHTML_DC::ClipTo(const LRect& e) {
  if (mClip.width == 0 || mClip.height == 0) return;
  const int64_t left = std::max<int64_t>(e.x, mClip.x), top = std::max<int64_t>(e.y, mClip.y);
  const int64_t right = std::min(int64_t{e.x} + e.width, int64_t{mClip.x} + mClip.width);
  const int64_t bottom = std::min(int64_t{e.y} + e.height, int64_t{mClip.y} + mClip.height);
  if (right - left <= 0 || bottom - top <= 0) {
    mOutput += L"clip:rect(0,0,0,0);";
    return;
  }
  AppendPixels(mOutput, L"width:", right - left);
  AppendPixels(mOutput, L"height:", bottom - top);
  mOutput += L"overflow:hidden;";
}

void LHTML_DC::TextColor() {
  if (mTextColor == GetBlackColor()) return;
  mOutput += L"color:";
  AppendCssColor(mOutput, mTextColor);
  mOutput += L';';
}

// Clearing the pointer on first use keeps the attributes off the label's later lines.
void LHTML_DC::PendingAttributes() {
  if (!mPending) return;
  if (!mPending->empty()) {
    mOutput += L' ';
    mOutput += *mPending;
  }
  mPending = nullptr;
}

void LHTML_DC::TextElement(const std::wstring& text, int32_t x, int32_t y, std::optional<int32_t> width,
                           uint32_t flags) {
  const int32_t X = x + mOrigin.x, Y = y + mOrigin.y;
  mOutput += L"<div style=\"white-space:nowrap;";
  if (width) AppendPixels(mOutput, L"width:", *width);
  AppendFontStyle(mOutput, mFont);
  Position(X, Y);
  Rotation(X, Y);
  // The text's real size is not known here, so a huge box stands for it and the overlap ends at
  // the clip's far edges.
  ClipTo(LRect(X, Y, kTextExtent, kTextExtent));
  TextColor();
  mOutput += L'"';
  if (flags & kCenter) mOutput += L" align=\"center\"";
  if (flags & kRight) mOutput += L" align=\"right\"";
  PendingAttributes();
  mOutput += L'>';
  mOutput += EscapeHtmlText(text);
  mOutput += L"</div>\n";
}

void LHTML_DC::DrawText(const std::wstring& text, int32_t x, int32_t y) { TextElement(text, x, y, std::nullopt, 0); }

void LHTML_DC::DrawLabelLine(const std::wstring& line, int32_t x, int32_t width, int32_t y, uint32_t flags) {
  TextElement(line, x, y, width, flags);
}

// mPending points at the caller's string, so it is cleared again afterwards: a label that wrote no
// line would otherwise leave it for the next text.
bool LHTML_DC::LabelWith(const std::wstring& text, const LRect& rect, uint32_t flags, float spacing,
                         const std::wstring& attrs) {
  mPending = &attrs;
  const bool fits = DrawLabelText(*this, text, rect, flags, spacing);
  mPending = nullptr;
  return fits;
}

bool LHTML_DC::DrawLabel(const std::wstring& text, const LRect& rect, int32_t flags, float spacing) {
  return LabelWith(text, rect, static_cast<uint32_t>(flags), spacing, GetEmptyString());
}

bool LHTML_DC::DrawLabelWithAttrs(const std::wstring& text, const LRect& rect, uint32_t flags, float spacing,
                                  const std::wstring& attrs) {
  return LabelWith(text, rect, flags, spacing, attrs);
}

void LHTML_DC::FillRectWithAttrs(int32_t x, int32_t y, int32_t w, int32_t h, const std::wstring& attrs) {
  const int32_t X = x + mOrigin.x, Y = y + mOrigin.y;
  mOutput += L"<div style=\"";
  Position(X, Y);
  Rotation(X, Y);
  if (mBrush.IsNoFill()) {
    mOutput += L"background-color:transparent;";
  } else {
    mOutput += L"background:";
    AppendCssColor(mOutput, mBrush.GetColor());
    mOutput += L';';
  }
  AppendPixels(mOutput, L"width:", w);
  AppendPixels(mOutput, L"height:", h);
  mOutput += L'"';
  if (!attrs.empty()) {
    mOutput += L' ';
    mOutput += attrs;
  }
  mOutput += L"></div>\n";
}

void LHTML_DC::FillRect(int32_t x, int32_t y, int32_t w, int32_t h) { FillRectWithAttrs(x, y, w, h, GetEmptyString()); }

void LHTML_DC::FillRects(const std::vector<LRect>& rects) {
  for (const LRect& r : rects) FillRect(r);
}

void LHTML_DC::FillGradient(const LRect& rect, const LColor& from, const LColor&, int32_t) {
  const LBrush kept = mBrush;
  mBrush = LBrush(from);
  FillRect(rect);
  mBrush = kept;
}

void LHTML_DC::DrawPoint(int32_t x, int32_t y) {
  const int32_t X = x + mOrigin.x, Y = y + mOrigin.y;
  mOutput += L"<div style=\"";
  Position(X, Y);
  ClipTo(LRect(X, Y, 1, 1));
  mOutput += L"background:";
  AppendCssColor(mOutput, mPen.color);
  mOutput += L";width:1px;height:1px;\"></div>\n";
}

// The far lines sit one unit in: with x = 10 and w = 5 the right one is at 14, the last column
// inside.
void LHTML_DC::DrawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  DrawLine(x, y, x + w, y);
  DrawLine(x + w - 1, y, x + w - 1, y + h);
  DrawLine(x, y + h - 1, x + w, y + h - 1);
  DrawLine(x, y, x, y + h);
}

}  // namespace LT
