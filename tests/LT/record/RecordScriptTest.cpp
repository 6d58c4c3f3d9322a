#include <gtest/gtest.h>

#include "LT/draw/LCairoDC.h"
#include "LT/record/LRecordDC.h"
#include "LT/record/LRecordScript.h"
#include "tests/LT/record/SampleDrawing.h"

namespace {

using LT::RecordCode;

const std::wstring kHeader = L"%LRecordDC\n";

std::vector<RecordCode> Codes(const std::wstring& text) {
  LT::LRecordScript script;
  LT::ParseRecordScript(script, text);
  std::vector<RecordCode> codes;
  for (const LT::LRecordItem& item : script.items) codes.push_back(item.code);
  return codes;
}

// What a replay sends, as the page script a second recorder writes of it.
std::wstring Replayed(const std::wstring& text, int64_t object = -1, uint64_t mask = 0) {
  LT::LRecordScript script;
  LT::ParseRecordScript(script, text);
  LT::LRecordDC target;
  LT::ReplayRecordScript(script, target, object, mask);
  LT::FreeRecordScript(script);
  return target.Script.substr(kHeader.size());
}

TEST(ParseRecordScript, NeedsTheExactHeaderLine) {
  EXPECT_TRUE(Codes(L"").empty());
  EXPECT_TRUE(Codes(L"%LRecordDC\r\n/newpage\n").empty());
  EXPECT_TRUE(Codes(L"%LRecordD\n/newpage\n").empty());
  EXPECT_EQ(Codes(L"%LRecordDC\n/newpage").size(), 1u);
}

TEST(ParseRecordScript, TagLinesDecideWhatIsRead) {
  struct Case {
    const wchar_t* body;
    std::vector<RecordCode> codes;
  } cases[] = {
      // A joined document: the second page's header is skipped.
      {L"/point\n1\n2\n/newpage\n%LRecordDC\n/point\n3\n4\n",
       {RecordCode::kPoint, RecordCode::kNewPage, RecordCode::kPoint}},
      // An empty line ends the parse there.
      {L"/newpage\n\n/newpage\n", {RecordCode::kNewPage}},
      {L"/newpage\nx\n/newpage\n", {RecordCode::kNewPage}},
      // Unknown tags are lines to skip.
      {L"/circle\n/unclip\n", {RecordCode::kUnclip}},
      // Pen style 6 has one field; the next line is a tag again.
      {L"/pen\n6\n/unclip\n", {RecordCode::kPen, RecordCode::kUnclip}},
      // Brush 1 has one field, brush 0 a colour too.
      {L"/brush\n1\n/unclip\n", {RecordCode::kBrush, RecordCode::kUnclip}},
      {L"/brush\n0\nFF000000\n/unclip\n", {RecordCode::kBrush, RecordCode::kUnclip}},
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(kHeader + c.body), c.codes) << std::wstring(c.body).size();
}

TEST(ParseRecordScript, ReadsTheFieldsOfEachRecord) {
  LT::LRecordScript script;
  LT::ParseRecordScript(script, kHeader +
                                    L"/pen\n3\n00FF0080\n4\n/label\n1\n2\n30\n40\n18\n1,5\na\x1F"
                                    L"b\n/orig\n12 ; 3-0\n/font\nArial#110#12#4\n/fgradient\n1\n2\n3\n4\n"
                                    L"FF0000\n#0000FF\n1\n/pen\n6\n");
  ASSERT_EQ(script.items.size(), 6u);
  const LT::LRecordItem& pen = script.items[0];
  EXPECT_EQ(pen.value, 3);
  EXPECT_EQ(pen.color, LT::LColor(0, 0xFF, 0, 0x80));
  EXPECT_EQ(pen.value2, 4);
  const LT::LRecordItem& label = script.items[1];
  EXPECT_EQ(label.point, LT::LPoint(1, 2));
  EXPECT_EQ(label.size, LT::LSize(30, 40));
  EXPECT_EQ(label.value, 18);
  EXPECT_DOUBLE_EQ(label.real2, 1.5);
  EXPECT_EQ(label.text, L"a\nb");
  EXPECT_EQ(script.items[2].point, LT::LPoint(12, -30));
  const LT::LFont& font = script.items[3].font;
  EXPECT_TRUE(font.set && font.bold && font.italic && font.size == 12 && font.effect == 4);
  EXPECT_EQ(font.family, L"Arial");
  EXPECT_EQ(script.items[4].color, LT::GetRedColor());
  EXPECT_EQ(script.items[4].color2, LT::LColor(0, 0, 0xFF));
  EXPECT_EQ(script.items[4].value2, 1);
  EXPECT_FALSE(script.items[5].color.IsSet());
}

TEST(ParseRecordScript, ARecordCutShortIsKeptWithEmptyFields) {
  LT::LRecordScript script;
  LT::ParseRecordScript(script, kHeader + L"/line\n1\n2");
  ASSERT_EQ(script.items.size(), 1u);
  EXPECT_EQ(script.items[0].point, LT::LPoint(1, 2));
  EXPECT_EQ(script.items[0].size, LT::LSize(0, 0));
  LT::ParseRecordScript(script, kHeader + L"/textcolor\n");
  ASSERT_EQ(script.items.size(), 1u);
  EXPECT_FALSE(script.items[0].color.IsSet());
}

// The count is the text's word: it must neither reserve memory nor read lines that are not there.
TEST(ParseRecordScript, PolygonCountsAreNotTrusted) {
  LT::LRecordScript script;
  LT::ParseRecordScript(script, kHeader + L"/fpolygon\n2147483647\n1\n2\n3\n");
  ASSERT_EQ(script.items.size(), 1u);
  EXPECT_EQ(script.items[0].points, (std::vector<LT::LPoint>{{1, 2}}));
  LT::ParseRecordScript(script, kHeader + L"/fpolygon\n-5\n/unclip\n");
  ASSERT_EQ(script.items.size(), 2u);
  EXPECT_TRUE(script.items[0].points.empty());
}

TEST(ParseRecordScript, BrokenPicturesGiveRecordsWithoutPixels) {
  LT::LRecordScript script;
  LT::ParseRecordScript(script, kHeader + L"/image\n1\n2\nnot base64\n/unclip\n");
  ASSERT_EQ(script.items.size(), 2u);
  EXPECT_EQ(script.items[0].picture.GetSurface(), nullptr);
  LT::LCairoDC dc(10, 10);
  LT::ReplayRecordScript(script, dc, -1, 0);
}

TEST(ReplayRecordScript, OriginShiftsCoordinatesButNotTheTarget) {
  EXPECT_EQ(Replayed(kHeader + L"/orig\n10;20\n/line\n0\n0\n5\n5\n/fpolygon\n1\n1\n1\n/clip\n1\n2\n3\n4\n"),
            L"/line\n10\n20\n15\n25\n/fpolygon\n1\n11\n21\n/clip\n11\n22\n3\n4\n");
}

// Direct drawing turns about the centre as given, whatever the origin: so does the replay.
TEST(ReplayRecordScript, RotationCentreIsNotShiftedByTheOrigin) {
  EXPECT_EQ(Replayed(kHeader + L"/orig\n10;20\n/rotate\n50\n60\n30\n"), L"/rotate\n50\n60\n30\n");
}

TEST(ReplayRecordScript, KindsAreFilteredByMaskButStateAlwaysApplies) {
  const std::wstring text = kHeader + L"/kind\n8\n/rect\n1\n2\n3\n4\n/pen\n6\n/kind\n0\n/point\n5\n5\n";
  EXPECT_EQ(Replayed(text, -1, 0), L"/pen\n6\n/point\n5\n5\n");
  EXPECT_EQ(Replayed(text, -1, 8), L"/rect\n1\n2\n3\n4\n/pen\n6\n/point\n5\n5\n");
  EXPECT_EQ(Replayed(text, -1, 24), L"/rect\n1\n2\n3\n4\n/pen\n6\n/point\n5\n5\n");
  EXPECT_EQ(Replayed(text, -1, 4), L"/pen\n6\n/point\n5\n5\n");
}

TEST(ReplayRecordScript, ARequestedObjectShowsItsOwnMarks) {
  const std::wstring text = kHeader +
                            L"/kind\n2\n/object\n0\n0\n1\n1\na\n/point\n1\n1\n"
                            L"/object\n0\n0\n1\n1\nb\n/point\n2\n2\n";
  EXPECT_EQ(Replayed(text, 2, 0), L"/point\n2\n2\n");
  EXPECT_EQ(Replayed(text, 1, 0), L"/point\n1\n1\n");
  EXPECT_EQ(Replayed(text, 0, 0), L"");
}

TEST(ReplayRecordScript, EveryReplayStartsAfresh) {
  LT::LRecordScript script;
  LT::ParseRecordScript(script, kHeader + L"/orig\n5;5\n/kind\n2\n/object\n0\n0\n1\n1\na\n/point\n1\n1\n");
  LT::LRecordDC first, second;
  LT::ReplayRecordScript(script, first, 1, 0);
  LT::ReplayRecordScript(script, second, 1, 0);
  EXPECT_EQ(first.Script, second.Script);
  EXPECT_EQ(first.Script, kHeader + L"/point\n6\n6\n");
}

TEST(ReplayRecordScript, Character31IsALineFeed) {
  EXPECT_EQ(Replayed(kHeader + L"/text\n1\n2\none\x1Ftwo\n"), L"/text\n1\n2\none\x1Ftwo\n");
  LT::LRecordScript script;
  LT::ParseRecordScript(script, kHeader + L"/text\n1\n2\none\x1Ftwo\n");
  EXPECT_EQ(script.items[0].text, L"one\ntwo");
}

// A text that holds character 31 itself cannot be told from one with a line feed: the
// format has no other way to write one. It comes back as a line feed.
TEST(ReplayRecordScript, Character31OfTheTextItselfComesBackAsALineFeed) {
  LT::LRecordDC dc;
  dc.DrawText(L"a\x1F" L"b", 0, 0);
  LT::LRecordScript script;
  LT::ParseRecordScript(script, dc.Script);
  EXPECT_EQ(script.items[0].text, L"a\nb");
}

TEST(ReplayRecordScript, RecordParseReplayGivesTheSameScript) {
  LT::LRecordDC recorder;
  zrtest::DrawSample(recorder);
  EXPECT_EQ(kHeader + Replayed(recorder.Script), recorder.Script);
}

// Scripts are cut short in transit or written by hand: no prefix may crash the reader or
// the replay onto a real context.
TEST(ParseRecordScript, EveryPrefixOfAScriptParses) {
  LT::LRecordDC recorder;
  zrtest::DrawShiftedSample(recorder);
  recorder.SetKind(8);
  recorder.AddObject(1, 2, 3, 4, L"frame");
  recorder.FillPolygon({{1, 2}, {3, 4}, {5, 6}});
  const std::wstring& text = recorder.Script;
  for (size_t n = 0; n <= text.size(); ++n) {
    LT::LRecordScript script;
    LT::ParseRecordScript(script, text.substr(0, n));
    LT::LRecordDC target;
    LT::ReplayRecordScript(script, target, 1, ~0ull);
    // A context of its own each time: the scales of the prefixes would multiply up.
    LT::LCairoDC canvas(20, 20);
    LT::ReplayRecordScript(script, canvas, -1, 0);
    LT::FreeRecordScript(script);
    EXPECT_TRUE(script.items.empty());
  }
}

}  // namespace
