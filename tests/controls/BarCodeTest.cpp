/*
 * Draws bar code controls into a recording context and checks the text records that come back,
 * such as "frect x y w h" for a bar and "label ..." for its text. The fixture builds a control on
 * a shared fake report, gives an instance its text and returns the records; small parsers then
 * reduce them to rectangles, label texts and a span. Expected widths come from zint itself, so the
 * tests check scaling and placing rather than the encoding. The last test repeats the drawing on
 * real output contexts.
 */
#include <gtest/gtest.h>

#include <zint.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "LT/draw/LHTML_DC.h"
#include "LT/draw/LPDF_DC.h"
#include "LT/draw/LPostscriptDC.h"
#include "LT/draw/LSVG_DC.h"
#include "LT/text/Utf8.h"
#include "controls/BarCode.h"
#include "controls/ControlDrawSupport.h"
#include "controls/ControlTestSupport.h"
#include "support/MemoryCursor.h"

namespace {

using namespace zrtest;
using Lines = std::vector<std::wstring>;

// A valid text for each "symbology" value.
const wchar_t* const kTexts[48] = {
    L"12345", L"Hello-128", L"Code 128 B", L"CODE16K TEXT 123", L"1234567", L"12345678", L"1234567", L"1234567",
    L"1234567", L"A123456B", L"12345678", L"CODE39", L"Code39 ext", L"CODE 93", L"1234567890123", L"12345678901",
    L"1234", L"1234567890123", L"LOGMARS1", L"978020137962", L"[01]09501101530003", L"1234567890123",
    L"9780201379624", L"123456", L"12345678901234567", L"PDF417 text", L"MicroPDF", L"Compact PDF", L"12345",
    L"12345", L"12345678901", L"12345", L"123456", L"Telepen", L"123456", L"01234567890", L"0123456",
    L"01234567094987654321", L"0001234567890", L"0001234567890", L"[01]98898765432106[3202]012345[15]991231", L"A",
    L"QR code", L"Data Matrix 123", L"Han Xin", L"12345", L"Aztec code", L"1231FZ13XHS",
};

// zint's own width of the symbol, in modules.
int ZintWidth(int symbology, const std::string& text) {
  // The symbol owns its results, so the width is copied out before the delete.
  zint_symbol* symbol = ZBarcode_Create();
  symbol->symbology = symbology;
  ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  const int width = symbol->width;
  ZBarcode_Delete(symbol);
  return width;
}

struct Frect {
  int x, y, w, h;
};
// Keeps the records that parse as a full "frect". A filled background is recorded as "frect" too,
// so a control that is not transparent would add one false bar here.
std::vector<Frect> Bars(const Lines& records) {
  std::vector<Frect> bars;
  for (const std::wstring& r : records) {
    Frect f;
    if (swscanf(r.c_str(), L"frect %d %d %d %d", &f.x, &f.y, &f.w, &f.h) == 4) bars.push_back(f);
  }
  return bars;
}
std::vector<std::wstring> LabelTexts(const Lines& records) {
  std::vector<std::wstring> texts;
  for (const std::wstring& r : records) {
    if (r.rfind(L"label ", 0) != 0) continue;
    size_t at = 0;
    // Steps past seven blanks: the word "label" and six values. In "label 10 86 7 11 18 1.05 9"
    // the text is "9", and blanks inside a longer text are kept.
    for (int field = 0; field < 7; ++field) at = r.find(L' ', at) + 1;
    texts.push_back(r.substr(at));
  }
  return texts;
}
// The span of the bars across: left edge and width.
std::pair<int, int> Span(const std::vector<Frect>& bars) {
  // The start values give way to the first bar, so the list must hold at least one.
  int left = INT32_MAX, right = INT32_MIN;
  for (const Frect& f : bars) {
    left = std::min(left, f.x);
    right = std::max(right, f.x + f.w);
  }
  return {left, right - left};
}

class BarCode : public testing::Test {
 protected:
  std::unique_ptr<ZControl_BarCode> Make(ZPropertyMap&& props) {
    // A control without a field logs a complaint when it is built, which would disturb tests that
    // look at the log or the text.
    props.emplace(L"field", Text(L"code"));
    return std::make_unique<ZControl_BarCode>(&report, std::move(props));
  }
  // Sets the display text directly, so no data source or Place call is involved. The problem text
  // is passed on only to callers that ask for it.
  Lines Draw(ZControl_BarCode& control, const std::wstring& text, const LT::LRect& rect, std::wstring* problem = nullptr) {
    InstancePtr p = MakeInstance(control);
    p->displayText = MakeRecordText(text);
    return DrawnRecords(control, p.get(), rect, problem);
  }
  FakeControlReport report;
};

TEST_F(BarCode, SymbologyValueChoosesTheCode) {
  struct Row {
    std::optional<LT::LSceneProperty> value;
    int zint;
  };
  // A missing or empty value means Code 11, while a number outside 0 to 47 falls back to Code 128.
  // The rows at 48 and -1 stand just past both ends.
  const Row rows[] = {{std::nullopt, BARCODE_CODE11}, {Text(L""), BARCODE_CODE11}, {Int(48), BARCODE_CODE128},
                      {Int(-1), BARCODE_CODE128},      {Int(13), BARCODE_CODE93},  {Int(42), BARCODE_QRCODE}};
  for (const Row& row : rows) {
    ZPropertyMap props = Props({{L"size", Text(L"900;100")}, {L"show_label", Bool(false)}});
    if (row.value) props.emplace(L"symbology", *row.value);
    auto control = Make(std::move(props));
    std::wstring problem;
    const auto [left, width] = Span(Bars(Draw(*control, L"12345", LT::LRect(0, 0, 900, 100), &problem)));
    const int modules = ZintWidth(row.zint, "12345");
    // A QR code scales itself by the whole factor that fits: 100 / 21 is 4.
    EXPECT_EQ(width, row.zint == BARCODE_QRCODE ? 4 * modules : modules) << row.zint;
    EXPECT_EQ(problem, L"");
  }
}

TEST_F(BarCode, ModuleSizes) {
  struct Row {
    int symbology;
    ZPropertyMap props;
    int unit;  // drawing units per module
  };
  // The unit is the bar width, doubled when "thin" is false: a width of 2 gives 4 units per
  // module.
  const Row rows[] = {
      {1, Props({}), 1},
      {1, Props({{L"bar_width", Int(3)}}), 3},
      {1, Props({{L"thin", Bool(false)}, {L"bar_width", Int(2)}}), 4},
      {1, Props({{L"bar_width", Text(L"")}}), 1},  // empty: 0, at least 1
      // Matrix codes ignore the bar width and take the whole factor that fits: 200 / 21.
      {42, Props({{L"thin", Bool(false)}, {L"bar_width", Int(2)}}), 9},
  };
  for (const Row& row : rows) {
    // The rows are const and Make consumes its map, so each row works on a copy.
    ZPropertyMap props = row.props;
    props.emplace(L"symbology", Int(row.symbology));
    auto control = Make(std::move(props));
    const std::vector<Frect> bars = Bars(Draw(*control, L"HELLO", LT::LRect(10, 20, 200, 200)));
    const int zint = row.symbology == 1 ? BARCODE_CODE128 : BARCODE_QRCODE;
    // Stops here when nothing was drawn, because Span needs a bar.
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(Span(bars), std::make_pair(10, ZintWidth(zint, "HELLO") * row.unit)) << row.symbology;
    // The total width could be right with uneven bars inside, so each bar must also start and end
    // on the module grid: with unit 4 that is x = 10, 14, 18 and so on.
    for (const Frect& f : bars) {
      EXPECT_EQ((f.x - 10) % row.unit, 0);
      EXPECT_EQ(f.w % row.unit, 0);
    }
  }
}

TEST_F(BarCode, Ean13DrawsItsDigitsBetweenDescendingGuards) {
  struct Row {
    const wchar_t* text;
    Lines labels;
  };
  // Twelve digits are given and zint appends the check digit: 978020137962 has a weighted sum of
  // 96, so a 4 follows and the last group reads 379624.
  const Row rows[] = {
      {L"978020137962", {L"9", L"780201", L"379624"}},
      {L"978020137962+54321", {L"9", L"780201", L"379624", L"54321"}},
  };
  for (const Row& row : rows) {
    auto control = Make(Props({{L"symbology", Int(19)}}));
    std::wstring problem;
    const Lines records = Draw(*control, row.text, LT::LRect(10, 20, 300, 80), &problem);
    EXPECT_EQ(problem, L"");
    EXPECT_EQ(LabelTexts(records), row.labels);
    // The first digit stands in the 7-module margin left of the bars, add-on or not.
    EXPECT_NE(std::find(records.begin(), records.end(), L"label 10 86 7 11 18 1.05 9"), records.end());
    // Guard bars reach into the text band as extra pieces starting at 20 + 66 = 86. The bars begin
    // at 10 + 7 = 17, and the guards stand at modules 0, 2, 46, 48, 92 and 94 from there, which
    // gives 17 to 111.
    std::vector<int> guards;
    for (const Frect& f : Bars(records)) {
      if (f.y == 86) guards.push_back(f.x);
      // 80 less the text band of 14; the add-on's bars leave room for its digits.
      if (f.y == 20) { EXPECT_EQ(f.h, 66); }
      // The main symbol is 95 modules wide and ends before 17 + 96 = 113, so a bar beyond that
      // belongs to the add-on, whose top lies 12 units lower.
      if (f.x > 17 + 96) { EXPECT_EQ(f.y, 32); }
    }
    EXPECT_EQ(guards, (std::vector<int>{17, 19, 63, 65, 109, 111}));
  }
}

TEST_F(BarCode, WithoutLabelTheBarsTakeTheHeight) {
  auto control = Make(Props({{L"symbology", Int(19)}, {L"show_label", Bool(false)}, {L"bar_width", Int(2)}}));
  const Lines records = Draw(*control, L"978020137962", LT::LRect(10, 20, 300, 81));
  EXPECT_TRUE(LabelTexts(records).empty());
  const std::vector<Frect> bars = Bars(records);
  // With no digit to place on the left, the 7-module margin is dropped and the bars start at the
  // edge of the rectangle.
  EXPECT_EQ(Span(bars).first, 10);
  for (const Frect& f : bars) EXPECT_EQ(f.h, 80);  // 81 / 2 modules of 2 units
}

TEST_F(BarCode, PlaceholderTextIsDrawnAsALabel) {
  // A QR code could hold this sentence, so a lone label shows that the placeholder is recognised
  // before encoding.
  auto control = Make(Props({{L"symbology", Int(42)}}));
  // Starts non-empty so that the final check proves the draw cleared it.
  std::wstring problem = L"-";
  const Lines records = Draw(*control, kBarCodePlaceholder, LT::LRect(10, 20, 300, 80), &problem);
  EXPECT_EQ(records, (Lines{L"font Arial#000#12#0", L"textcolor 00000000",
                            L"label 10 20 300 80 18 1.05 Please set valid data field"}));
  EXPECT_EQ(problem, L"");
}

TEST_F(BarCode, EmptyTextLeavesTheBackground) {
  auto transparent = Make(Props({}));
  EXPECT_TRUE(Draw(*transparent, L"", LT::LRect(1, 2, 30, 40)).empty());
  auto filled = Make(Props({{L"transparent", Bool(false)}, {L"back_color", Text(L"#00FF0000")}}));
  std::wstring problem = L"-";
  EXPECT_EQ(Draw(*filled, L"", LT::LRect(1, 2, 30, 40), &problem), (Lines{L"brush 0 00FF0000", L"frect 1 2 30 40"}));
  EXPECT_EQ(problem, L"");
}

TEST_F(BarCode, RefusedTextShowsZintsMessage) {
  auto control = Make(Props({{L"symbology", Int(19)}}));
  std::wstring problem;
  const Lines records = Draw(*control, L"ABC", LT::LRect(10, 20, 300, 80), &problem);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(problem.rfind(L"Error ", 0), 0u) << problem;
  EXPECT_EQ(LabelTexts(records), Lines{problem});
  EXPECT_TRUE(Bars(records).empty());
}

TEST_F(BarCode, TooWideForTheControlIsClippedAndReported) {
  auto control = Make(Props({{L"symbology", Int(1)}}));
  std::wstring problem;
  // Code 128 spends 11 modules on a character, so these 35 need about 385 units where 100 are
  // available.
  const Lines records = Draw(*control, L"A TEXT FAR TOO LONG FOR ITS CONTROL", LT::LRect(10, 20, 100, 80), &problem);
  EXPECT_EQ(problem, L"Unable to fit the barcode.");
  EXPECT_EQ(records.front(), L"clip 10 20 100 80");
  EXPECT_EQ(records.back(), L"unclip");
}

TEST_F(BarCode, Gs1TextIsOneElementUnlessBracketed) {
  auto control = Make(Props({{L"symbology", Int(20)}}));
  std::wstring problem;
  // The same control draws both texts, so the second result must not depend on the first.
  Draw(*control, L"[01]09501101530003", LT::LRect(0, 0, 400, 80), &problem);
  EXPECT_EQ(problem, L"");
  // Sixteen digits become one AI of sixteen digits, which zint refuses.
  Draw(*control, L"0109501101530003", LT::LRect(0, 0, 400, 80), &problem);
  EXPECT_NE(problem.find(L"AI"), std::wstring::npos) << problem;
}

TEST_F(BarCode, SmallControlStillGetsBars) {
  auto control = Make(Props({{L"symbology", Int(1)}}));
  std::wstring problem;
  const std::vector<Frect> bars = Bars(Draw(*control, L"12", LT::LRect(0, 0, 100, 10), &problem));
  EXPECT_EQ(problem, L"");
  ASSERT_FALSE(bars.empty());
  // The text band of 14 units is taller than the whole control of 10, so the height left for bars
  // would be negative; it is held at 1.
  EXPECT_EQ(bars.front().h, 1);
}

TEST_F(BarCode, WithoutFieldLogsOnceAndIsEmpty) {
  // Built without Make, which would add the field. The message is logged by the constructor, and
  // the later calls must not repeat it.
  ZControl_BarCode control(&report, Props({{L"name", Text(L"code1")}}));
  ASSERT_EQ(report.log.size(), 1u);
  EXPECT_EQ(report.log[0].text, L"None source field for barcode 'code1'");
  InstancePtr p = MakeInstance(control);
  EXPECT_TRUE(control.IsEmpty(p.get()));
  EXPECT_TRUE(DrawnRecords(control, p.get(), LT::LRect(0, 0, 100, 50)).empty());
  EXPECT_EQ(report.log.size(), 1u);
}

TEST_F(BarCode, ColumnValueWithTabEncodesABlank) {
  fbl::smart_ptr<MemoryCursor> cursor(new MemoryCursor);
  cursor->Column(L"code", fbl::kTypeString);
  cursor->Row({TextValue(L"A\tB")});
  report.cursor = cursor;
  // Makes the row current, so that Place can read the column named by the field property.
  cursor->put_Position(1);
  auto control = Make(Props({{L"symbology", Int(1)}}));
  InstancePtr p = MakeInstance(*control);
  // Unlike the Draw helper, this takes the text from the record, the path on which the tab turns
  // into a blank.
  control->Place(p.get());
  EXPECT_FALSE(control->IsEmpty(p.get()));
  EXPECT_EQ(LabelTexts(DrawnRecords(*control, p.get(), LT::LRect(0, 0, 300, 80))), Lines{L"A B"});
}

// Every symbology on every context: bars, and no problem.
TEST_F(BarCode, EverySymbologyOnEveryContext) {
  // One context of each kind takes all 48 symbols, so state left behind by one drawing would meet
  // the next.
  LT::LPDF_DC pdf(1000, 400);
  LT::LPostscriptDC ps(1000, 400);
  LT::LSVG_DC svg(1000, 400);
  LT::LHTML_DC html;
  LT::LCairoDC image(1000, 400);
  for (int value = 0; value < 48; ++value) {
    auto control = Make(Props({{L"symbology", Int(value)}}));
    InstancePtr p = MakeInstance(*control);
    p->displayText = MakeRecordText(kTexts[value]);
    const LT::LRect rect(50, 50, 900, 300);
    std::wstring problem;
    // The recorded drawing comes first, because the real contexts below only report problems and
    // cannot show whether bars were drawn.
    EXPECT_GE(Bars(DrawnRecords(*control, p.get(), rect, &problem)).size(), 2u) << value;
    EXPECT_EQ(problem, L"") << value;
    for (LT::I_LDC* dc : std::initializer_list<LT::I_LDC*>{&pdf, &ps, &svg, &html, &image}) {
      EXPECT_EQ(control->Draw(*dc, rect, p.get()), L"") << value;
    }
  }
  // These three are finished before their output is read. The sizes only prove that something
  // substantial was written.
  pdf.Finish();
  ps.Finish();
  svg.Finish();
  EXPECT_GT(pdf.Output().size(), 1000u);
  EXPECT_GT(ps.Output().size(), 1000u);
  EXPECT_GT(svg.Output().size(), 1000u);
  EXPECT_GT(html.Output().size(), 1000u);
}

}  // namespace
