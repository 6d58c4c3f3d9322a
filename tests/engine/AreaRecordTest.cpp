/*
 * Builds small reports in memory, with one band strip and a few controls, and checks the area
 * record the engine derives from them: extents, margins, part order and the anchors a part is
 * measured from. Body writes the definition, has a report made from it and returns the band's
 * record, which the tests compare with positions worked out by hand. The record belongs to the
 * report held in the fixture, so a band reference is good only until Body runs again.
 */
#include <gtest/gtest.h>

#include "controls/Control.h"
#include "engine/AreaRecord.h"
#include "engine/ReportData.h"
#include "support/DefinitionBuilder.h"
#include "support/MemoryCursor.h"
#include "support/Reports.h"

namespace {

using namespace zrtest;

// A report whose body band holds the given controls ("type", name, "x;y", "w;h", extras).
struct Spec {
  const wchar_t* type;
  const wchar_t* name;
  const wchar_t* position;
  const wchar_t* size;
  Entries extra = {};
};

class AreaRecord : public testing::Test {
 protected:
  // The strip covers rows 100 to 115 and its content starts at 116. Positions in the specs are
  // absolute report units, not offsets within the band.
  ZAreaRecord& Body(const std::vector<Spec>& controls, Entries band = {}, const wchar_t* bandType = L"reportbody") {
    DefinitionBuilder definition;
    // Four units to the millimetre on both axes; the margin cases depend on it.
    definition.Value(L"/PMX", L"4").Value(L"/PMY", L"4");
    definition.Control(L"C00", L"report", {{L"name", L"R"}, {L"size", L"840;400"}});
    Entries strip = {{L"name", L"B"}, {L"position", L"0;100"}, {L"size", L"840;16"}};
    strip.insert(strip.end(), band.begin(), band.end());
    definition.Control(L"C01", bandType, strip);
    int node = 2;
    for (const Spec& spec : controls) {
      Entries properties = {{L"name", spec.name}, {L"position", spec.position}, {L"size", spec.size}};
      properties.insert(properties.end(), spec.extra.begin(), spec.extra.end());
      definition.Control(L"C" + std::to_wstring(10 + node++), spec.type, properties);
    }
    auto* cursor = new MemoryCursor;
    cursor->Column(L"item", fbl::kTypeString);
    report = MakeReport(fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(cursor), definition.Xml());
    ZReportData& data = *Engine(report).data;
    ZAreaRecord* found = nullptr;
    // The definition holds one band below the report, so the last area found is that band.
    for (const auto& area : data.areas) found = area.get();
    return *found;
  }

  static std::vector<std::wstring> Order(const ZAreaRecord& band) {
    std::vector<std::wstring> names;
    for (const ZAreaPart& part : band.parts) names.push_back(part.control->GetProperty(L"name").GetString());
    return names;
  }

  ReportPtr report;
};

TEST_F(AreaRecord, BandWithoutControls) {
  ZAreaRecord& band = Body({});
  EXPECT_EQ(band.contentLeft, 0);
  EXPECT_EQ(band.contentWidth, 0);
  EXPECT_EQ(band.GetContentHeight(), 0);
  EXPECT_TRUE(band.parts.empty());
}

TEST_F(AreaRecord, Settings) {
  struct Case {
    Entries band;
    bool keepBodyTogether;
    int32_t marginTop;
  };
  // Margins are millimetres, with a point or a comma: 2.5 * 4 gives 10 units and 3,5 gives 14.
  // on_each_page wins over a keep_body_together of 0.
  const Case cases[] = {
      {{}, true, 0},
      {{{L"keep_body_together", L"0"}, {L"margin_top", L"2.5"}}, false, 10},
      {{{L"keep_body_together", L"0"}, {L"on_each_page", L"1"}, {L"margin_top", L"3,5"}}, true, 14},
  };
  for (const Case& c : cases) {
    ZAreaRecord& band = Body({}, c.band, L"groupheader");
    EXPECT_EQ(band.keepBodyTogether, c.keepBodyTogether);
    EXPECT_EQ(band.marginTop, c.marginTop);
    EXPECT_EQ(band.marginBottom, 0);
  }
}

// Top, then left; equal places keep their design order; bottom-aligned controls come last.
TEST_F(AreaRecord, LayoutOrderAndExtents) {
  ZAreaRecord& band = Body({
      {L"label", L"Low", L"40;160", L"100;20"},
      {L"label", L"Bottom", L"40;120", L"100;20", {{L"position_type", L"2"}}},
      {L"label", L"Right", L"300;130", L"100;20"},
      {L"label", L"First", L"40;130", L"100;20"},
      {L"label", L"Twin", L"40;130", L"100;20"},
  });
  // Bottom is designed highest, at 120, and still ends last. First and Twin share 40;130 and stay
  // in the order they were given.
  EXPECT_EQ(Order(band), (std::vector<std::wstring>{L"First", L"Twin", L"Right", L"Low", L"Bottom"}));
  EXPECT_EQ(band.contentLeft, 40);
  // The rightmost edge is Right's, 300 + 100, and the leftmost is 40: 400 - 40 leaves 360.
  EXPECT_EQ(band.contentWidth, 360);
  EXPECT_EQ(band.GetContentHeight(), 64);  // from the row under the strip (116) to 179
  // No part is measured from a bottom-aligned control, and it is measured from nothing.
  EXPECT_TRUE(band.parts.back().anchors.empty());
  // Low stands below First, Twin and Right: it moves with their ends, 10 below them.
  const ZAreaPart& low = band.parts[3];
  // One base anchor plus one for each of the three labels above. The assertion ends the test
  // before the indexes below could run past the end.
  ASSERT_EQ(low.anchors.size(), 4u);
  EXPECT_TRUE(low.anchors[0].base);
  EXPECT_EQ(low.anchors[0].offset, 44);  // 160 - 16 - 100
  EXPECT_EQ(low.anchors[1].below, 1);
  EXPECT_EQ(low.anchors[1].offset, 11);  // 160 - 149
}

// After a break the parts are measured from the break; a stretched line moves nothing.
TEST_F(AreaRecord, BreaksAndStretchedShapes) {
  ZAreaRecord& band = Body({
      {L"break", L"Break", L"0;120", L"840;2"},
      {L"line", L"Rule", L"40;125", L"700;2", {{L"size_type", L"1"}}},
      {L"label", L"After", L"40;140", L"100;20"},
  });
  ASSERT_EQ(band.parts.size(), 3u);
  EXPECT_EQ(band.parts[0].kind, ZAreaPart::kPageBreak);
  EXPECT_TRUE(band.parts[0].anchors.empty());
  const ZAreaPart& after = band.parts[2];
  ASSERT_EQ(after.anchors.size(), 1u);  // the break; the line is never an anchor
  // The break takes over as base: it ends at 122, and After starts 18 units below that.
  EXPECT_EQ(after.anchors[0].control, band.parts[0].control);
  EXPECT_TRUE(after.anchors[0].base);
  EXPECT_EQ(after.anchors[0].offset, 18);  // 140 - 2 - 120
}

TEST_F(AreaRecord, BreakInAPageHeaderIsIgnored) {
  ZAreaRecord& band = Body({{L"break", L"Break", L"0;120", L"840;2"}}, {}, L"pageheader");
  EXPECT_TRUE(band.parts.empty());
  EXPECT_NE(report->TakeLogs().wstr().find(L"PageBreak was ignored into page header"), std::wstring::npos);
}

}  // namespace
