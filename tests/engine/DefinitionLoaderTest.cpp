/*
 * Loads whole report definitions, from fixture files and from texts built in place, and checks the
 * engine state that results: bands and their controls, groups and sorting, the final query, page
 * settings, events, nested page reports and the log. A definition and a sales cursor or data
 * source go in; the tests then read the engine's data, query and settings directly. Faulty input
 * is expected to load with a default and a message, so many tests compare both. Taking the log
 * empties it, which makes the moment of the call matter.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "LT/text/Utf8.h"
#include "controls/ControlKinds.h"
#include "engine/ReportData.h"
#include "support/DefinitionBuilder.h"
#include "support/ExternalTools.h"
#include "support/ItemProject.h"
#include "support/Reports.h"
#include "support/SalesDatabase.h"

namespace {

using namespace fbl::zsql;
using fbl::smart_ptr;
using zrtest::DefinitionBuilder;
using zrtest::Engine;
using zrtest::ReportPtr;
using zrtest::TreeXml;

// The fixture folder comes in as a macro that the build has to define as a string.
std::filesystem::path Fixture(const char* name) { return std::filesystem::path(ZR_TEST_FIXTURES) / "engine" / name; }

// Gives the first control of that name, or null. The callers use the result at once, so the name
// must exist; the report band is kept apart from this list and cannot be found here.
ZControl* Named(const ZReportData& data, const std::wstring& name) {
  for (const auto& control : data.controls) {
    if (control->GetProperty(L"name").GetString() == name) return control.get();
  }
  return nullptr;
}

// Keeps the order of the list, so comparing names also checks the order of the controls in a band.
std::vector<std::wstring> Names(const std::vector<ZControl*>& controls) {
  std::vector<std::wstring> names;
  for (const ZControl* c : controls) names.push_back(c->GetProperty(L"name").GetString());
  return names;
}

class DefinitionLoader : public ::testing::Test {
 protected:
  smart_ptr<I_DataSourceCursor> Sales() {
    // The column order counts: region is column 0, which the group test relies on. There is no
    // ORDER BY, so sorting seen in a test comes from the definition.
    return zrtest::Select(*source, L"SELECT region, item, amount, paid FROM sales");
  }
  // A report over the sales cursor whose band has these properties.
  ReportPtr WithBand(const zrtest::Entries& band) {
    return zrtest::MakeReport(Sales(), DefinitionBuilder().Control(L"C00", L"report", band).Xml());
  }

  zrtest::SalesDatabase db;
  // Needs db to be built first and to outlive it; the order of these two members provides for
  // both.
  smart_ptr<I_DataSource> source = db.OpenSQLite();
};

TEST_F(DefinitionLoader, SalesByRegionFixture) {
  ReportPtr report(CreateZReport(nullptr, Sales(), fbl::CreateDiskLocation(Fixture("sales_by_region.xml").string().c_str())));
  ZReport& engine = Engine(report);
  const ZReportData& data = *engine.data;

  // Bands by kind, each with the controls below its strip.
  ASSERT_TRUE(data.reportBand);
  EXPECT_EQ(data.reportBand->GetProperty(L"name").GetString(), L"Sales");
  ASSERT_TRUE(data.pageHeader && data.reportBody && data.pageFooter);
  ASSERT_EQ(data.groupHeaders.size(), 1u);
  ASSERT_EQ(data.groupFooters.size(), 1u);
  // Page header, body, page footer, one group header and one group footer make five; the report
  // band is not counted as an area.
  EXPECT_EQ(data.areas.size(), 5u);
  EXPECT_EQ(data.reportHeader, nullptr);
  EXPECT_EQ(Names(data.pageHeader->controls), (std::vector<std::wstring>{L"Title"}));
  EXPECT_EQ(Names(data.groupHeaders[0]->controls), (std::vector<std::wstring>{L"Region"}));
  EXPECT_EQ(Names(data.reportBody->controls), (std::vector<std::wstring>{L"Item", L"Amount", L"Double", L"Twice", L"Paid"}));
  EXPECT_EQ(Names(data.groupFooters[0]->controls), (std::vector<std::wstring>{L"Break"}));
  EXPECT_EQ(Names(data.pageFooter->controls), (std::vector<std::wstring>{L"PageNo", L"Total"}));
  EXPECT_EQ(Named(data, L"Stray")->get_Area(), nullptr) << "above the first band";
  EXPECT_EQ(Named(data, L"Item")->get_Area(), data.reportBody);
  EXPECT_EQ(Named(data, L"Title")->get_Type(), kKindLabel) << "\"Label\" read as \"label\"";
  // The gap between a strip and the next one: 80 - 10 - 16; after the 24 high group footer
  // strip, 1100 - 240 - 24; after the last, the report's end.
  EXPECT_EQ(data.pageHeader->designedGap, 54);
  EXPECT_EQ(data.groupFooters[0]->designedGap, 836);
  EXPECT_EQ(data.pageFooter->designedGap, 84);
  EXPECT_EQ(Named(data, L"PageNo")->GetIntProperty(L"evaluation_time", -1), 2) << "page footer: at page end";
  EXPECT_EQ(Named(data, L"Total")->GetIntProperty(L"evaluation_time", -1), 3);

  // Groups, sorting and the query they make.
  const ZQueryState& query = engine.query;
  // Group fields come before sort fields. Otherwise the rows of one region would not arrive
  // together and the group would break more than once.
  EXPECT_EQ(query.orderBy, L"\"region\",\"item\" DESC");
  ASSERT_EQ(query.groupFields.size(), 1u);
  EXPECT_EQ(query.groupFields[0].name, L"region");
  EXPECT_TRUE(query.groupFields[0].ascending);
  ASSERT_EQ(query.sortFields.size(), 1u);
  EXPECT_FALSE(query.sortFields[0].ascending);
  ASSERT_EQ(query.groups.size(), 1u);
  // The group is tied to the cursor by index: region is the first column selected.
  EXPECT_EQ(query.groups[0].column, 0);
  EXPECT_EQ(query.groups[0].header, data.groupHeaders[0]);
  EXPECT_EQ(query.groups[0].footer, data.groupFooters[0]);
  EXPECT_EQ(data.groupHeaders[0]->groupIndex, 0);
  // The body carries the index of the group around it, while -1 marks a band outside the groups.
  EXPECT_EQ(data.reportBody->groupIndex, 0);
  EXPECT_EQ(data.pageHeader->groupIndex, -1);

  // Computed columns: conditions and expressions, each distinct text once.
  EXPECT_EQ(query.computedColumns, (ZComputedColumns{
                                       {L"InternalReportField0", L"CASE WHEN (paid = 1) THEN 1 ELSE 0 END"},
                                       {L"InternalReportField1", L"CASE WHEN (amount > 50) THEN 1 ELSE 0 END"},
                                       {L"InternalReportField2", L"amount * 2"},
                                   }));
  ASSERT_TRUE(query.cursor);
  // The original query becomes a subquery, with the computed columns beside its star and the
  // sorting outside. That way both can name its columns without the original text being changed.
  EXPECT_EQ(query.cursor->get_Query(),
            L"SELECT * ,CASE WHEN (paid = 1) THEN 1 ELSE 0 END AS InternalReportField0,"
            L"CASE WHEN (amount > 50) THEN 1 ELSE 0 END AS InternalReportField1,"
            L"amount * 2 AS InternalReportField2 FROM ( SELECT region, item, amount, paid FROM sales) as foo "
            L"ORDER BY \"region\",\"item\" DESC");
  // Within a region the items run backwards, as DESC asks: Pears before Apples, Limes before
  // Dates.
  EXPECT_EQ(zrtest::Column(*query.cursor, L"item"),
            (std::vector<std::wstring>{L"Pears", L"Apples", L"Figs", L"Plums", L"Limes", L"Dates"}));
  // The same row order with doubled amounts: Pears 80 gives 160, Apples 120 gives 240. A mismatch
  // between the two lists would mean that values had moved to other rows.
  EXPECT_EQ(zrtest::Column(*query.cursor, L"InternalReportField2"),
            (std::vector<std::wstring>{L"160", L"240", L"90", L"120", L"60", L"190"}));
  ZControl* item = Named(data, L"Item");
  // The assertion comes first because the next lines index both rules.
  ASSERT_EQ(item->get_Rules().size(), 2u) << "blocks 1 and 2 enabled; 0 and 5 are not read";
  EXPECT_EQ(item->get_Rules()[0].columnName, L"InternalReportField0");
  EXPECT_TRUE(item->get_Rules()[0].bold);
  EXPECT_EQ(item->get_Rules()[1].kind, 4);
  EXPECT_DOUBLE_EQ(item->get_Rules()[1].number, 1.5);

  // Settings, parameters and events.
  EXPECT_EQ(engine.pageSetup.leftMargin, 40);
  EXPECT_EQ(engine.settings.maxPages, 32768);
  EXPECT_EQ(engine.query.parameters.size(), 2u) << "a text without default is not declared";
  EXPECT_EQ(engine.query.parameters.at(L"year").kind, 4u);
  EXPECT_EQ(engine.query.parameters.at(L"region").value, L"West");
  // The two events differ in kind, 5 and 4; EventScriptKinds below shows which forms of text lead
  // to them.
  EXPECT_EQ(engine.settings.events[kEventPreBuild].kind, 5u);
  EXPECT_EQ(engine.settings.events[kEventPostBuild].kind, 4u);
  EXPECT_EQ(engine.settings.events[kEventPostBuild].text.wstr(), L"x = 1");
  EXPECT_TRUE(engine.watermark.enabled);
  EXPECT_EQ(engine.watermark.text, L"DRAFT");
  EXPECT_EQ(engine.watermark.opacity, 35);
  EXPECT_FALSE(engine.settings.pageFooterOnTitlePage);
  EXPECT_TRUE(engine.settings.pageHeaderOnTitlePage);
  EXPECT_EQ(engine.subReportDefinitions.size(), 2u);
  EXPECT_EQ(engine.subReportDefinitions.at(L"sales_by_region").substr(0, 5), L"<?xml") << "its own text stays";

  // The page report: over the report's cursor, named after it, its messages moved here.
  ASSERT_EQ(data.pageReports.size(), 1u);
  // A page report is a complete engine of its own with a cursor, but it points back to the main
  // report as its owner.
  ZReport& page = *data.pageReports[0];
  EXPECT_EQ(page.get_MultiPageOwner(), &engine);
  EXPECT_TRUE(page.query.cursor);
  EXPECT_EQ(page.get_Name(), L"Sales: Summary");
  EXPECT_TRUE(page.data->reportHeader);
  // Although the page report was loaded too, the data source must still name the main report as
  // its parent.
  EXPECT_EQ(source->GetParentReport(), static_cast<I_ReportLink*>(&engine));
  // A heading names the report that is speaking and is written again when the speaker changes.
  // Sales therefore appears twice, with the page report's message between its own two.
  EXPECT_EQ(report->TakeLogs().wstr(),
            L"====== Sales ======\n!Page 1: Unknown control type: button\n"
            L"====== PageBand ======\n!Page 1: Unknown control type: button\n"
            L"====== Sales ======\n!Page 1: label 'Stray' lies above the first band and is not drawn\n");
}

TEST_F(DefinitionLoader, LabelReportFromAQueryItem) {
  fbl::smart_ptr<zrtest::ItemProject> project(new zrtest::ItemProject);
  // The query sits in a project item, and its parameter carries the default East. No value is
  // supplied, so the rows read further down must be those of East.
  project->SetItem(L"42", L"<properties><query value=\"SELECT item FROM sales WHERE region = $P(r = East)\"/></properties>");
  ReportPtr report(CreateZReport(project.get(), source, LT::FromUtf8(zrtest::ReadFile(Fixture("labels.xml")))));
  ZReport& engine = Engine(report);
  EXPECT_TRUE(engine.settings.labelReport) << "\"report\", then \"reportlabel\"";
  EXPECT_EQ(engine.get_Name(), L"Labels");
  // get_PaperSize hands back its results through these two references, in millimetres.
  int64_t width = 0, height = 0;
  report->get_PaperSize(width, height);
  EXPECT_EQ(width, 210);
  EXPECT_EQ(height, 148);
  EXPECT_TRUE(report->get_PaperOrientationLandscape());

  const ZReportData& data = *engine.data;
  ASSERT_EQ(data.pageReports.size(), 2u);
  const std::wstring names[] = {L"Labels: Back side", L"Labels: 7"};
  for (size_t i = 0; i < 2; ++i) {
    ZReport& page = *data.pageReports[i];
    EXPECT_EQ(page.get_Name(), names[i]);
    EXPECT_EQ(page.query.dataSource, source);
    // The label pages share the data source and the query text with their owner, while the name
    // differs from page to page.
    EXPECT_EQ(page.query.mainQuery, engine.query.mainQuery) << "a label page runs its owner's query";
    EXPECT_EQ(page.settings.maxRecords, 12);
    EXPECT_EQ(page.pageSetup.leftMargin, 20);
    EXPECT_EQ(page.pageSetup.paperHeight, engine.pageSetup.paperHeight);
    EXPECT_TRUE(page.get_PaperOrientationLandscape());
  }
  smart_ptr<I_DataSourceCursor> cursor = engine.get_Cursor();
  // Apples and Pears are the East rows, so the default was put into the query. Nothing sorts this
  // report, and the order is the one the table yields.
  EXPECT_EQ(zrtest::Column(*cursor, L"item"), (std::vector<std::wstring>{L"Apples", L"Pears"}));
  EXPECT_EQ(source->GetParentReport(), static_cast<I_ReportLink*>(&engine));
  // The data source belongs to the fixture and outlives the report. The link back must be cleared
  // when the report goes, or the source would keep a pointer to a destroyed object.
  report = nullptr;
  EXPECT_EQ(source->GetParentReport(), nullptr);
}

TEST_F(DefinitionLoader, ReportSettingsTable) {
  // The expected paper is in millimetres, but margins and column spacing are in units, at the
  // default of 4 to the millimetre: a margin of 10 gives 40 and a spacing of 2 gives 8. Paper
  // names are case sensitive, so "letter" falls back to A4. Column counts below 1 become 1, and
  // max_pages of 50000 is cut to 32768.
  struct Case {
    zrtest::Entries band;
    int64_t paperWidth, paperHeight;  // millimetres
    int32_t columns, maxPages, timeout, leftMargin, topMargin, spacing;
  } cases[] = {
      {{}, 210, 297, 1, 10000, 10000, 0, 0, 20},
      {{{L"paper", L"letter"}}, 210, 297, 1, 10000, 10000, 0, 0, 20},
      {{{L"paper", L"Letter"}}, 216, 279, 1, 10000, 10000, 0, 0, 20},
      {{{L"paper", L"A3"}}, 420, 297, 1, 10000, 10000, 0, 0, 20},
      {{{L"paper", L"A5"}, {L"^paper_height", L"210"}}, 210, 210, 1, 10000, 10000, 0, 0, 20},
      {{{L"^paper_width", L"100"}, {L"^paper_height", L""}}, 100, 297, 1, 10000, 10000, 0, 0, 20},  // no height: A4's
      {{{L"columns", L"0"}, {L"max_pages", L"50000"}, {L"timeout", L"5"}}, 210, 297, 1, 32768, 5, 0, 0, 20},
      {{{L"columns", L"-3"}, {L"max_pages", L"12"}, {L"column_spacing", L"2"}}, 210, 297, 1, 12, 10000, 0, 0, 8},
      {{{L"columns", L"3"}, {L"margin_left", L"10"}, {L"margin_top", L"10"}}, 210, 297, 3, 10000, 10000, 40, 40, 20},
  };
  for (const Case& c : cases) {
    // The engine reference below points into this report, which must therefore stay in scope for
    // the checks.
    ReportPtr report = WithBand(c.band);
    ZReport& engine = Engine(report);
    int64_t width = 0, height = 0;
    report->get_PaperSize(width, height);
    // The band's properties as text, so that a failure tells which row of the table it belongs to.
    const std::wstring what = TreeXml(c.band);
    EXPECT_EQ(width, c.paperWidth) << what.c_str();
    EXPECT_EQ(height, c.paperHeight);
    EXPECT_EQ(engine.settings.columnCount, c.columns);
    EXPECT_EQ(engine.settings.maxPages, c.maxPages);
    EXPECT_EQ(engine.settings.timeout, c.timeout);
    EXPECT_EQ(engine.pageSetup.leftMargin, c.leftMargin);
    EXPECT_EQ(engine.pageSetup.topMargin, c.topMargin);
    EXPECT_EQ(engine.settings.columnSpacing, c.spacing);
  }
  // Units per millimetre: 4 when missing, and every margin follows the x scale.
  ReportPtr scaled = zrtest::MakeReport(
      Sales(), DefinitionBuilder().Value(L"/PMX", L"2,5").Value(L"/PMY", L"8")
                   .Control(L"C00", L"report", {{L"margin_top", L"10"}, {L"size", L"400;100"}}).Xml());
  // The scale "2,5" is read as 2.5, so 10 mm give 25 units. Divided by the y scale of 8 this is
  // 3.125, which comes back as 3 below.
  EXPECT_EQ(Engine(scaled).pageSetup.topMargin, 25);
  EXPECT_EQ(Engine(scaled).settings.reportWidth, 400);
  EXPECT_EQ(scaled->get_TopMargin(), 3) << "read back by the y scale";
  // A scale that is no length to the millimetre gives the default, with a warning.
  ReportPtr flat = zrtest::MakeReport(Sales(), DefinitionBuilder().Value(L"/PMX", L"0").Value(L"/PMY", L"-2")
                                                   .Control(L"C00", L"report", {{L"margin_top", L"10"}}).Xml());
  // Zero and a negative scale are both refused, one on each axis, and a refused value does not
  // disturb the other axis.
  EXPECT_EQ(Engine(flat).pageSetup.scaleX, 4.0);
  EXPECT_EQ(Engine(flat).pageSetup.scaleY, 4.0);
  const std::wstring log = flat->TakeLogs().wstr();
  EXPECT_NE(log.find(L"\"/PMX\" of \"0\" is no scale: 4 units to the millimetre are used"), std::wstring::npos);
  EXPECT_NE(log.find(L"\"/PMY\" of \"-2\" is no scale"), std::wstring::npos);
  // The scale is replaced before the paper is measured, so one bad scale does not bring a second
  // message about the paper.
  EXPECT_EQ(log.find(L"Invalid paper size"), std::wstring::npos) << LT::ToUtf8String(log);
  // A definition without a version counts as version 0. The temporary report lives until the
  // comparison is over.
  EXPECT_EQ(Engine(WithBand({})).settings.formatVersion, 0);
}

// A paper side of 0 or less gives no page: the paper's own side is used, with a warning
// that names the property; the other side stays as set.
TEST_F(DefinitionLoader, PaperSideWithoutLengthFallsBackToThePaper) {
  // The second row mixes a bad height with a good width on Letter paper: the height falls back to
  // 279, while the 100 mm of width stay.
  struct Case {
    zrtest::Entries band;
    int64_t width, height;
    const wchar_t* log;
  } cases[] = {
      {{{L"^paper_width", L"0"}}, 210, 297, L"\"^paper_width\" of 0 mm gives no page: the paper's 210 mm are used"},
      {{{L"paper", L"Letter"}, {L"^paper_height", L"-40"}, {L"^paper_width", L"100"}}, 100, 279,
       L"\"^paper_height\" of -40 mm gives no page: the paper's 279 mm are used"},
  };
  for (const Case& c : cases) {
    ReportPtr report = WithBand(c.band);
    int64_t width = 0, height = 0;
    report->get_PaperSize(width, height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    // Searched for rather than compared, because the log also holds the heading of the report.
    EXPECT_NE(report->TakeLogs().wstr().find(c.log), std::wstring::npos);
  }
}

TEST_F(DefinitionLoader, GroupAndSortFieldEdges) {
  // The one band that takes part is a group header at the top of the page.
  const std::wstring header = L"0;10";
  // A name stops the list at the first empty field; a missing column is logged and skipped.
  ReportPtr report = zrtest::MakeReport(
      Sales(), DefinitionBuilder()
                   .Control(L"C00", L"report", {{L"^groups", TreeXml({{L"/field0", L"regionx"}, {L"/field1", L"region"},
                                                                      {L"/field3", L"item"}})},
                                                {L"^sort", TreeXml({{L"/field1", L"amount"}})}})
                   .Control(L"C01", L"groupheader", {{L"position", header}, {L"size", L"840;10"}})
                   .Xml());
  const ZQueryState& query = Engine(report).query;
  // The missing column still appears in the sort order, which is built from the names alone.
  // field2 is absent, so the list ends there and item in field3 is never reached. The sort list
  // has no field0 and adds nothing.
  EXPECT_EQ(query.orderBy, L"\"regionx\",\"region\"") << "sort fields start at field0";
  // Groups are checked against the cursor, so regionx drops out and region moves up to the first
  // level.
  ASSERT_EQ(query.groups.size(), 1u);
  EXPECT_EQ(query.groups[0].field, L"region");
  EXPECT_EQ(query.groups[0].header, Engine(report).data->groupHeaders[0]) << "no ^index: level 1";
  EXPECT_EQ(report->TakeLogs().wstr(), L"======  ======\n!Page 1: Field \"regionx not found\n");
}

TEST_F(DefinitionLoader, SecondBandOfAKindStopsTheWalk) {
  ReportPtr report = zrtest::MakeReport(
      Sales(), DefinitionBuilder()
                   .Control(L"C00", L"report", {{L"name", L"R"}, {L"size", L"840;300"}})
                   .Control(L"C01", L"pagefooter", {{L"position", L"0;10"}, {L"size", L"840;10"}})
                   .Control(L"C02", L"label", {{L"name", L"a"}, {L"position", L"0;20"}, {L"evaluation_time", L"1"}})
                   .Control(L"C03", L"pagefooter", {{L"position", L"0;100"}, {L"size", L"840;10"}})
                   .Control(L"C04", L"label", {{L"name", L"b"}, {L"position", L"0;120"}})
                   .Xml());
  // The walk meets the first footer, label a, the second footer and label b, in that order from
  // top to bottom. The second footer ends it, so b is never given to a band.
  const ZReportData& data = *Engine(report).data;
  EXPECT_EQ(data.areas.size(), 1u);
  EXPECT_EQ(Names(data.pageFooter->controls), (std::vector<std::wstring>{L"a"}));
  // The label asked for 1; lying in a page footer, it is set to 2.
  EXPECT_EQ(Named(data, L"a")->GetIntProperty(L"evaluation_time", -1), 2);
  EXPECT_EQ(Named(data, L"b")->get_Area(), nullptr);
  // A finished walk would have given 100 - 10 - 10 = 80, the space between the two strips.
  EXPECT_EQ(data.pageFooter->designedGap, 0) << "no gap after the walk stopped";
  EXPECT_EQ(report->TakeLogs().wstr(), L"====== R ======\n!Page 1: Unsupported area type or mailformer report!\n");
}

TEST_F(DefinitionLoader, MalformedNestedTreesAreLogged) {
  // Two different faults: a tree that breaks off in its second field, and a complete tree whose
  // picture value is no picture. Neither stops the load.
  ReportPtr report = WithBand({{L"name", L"N"},
                               {L"^sort", L"<properties><field0 value=\"item\"/><field1 value="},
                               {L"watermark", L"<properties><Enabled value=\"1\"/><Type value=\"1\"/>"
                                              L"<Picture value=\"bm90IGEgcGljdHVyZQ==\"/></properties>"}});
  EXPECT_EQ(Engine(report).query.orderBy, L"\"item\"") << "what came before the fault";
  const std::wstring log = report->TakeLogs().wstr();
  EXPECT_NE(log.find(L"!Page 1: Property \"^sort\" holds a malformed tree: "), std::wstring::npos);
  // Only the start of the position is checked, since the column and the parser's wording may vary.
  EXPECT_NE(log.find(L"at line 1, column"), std::wstring::npos);
  EXPECT_NE(log.find(L"!Page 1: The watermark picture cannot be read\n"), std::wstring::npos);
}

TEST_F(DefinitionLoader, EventScriptKinds) {
  // Text that is not a tree is taken whole, as kind 5. A tree supplies the script and may name its
  // kind in lang; without lang it is 4. An empty property gives kind 0, the same as one that is
  // missing.
  ReportPtr report = WithBand({{L"pre_add_page", L"UPDATE t SET x = 1"},
                               {L"pre_print", L"<properties><script value=\"go()\"/></properties>"},
                               {L"post_print", L"<properties><lang value=\"5\"/><script value=\"SELECT 2\"/></properties>"},
                               {L"post_add_page", L""}});
  const auto& events = Engine(report).settings.events;
  EXPECT_EQ(events[kEventPreAddPage].kind, 5u);
  EXPECT_EQ(events[kEventPreAddPage].text.wstr(), L"UPDATE t SET x = 1");
  EXPECT_EQ(events[kEventPrePrint].kind, 4u);
  EXPECT_EQ(events[kEventPrePrint].text.wstr(), L"go()");
  EXPECT_EQ(events[kEventPostPrint].kind, 5u);
  EXPECT_EQ(events[kEventPostAddPage].kind, 0u);
  EXPECT_EQ(events[kEventPreBuild].kind, 0u);
}

// A nested report reads no watermark; its root's is the one drawn.
TEST_F(DefinitionLoader, OnlyTopReportsReadTheWatermark) {
  const std::wstring definition =
      DefinitionBuilder().Control(L"C00", L"report", {{L"watermark", TreeXml({{L"/Enabled", L"1"}})}}).Xml();
  ReportPtr top = zrtest::MakeReport(Sales(), definition);
  EXPECT_TRUE(Engine(top).watermark.enabled);
  // Built directly, with the top engine as its owner in the last argument; that argument is the
  // difference from the report above. It is declared after top, so it is destroyed before its
  // owner.
  ZReport nested(nullptr, Sales(), std::wstring(definition), &Engine(top));
  EXPECT_FALSE(nested.watermark.enabled);
}

TEST_F(DefinitionLoader, LocalEvaluationOfComputedColumns) {
  // With this setting the expression is worked out beside the database: its column can be read
  // from the cursor but does not appear in the query.
  const std::wstring definition = DefinitionBuilder()
                                      .Control(L"C00", L"report", {{L"expression_engine", L"1"}})
                                      .Control(L"C01", L"expression", {{L"label", L"=amount + 1"}})
                                      .Xml();
  smart_ptr<zrtest::ItemProject> project(new zrtest::ItemProject);  // the evaluator holds a reference
  ReportPtr report(CreateZReport(project.get(), Sales(), std::wstring(definition)));
  const smart_ptr<I_DataSourceCursor>& cursor = Engine(report).query.cursor;
  EXPECT_EQ(cursor->get_Query(), L"SELECT * FROM ( SELECT region, item, amount, paid FROM sales) as foo");
  // Amount plus one, in table order: 120 gives 121, 80 gives 81. The missing sort fields leave the
  // rows as they were selected.
  EXPECT_EQ(zrtest::Column(*cursor, L"InternalReportField0"),
            (std::vector<std::wstring>{L"121", L"81", L"46", L"61", L"96", L"31"}));

  // Without a project the local engine cannot be prepared: the plain cursor stays.
  ReportPtr alone = zrtest::MakeReport(Sales(), definition);
  // An index of -1 means the cursor has no such column. The report is still usable, without the
  // computed value.
  EXPECT_EQ(Engine(alone).query.cursor->get_ColumnIndex(L"InternalReportField0"), -1);
  EXPECT_EQ(alone->TakeLogs().wstr(), L"======  ======\n!Page 1: Cannot prepare Zorvane Reports engine to evaluate expressions\n");
}

// SQLite has no FOR XML: the metadata keeps the query alone, and the failure is logged.
TEST_F(DefinitionLoader, DocumentMetadataFromTheQuery) {
  ReportPtr report = WithBand({{L"xmp_data", L"1"}, {L"xmp_cdata", L"true"}, {L"paper", L"A3"}});
  const auto& metadata = Engine(report).query.xmpMetadata;
  // The original query is stored, not the wrapped one that the report runs.
  EXPECT_EQ(metadata.at("query"), "SELECT region, item, amount, paid FROM sales");
  EXPECT_FALSE(metadata.contains("data"));
  const std::wstring log = report->TakeLogs().wstr();
  // Both the statement that was tried and the failure are logged, so the cause can be found from
  // the log alone.
  EXPECT_NE(log.find(L"!Page 1: SELECT region, item, amount, paid FROM sales FOR XML AUTO USE CDATA\n"),
            std::wstring::npos);
  EXPECT_NE(log.find(L"!Page 1: Cannot execute internal query to generate metadata!\n"), std::wstring::npos);
  EXPECT_EQ(report->get_DesignPaperFormat().wstr(), L"A3");
  // Without xmp_data no metadata is gathered, not even the query text.
  EXPECT_TRUE(Engine(WithBand({})).query.xmpMetadata.empty());
}

TEST_F(DefinitionLoader, CheckmarkPictures) {
  // A 1 x 1 PNG, and a text that is no picture.
  ReportPtr report = WithBand({{L"checkmark", L"iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="},
                               {L"checkmark_empty", L"bm90IGEgcGljdHVyZQ=="}});
  // Empties the log before the pictures are asked for. The message checked below must then come
  // from the request itself, which shows that the pictures are read when first needed and not at
  // load.
  report->TakeLogs();
  ASSERT_NE(Engine(report).get_CheckmarkPicture(), nullptr);
  EXPECT_EQ(Engine(report).get_CheckmarkPicture()->GetWidth(), 1);
  // A picture that cannot be read gives null, the same as one that was never set; the log is what
  // tells the two apart.
  EXPECT_EQ(Engine(report).get_CheckmarkEmptyPicture(), nullptr);
  EXPECT_EQ(report->TakeLogs().wstr(), L"======  ======\n!Page 1: The picture of \"checkmark_empty\" cannot be read\n");
  EXPECT_EQ(Engine(WithBand({})).get_CheckmarkPicture(), nullptr);
}

}  // namespace

// fontconfig gives any family a font, so a family that is not installed is found by cairo; the
// loader still names it, once, while installed families, their configured stand-ins (Arial,
// every control's default) and generic names pass without a word. fc-match is the oracle that
// the missing one is drawn in another face. A size below 1 draws nothing: named once per size.
TEST_F(DefinitionLoader, FontsNotInstalledOrTooSmallToSeeAreLoggedOnce) {
  const std::string missing = "Zorvane Nonexistent Grotesk";
  // Must come before the first use of fc-match, on which the rest of the test depends.
  ZR_REQUIRE_TOOLS("fc-match");
  const std::string matched = zrtest::CommandOutput("fc-match -f '%{family}' " + zrtest::ShellQuote(missing));
  // Guards the premise of the test: if the family were installed, no message would be due and the
  // comparison at the end would mean nothing.
  ASSERT_EQ(matched.find(missing), std::string::npos) << "the family must not be installed: " << matched;
  const std::wstring family = LT::FromUtf8(missing);
  // C01 to C04 must pass in silence, C01 with the default font. C05 and C06 share the missing
  // family in different sizes and styles and must lead to one message. C07 and C08 share size 0 in
  // different families and also lead to one, which names Arial because it came first.
  const std::wstring definition = DefinitionBuilder()
                                      .Control(L"C00", L"report", {{L"name", L"F"}})
                                      .Control(L"C01", L"label", {{L"label", L"a"}})
                                      .Control(L"C02", L"label", {{L"font", L"DejaVu Serif, 12, italic"}})
                                      .Control(L"C03", L"label", {{L"font", L"Courier New, 9"}})
                                      .Control(L"C04", L"label", {{L"font", L"monospace, 9"}})
                                      .Control(L"C05", L"label", {{L"font", family + L", 12"}})
                                      .Control(L"C06", L"label", {{L"font", family + L", 14, bold"}})
                                      .Control(L"C07", L"label", {{L"font", L"Arial, 0"}})
                                      .Control(L"C08", L"label", {{L"font", L"DejaVu Serif, 0"}})
                                      .Xml();
  ReportPtr report = zrtest::MakeReport(Sales(), definition);
  // Compared in full, so a repeated message or one about an installed family would fail the test.
  EXPECT_EQ(report->TakeLogs().wstr(), L"====== F ======\n!Page 1: Unable to find font: " + family +
                                           L"\n!Page 1: Font size 0 draws no text: Arial\n");
}
