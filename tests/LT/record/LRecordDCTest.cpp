/*
 * Checks the text script that LRecordDC writes in place of drawing. Each call adds a record made
 * of a line with a slash and a name, followed by its values on lines of their own, and the tests
 * compare the script literally, so a changed separator or number format shows up at once. Some
 * setters write only when the value differs from the kept state, which is why the tests also cover
 * restarting a script and copying a context.
 */
#include <gtest/gtest.h>

#include "LT/image/LBitmap.h"
#include "LT/record/LRecordDC.h"
#include "support/LocaleGuard.h"

namespace {

using LT::LRecordDC;

const std::wstring kHeader = L"%LRecordDC\n";
const LT::LPen kRedPen(LT::GetRedColor(), 2, 1);

// The script after the header line.
std::wstring Body(const LRecordDC& dc) {
  // Checks the header and cuts it off, so the expected texts below hold just the records.
  EXPECT_EQ(dc.Script.substr(0, kHeader.size()), kHeader);
  return dc.Script.substr(kHeader.size());
}

TEST(LRecordDC, NewContextHoldsTheHeaderAlone) { EXPECT_EQ(LRecordDC().Script, kHeader); }

// Every record kind once, in the format readers rely on.
TEST(LRecordDC, WritesEveryRecordInItsFormat) {
  LRecordDC dc;
  dc.SetBrush(LT::LBrush(LT::LColor(0x11, 0x22, 0x33)));
  // The empty brush has a record of its own, with kind 1 and no colour line.
  dc.SetBrush(LT::GetEmptyBrush());
  dc.SetFont(LT::LFont(L"Arial", 9, true, false));
  dc.SetOrigin(10, -4);
  dc.SetPen(kRedPen);
  dc.SetPen(LT::LPen(LT::GetRedColor(), 1, LT::LPen::kNone));
  dc.SetRotation(LT::LPoint(10, 20), 45.5);
  dc.SetScale(2.0, 0.5);
  dc.SetPaperSize(LT::LSize(595, 842));
  dc.SetTextColor(LT::LColor(0xFF, 0, 0, 0x80));
  dc.SetKind(8);
  EXPECT_EQ(dc.AddObject(1, 2, 3, 4, L"name"), 1);
  dc.DrawEllipse(1, 2, 3, 4);
  // An empty label counts as fitting and leaves no record, so the expected script holds a single
  // /label.
  EXPECT_TRUE(dc.DrawLabel(L"", LT::LRect(0, 0, 1, 1), 0, 1.0f));
  dc.DrawLabel(L"a", LT::LRect(5, 6, 70, 80), 18, 1.05f);
  dc.DrawLine(LT::LPoint(1, 2), LT::LPoint(3, 4));
  dc.DrawPoint(7, -8);
  dc.DrawRect(LT::LRect(1, 2, 3, 4));
  dc.DrawRoundRect(1, 2, 3, 4, 2.25);
  dc.DrawText(L"t", 3, 4);
  dc.FillEllipse(1, 2, 3, 4);
  dc.FillGradient(LT::LRect(1, 2, 3, 4), LT::GetWhiteColor(), LT::GetBlackColor(), 1);
  dc.FillPolygon({{1, 2}, {3, 4}});
  // A polygon without points is still written, with a count of zero.
  dc.FillPolygon({});
  dc.DrawPolygon({{1, 2}, {3, 4}, {5, 6}});
  dc.FillRect(LT::LRect(1, 2, 3, 4));
  dc.FillRoundRect(1, 2, 3, 4, 1.0);
  dc.Clip(LT::LRect(1, 2, 3, 4));
  dc.Unclip();
  dc.NewPage();
  // Colours are eight hex digits with the fourth constructor argument last: LColor(0xFF, 0, 0,
  // 0x80) gives FF000080, and leaving it out gives 00. In the font line, size 9 is padded to 09.
  EXPECT_EQ(Body(dc),
            L"/brush\n0\n11223300\n/brush\n1\n/font\nArial#100#09#0\n/orig\n10;-4\n"
            L"/pen\n1\nFF000000\n2\n/pen\n6\n/rotate\n10\n20\n45.5\n/scale\n2\n0.5\n"
            L"/papersize\n595\n842\n/textcolor\nFF000080\n/kind\n8\n/object\n1\n2\n3\n4\nname\n"
            L"/ellipse\n1\n2\n3\n4\n/label\n5\n6\n70\n80\n18\n1.05\na\n/line\n1\n2\n3\n4\n"
            L"/point\n7\n-8\n/rect\n1\n2\n3\n4\n/rrect\n1\n2\n3\n4\n2.25\n/text\n3\n4\nt\n"
            L"/fellipse\n1\n2\n3\n4\n/fgradient\n1\n2\n3\n4\nFFFFFF00\n00000000\n1\n"
            L"/fpolygon\n2\n1\n2\n3\n4\n/fpolygon\n0\n/frect\n1\n2\n3\n4\n/frrect\n1\n2\n3\n4\n1\n"
            L"/clip\n1\n2\n3\n4\n/unclip\n/newpage\n");
}

TEST(LRecordDC, StateIsWrittenOnlyWhenItChanges) {
  LRecordDC dc;
  dc.SetPen(kRedPen);
  dc.SetPen(kRedPen);
  const LT::LBrush blue(LT::LColor(0, 0, 0xFF));
  dc.SetBrush(blue);
  dc.SetBrush(LT::LBrush(blue));                // a copy shares the pattern
  dc.SetBrush(LT::LBrush(LT::LColor(0, 0, 0xFF)));  // built anew: another brush
  dc.SetFont(LT::LFont());                      // not set: ignored
  // Origin, text colour and kind already have these values in a new context, so the three calls
  // write nothing.
  dc.SetOrigin(0, 0);
  dc.SetTextColor(LT::LColor());
  dc.SetKind(0);
  dc.SetKind(4);
  dc.SetKind(4);
  EXPECT_EQ(Body(dc), L"/pen\n1\nFF000000\n2\n/brush\n0\n0000FF00\n/brush\n0\n0000FF00\n/kind\n4\n");
}

TEST(LRecordDC, PaperSizeIsKeptAlwaysAndWrittenForEveryPositiveWidth) {
  LRecordDC dc;
  // A width of zero is kept for GetPaperSize but leaves no record.
  dc.SetPaperSize(LT::LSize(0, 50));
  EXPECT_EQ(dc.GetPaperSize(), LT::LSize(0, 50));
  EXPECT_EQ(Body(dc), L"");
  dc.SetPaperSize(LT::LSize(595, 842));
  dc.SetPaperSize(LT::LSize(595, 842));
  EXPECT_EQ(Body(dc), L"/papersize\n595\n842\n/papersize\n595\n842\n");
}

// cairo targets compose rotations and scales, so a repeated call is a further turn or zoom.
TEST(LRecordDC, EveryRotationAndScaleIsWritten) {
  LRecordDC dc;
  dc.SetScale(2, 2);
  dc.SetScale(2, 2);
  dc.SetRotation(LT::LPoint(5, 5), 90);
  dc.SetRotation(LT::LPoint(5, 5), 90);
  EXPECT_EQ(Body(dc), L"/scale\n2\n2\n/scale\n2\n2\n/rotate\n5\n5\n90\n/rotate\n5\n5\n90\n");
  double sx = 0, sy = 0;
  // Either pointer may be null when just one factor is wanted.
  dc.GetScale(&sx, nullptr);
  dc.GetScale(nullptr, &sy);
  // Gives the factor of the last call, not the product 4 of the two calls.
  EXPECT_EQ(sx, 2.0);
  EXPECT_EQ(sy, 2.0);
}

TEST(LRecordDC, ShapesOfSeveralPartsWriteOneRecordEach) {
  LRecordDC dc;
  // Four points make three lines, each starting where the one before ended; the single point below
  // makes none.
  dc.DrawPolyline({{0, 0}, {1, 1}, {2, 0}, {3, 1}});
  dc.DrawPolyline({{9, 9}});
  dc.FillRects({LT::LRect(1, 1, 2, 2), LT::LRect(3, 3, 4, 4)});
  EXPECT_EQ(Body(dc), L"/line\n0\n0\n1\n1\n/line\n1\n1\n2\n0\n/line\n2\n0\n3\n1\n"
                      L"/frect\n1\n1\n2\n2\n/frect\n3\n3\n4\n4\n");
}

// A line feed may not start a line of its own: in a text, a name or a font family it would
// be read as a record of its own.
TEST(LRecordDC, LineFeedsInTextsTravelAsCharacter31) {
  LRecordDC dc;
  const std::wstring text = L"one\ntwo\r\n";
  dc.DrawText(text, 1, 2);
  dc.AddObject(0, 0, 1, 1, L"x\n/newpage");
  dc.SetFont(LT::LFont(L"Evil\n/newpage", 10, false, false));
  // The replacement happens in the script alone: the caller's text keeps its line feeds, and
  // carriage returns pass through unchanged.
  EXPECT_EQ(text, L"one\ntwo\r\n");
  EXPECT_EQ(Body(dc), L"/text\n1\n2\none\x1Ftwo\r\x1F\n/object\n0\n0\n1\n1\nx\x1F/newpage\n"
                      L"/font\nEvil\x1F/newpage#000#10#0\n");
}

TEST(LRecordDC, RealsUseAPointInEveryLocale) {
  ZR_WITH_LOCALE(guard, zrtest::kCommaLocale);
  LRecordDC dc;
  dc.SetScale(1.05, -90.0);
  // The value rounds to zero but keeps its sign, so the script says -0. Trailing zeros are dropped
  // as well, which is why -90.0 appears as -90.
  dc.SetScale(-0.0000001, 1.0);
  dc.DrawLabel(L"x", LT::LRect(0, 0, 9, 9), 1, 1.0f);
  EXPECT_EQ(Body(dc), L"/scale\n1.05\n-90\n/scale\n-0\n1\n/label\n0\n0\n9\n9\n1\n1\nx\n");
}

TEST(LRecordDC, ObjectsAreNumberedFromOne) {
  LRecordDC dc;
  EXPECT_EQ(dc.AddObject(0, 0, 1, 1, L"a"), 1);
  EXPECT_EQ(dc.AddObject(0, 0, 1, 1, L"b"), 2);
  EXPECT_EQ(dc.AddObject(0, 0, 1, 1, L"c"), 3);
}

// The script restarts, and with it everything it held: kept state, kind and object numbers.
// Otherwise a setter repeating the old value writes nothing and the replay uses defaults.
TEST(LRecordDC, BeginDocumentForgetsTheStateOfTheDiscardedScript) {
  LRecordDC dc;
  dc.SetPen(kRedPen);
  const LT::LBrush blue(LT::LColor(0, 0, 0xFF));
  dc.SetBrush(blue);
  dc.SetFont(LT::LFont(L"Arial", 9, false, false));
  dc.SetOrigin(5, 5);
  dc.SetTextColor(LT::GetRedColor());
  dc.SetKind(8);
  dc.AddObject(0, 0, 1, 1, L"a");
  dc.BeginDocument();
  EXPECT_EQ(dc.Script, kHeader);
  // The font goes back to one that is not set, with no family name left over.
  EXPECT_FALSE(dc.GetFont().set);
  EXPECT_TRUE(dc.GetFont().family.empty());

  // The same values as before the restart, so each setter must find a forgotten state in order to
  // write its record again.
  dc.SetPen(kRedPen);
  dc.SetBrush(blue);
  dc.SetFont(LT::LFont(L"Arial", 9, false, false));
  dc.SetOrigin(5, 5);
  dc.SetTextColor(LT::GetRedColor());
  dc.SetKind(8);
  EXPECT_EQ(dc.AddObject(0, 0, 1, 1, L"a"), 1);
  EXPECT_EQ(Body(dc), L"/pen\n1\nFF000000\n2\n/brush\n0\n0000FF00\n/font\nArial#000#09#0\n/orig\n5;5\n"
                      L"/textcolor\nFF000000\n/kind\n8\n/object\n0\n0\n1\n1\na\n");
}

// A copy goes on from where its script stands: the state that script set is in force.
TEST(LRecordDC, CopyKeepsTheStateItsScriptHolds) {
  LRecordDC dc;
  dc.SetPen(kRedPen);
  dc.SetKind(2);
  dc.AddObject(0, 0, 1, 1, L"a");
  LRecordDC copy(dc);
  EXPECT_EQ(copy.Script, dc.Script);
  // Marks where the copied part ends, so the records added through the copy can be looked at
  // alone.
  const size_t before = copy.Script.size();
  copy.SetPen(kRedPen);
  copy.SetKind(2);
  EXPECT_EQ(copy.Script.size(), before);
  // A default pen differs from the red one that was copied, so this call does write.
  copy.SetPen(LT::LPen());
  EXPECT_EQ(copy.Script.substr(before), L"/pen\n0\n00000000\n1\n");
  // The numbering is copied too: the original's object was 1, so the next is 2.
  EXPECT_EQ(copy.AddObject(0, 0, 1, 1, L"b"), 2);
}

TEST(LRecordDC, PicturesAreOneLineOfBase64) {
  LRecordDC dc;
  // A picture without content writes no record at all.
  dc.DrawImage(LT::LBitmap(), 1, 1);
  EXPECT_EQ(Body(dc), L"");

  LT::LBitmap picture(3, 2, true);
  dc.DrawImage(picture, 4, 5);
  const std::wstring body = Body(dc);
  ASSERT_EQ(body.substr(0, 11), L"/image\n4\n5\n");
  // The three leading lines take 7 + 2 + 2 = 11 characters. Taking off 12 drops the closing line
  // feed too and leaves the Base64 text.
  const std::wstring line = body.substr(11, body.size() - 12);
  EXPECT_EQ(body.back(), L'\n');
  EXPECT_EQ(line.find(L'\n'), std::wstring::npos);
  LT::LBitmap back;
  // Loading the line again proves that it holds a complete picture, whatever its encoded bytes
  // are.
  ASSERT_TRUE(back.LoadFromBase64(line));
  EXPECT_EQ(back.GetWidth(), 3);
  EXPECT_EQ(back.GetHeight(), 2);
}

TEST(LRecordDC, LabelsReportWhetherTheyFit) {
  LRecordDC dc;
  // Measuring needs a font, so it is set before the first size is asked for.
  dc.SetFont(LT::LFont(L"DejaVu Sans", 12, false, false));
  const LT::LSize need = dc.MeasureText(L"Hello\nWorld");
  EXPECT_GT(need.width, 0);
  EXPECT_TRUE(dc.DrawLabel(L"Hello\nWorld", LT::LRect(0, 0, 1000, 1000), 1, 1.05f));
  // Too narrow here and too low in the next call, so each direction is shown to make the answer
  // false by itself.
  EXPECT_FALSE(dc.DrawLabel(L"Hello\nWorld", LT::LRect(0, 0, 5, 1000), 1, 1.05f));
  EXPECT_FALSE(dc.DrawLabel(L"Hello\nWorld", LT::LRect(0, 0, 1000, 5), 1, 1.05f));
}

}  // namespace
