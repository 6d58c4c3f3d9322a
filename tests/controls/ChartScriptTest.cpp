/*
 * Checks the gnuplot script text and data files that zsChartData builds from a control's
 * properties, mostly by comparing whole strings. A test packs item trees into the "data" property,
 * wraps it in a Chart with an optional query source and calls BuildScript. That call writes the
 * series' temporary files, so TakeTempFiles comes after it and hands them to the test, which then
 * deletes them. Pies put their values straight into the script text. The query source is passed as
 * a raw pointer, so the test's own smart pointer must outlive the chart's use of it.
 */
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "LT/text/Utf8.h"
#include "controls/ChartData.h"
#include "controls/ChartTestSupport.h"
#include "controls/ChartText.h"

namespace zrtest {
namespace {

// The opening of a script with default properties: 40 samples and the grid on. Scripts are
// compared character for character, so a changed default or line order fails the whole golden
// table.
const std::wstring kHeader =
    L"set samples 40,40\nset isosamples 40,40\nset grid\nset boxwidth 0.8 relative\n"
    L"set style fill transparent solid 0.50 border\nset border 3 front linetype -1 linewidth 1.000\n";
// Kept apart from kHeader because title and axis label lines come between the two, and because a
// legend setting replaces this line while the header stays.
const std::wstring kDefaultKey = L"set key on inside right top vertical nobox noreverse\n";

// Reads in binary so that line ends and a missing final newline are compared as written. A file
// that can't be opened gives an empty string, so the comparison fails instead of throwing.
std::string ReadFile(const std::wstring& name) {
  std::ifstream in(LT::ToUtf8String(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool FileExists(const std::wstring& name) { return std::filesystem::exists(LT::ToUtf8String(name)); }

// Member order matters: the control takes the report's address and data takes both, so they are
// built in this order and data is destroyed first. With withOwner false, zsChartData gets no
// report although the control still has one, so a test can check that nothing reaches the log.
struct Chart {
  explicit Chart(ZPropertyMap props, fbl::zsql::I_DataSource* source = nullptr, bool withOwner = true)
      : control(&report, std::move(props)), data(withOwner ? &report : nullptr, control, source) {}
  FakeControlReport report;
  TestControl control;
  zsChartData data;
};

TEST(ChartScript, GoldenScripts) {
  struct Case {
    const char* name;
    ZPropertyMap props;
    std::wstring script;
  };
  const std::wstring func2d = TreeXml({{L"/Type", L"func2d"}, {L"/Enabled", L"1"}, {L"/Func2D", L"sin(x)"},
                                       {L"/XRange2D", L"-5:5"}});
  // Has no /Type, because the first item's type decides for the whole chart. Line2DFunc 6 gives
  // "with impulses", while the first item, which lacks the value, gets "with lines".
  const std::wstring func2dSecond = TreeXml({{L"/Enabled", L"1"}, {L"/Func2D", L"x**2"}, {L"/Line2DFunc", L"6"}});
  const std::wstring func3d = TreeXml({{L"/Type", L"func3d"}, {L"/Enabled", L"1"}, {L"/Func3D", L"x*y"}});
  // Surface 0 leaves out "with pm3d", which func3d above gets without any setting.
  const std::wstring flat3d = TreeXml({{L"/Enabled", L"1"}, {L"/Func3D", L"x+y"}, {L"/Surface", L"0"}});
  const std::wstring raw = TreeXml({{L"/Type", L"script"}, {L"/Enabled", L"1"}, {L"/Script", L"plot x\nplot 2*x"}});
  // Without /Enabled the script text is left out, and no "plot" is written in its place, unlike
  // the chart with no data.
  const std::wstring rawOff = TreeXml({{L"/Type", L"script"}, {L"/Script", L"plot x"}});
  const std::wstring labels = TreeXml({{L"/Title/Label", L"Sales \"2020\" C:\\"},
                                       {L"/Title/Draw", L"1"},
                                       {L"/Title/Font", L"Arial#100#12#0"},
                                       {L"/Title/Color", L"#FF8000"},
                                       {L"/X/Label", L"not drawn"},
                                       {L"/Y/Label", L""},
                                       {L"/Y/Draw", L"1"},
                                       {L"/Z/Label", L"it's z"},
                                       {L"/Z/Draw", L"1"}});
  // Turns the legend defaults around: outside, left bottom, horizontal, box and reverse instead of
  // inside, right top, vertical, nobox and noreverse. The label appears as the key's title because
  // DrawLabel is set.
  const std::wstring legend = TreeXml({{L"/Inside", L"0"}, {L"/Align", L"33"}, {L"/Vertical", L"0"}, {L"/Box", L"1"},
                                       {L"/Reverse", L"1"}, {L"/DrawLabel", L"1"}, {L"/Label", L"Key"}});
  // An /Align value with no entry, such as 3, drops the position words and keeps the rest of the
  // key line, whereas a missing /Align gives "right top".
  const Case cases[] = {
      {"no data", Props({}), kHeader + kDefaultKey + L"\nplot "},
      {"func2d", Props({{L"data", Text(ChartItems({func2d, func2dSecond}).c_str())}}),
       kHeader + kDefaultKey + L"set xrange[-5:5]\nset yrange[* : *]\n\nplot sin(x) with lines,x**2 with impulses"},
      {"func3d", Props({{L"data", Text(ChartItems({func3d, flat3d}).c_str())}}),
       kHeader + kDefaultKey + L"set xrange[* : *]\nset yrange[* : *]\nset zrange[* : *]\n\nsplot x*y with pm3d,x+y"},
      {"script", Props({{L"data", Text(ChartItems({raw}).c_str())}, {L"gnuplot", Text(L"set view 60,30")}}),
       kHeader + kDefaultKey + L"set view 60,30\nplot x\nplot 2*x"},
      {"script not enabled", Props({{L"data", Text(ChartItems({rawOff}).c_str())}}), kHeader + kDefaultKey + L"\n"},
      {"labels", Props({{L"labels", Text(labels.c_str())}}),
       kHeader + L"set title \"Sales \\0422020\\042 C:\\134\" font \"Arial Bold,12\" tc rgb \"#FF8000\"\n"
                     L"set zlabel \"it\\047s z\"\n" +
           kDefaultKey + L"\nplot "},
      {"legend", Props({{L"legend", Text(legend.c_str())}}),
       kHeader + L"set key on outside left bottom horizontal box reverse title \"Key\"\n\nplot "},
      {"legend off", Props({{L"legend", Text(TreeXml({{L"/Show", L"0"}, {L"/Box", L"1"}}).c_str())}}),
       kHeader + L"set key off\n\nplot "},
      {"align outside the table", Props({{L"legend", Text(TreeXml({{L"/Align", L"3"}}).c_str())}}),
       kHeader + L"set key on inside vertical nobox noreverse\n\nplot "},
  };
  for (const Case& c : cases) {
    // This chart only lends its report. The control under test gets a copy of the case's
    // properties, so the table stays unchanged.
    Chart chart(Props({}));
    TestControl control(&chart.report, ZPropertyMap(c.props));
    zsChartData data(&chart.report, control, nullptr);
    EXPECT_EQ(data.BuildScript(), c.script) << c.name;
  }
}

TEST(ChartScript, SampleCountAndGrid) {
  // The count is held between 10 and 100, so 5 gives 10 and 500 gives 100. A property that is
  // present but empty ends at the lower limit, not at the default of 40. In the last case "set
  // boxwidth" directly after the samples shows that the grid line is gone.
  const std::pair<ZPropertyMap, const wchar_t*> cases[] = {
      {Props({}), L"set samples 40,40\nset isosamples 40,40\nset grid\n"},
      {Props({{L"sample_count", Int(5)}}), L"set samples 10,10\nset isosamples 10,10\nset grid\n"},
      {Props({{L"sample_count", Int(500)}}), L"set samples 100,100\nset isosamples 100,100\nset grid\n"},
      {Props({{L"sample_count", Text(L"")}}), L"set samples 10,10\nset isosamples 10,10\nset grid\n"},
      {Props({{L"sample_count", Text(L"64")}, {L"show_grid", Text(L"0")}}),
       L"set samples 64,64\nset isosamples 64,64\nset boxwidth"},
  };
  for (const auto& [props, start] : cases) {
    Chart chart{ZPropertyMap(props)};
    EXPECT_TRUE(chart.data.BuildScript().starts_with(start)) << start;
  }
}

// Items are read from /Data0 upwards until a number is missing. An item that exists but has no
// value is passed over without ending the list, so items 0 and 2 are drawn and item 4, behind the
// gap, isn't.
TEST(ChartDefinition, ItemsTypesAndGaps) {
  const std::wstring enabled = TreeXml({{L"/Enabled", L"1"}, {L"/Func2D", L"x"}});
  LT::LContainer tree;
  tree.SetValue(L"/Data0", TreeXml({{L"/Type", L"func2d"}, {L"/Enabled", L"1"}, {L"/Func2D", L"x"}}));
  tree.SetValue(L"/Data1/child", L"a node, not a value");  // exists, but empty: not enabled
  tree.SetValue(L"/Data2", enabled);
  tree.SetValue(L"/Data4", TreeXml({{L"/Enabled", L"1"}, {L"/Func2D", L"never"}}));  // after the gap at 3
  std::wstring xml;
  ASSERT_TRUE(tree.SaveXml(xml));
  Chart chart(Props({{L"data", Text(xml.c_str())}}));
  EXPECT_EQ(chart.data.GetChartType(), kChartFunc2D);
  EXPECT_TRUE(chart.data.GetDataItem(1).empty());
  // Item 2 has no type of its own but is still plotted as a function, since item 0 set the chart
  // type.
  EXPECT_TRUE(chart.data.BuildScript().ends_with(L"\nplot x with lines,x with lines"));

  // The type text must match exactly, including case. FUNC2D, an empty text and an unknown word
  // fall back to kChart2D.
  const std::pair<const wchar_t*, EChartType> types[] = {
      {L"2d", kChart2D}, {L"func2d", kChartFunc2D}, {L"FUNC2D", kChart2D}, {L"func3d", kChartFunc3D},
      {L"script", kChartScript}, {L"", kChart2D}, {L"pie", kChart2D}};
  for (const auto& [text, type] : types) {
    Chart typed(Props({{L"data", Text(ChartItems({TreeXml({{L"/Type", text}})}).c_str())}}));
    EXPECT_EQ(typed.data.GetChartType(), type) << text;
  }
}

// The two series share the same rows but write them differently: the first uses column 2 as tick
// labels and needs quoted text, the second plots points from bare columns. The item without a
// query gives neither a file nor a plot entry, so three items leave two files.
TEST(ChartData, SeriesFilesFromQueries) {
  auto source = Rows({{L"10", L"x", L"y"}, {L"20", L"a \"quoted\"\tvalue", L"two\nlines"}, {L"", L"", L"#"}});
  const std::wstring series = TreeXml({{L"/Enabled", L"1"}, {L"/Query", L"SELECT $F(name)"}, {L"/Title", L"T"}});
  const std::wstring xy = TreeXml({{L"/Enabled", L"1"}, {L"/Query", L"SELECT 2"}, {L"/Line2D", L"8"}});
  const std::wstring noQuery = TreeXml({{L"/Enabled", L"1"}});
  Chart chart(Props({{L"data", Text(ChartItems({series, noQuery, xy}).c_str())}}), source.get());
  const std::wstring script = chart.data.BuildScript();
  std::vector<std::wstring> files = chart.data.TakeTempFiles();
  // Stops the test here if the count is wrong, because the lines below index into files.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(script.ends_with(L"\nplot \"" + files[0] + L"\"  using 1:xticlabels(2)  with lines title \"T\" ,\"" +
                               files[1] + L"\"  with points pt 7 title \"\" "))
      << LT::ToUtf8String(script);
  // Quoted text keeps its blanks: inner double quotes become single quotes, and tabs and line
  // breaks become blanks, so a record stays on one line. An empty first column becomes NaN, while
  // empty text stays "".
  EXPECT_EQ(ReadFile(files[0]),
            "10 \"x\" \"y\"\n20 \"a 'quoted' value\" \"two lines\"\nNaN \"\" \"#\"\n");
  // Unquoted text can't hold blanks or quotes without splitting the columns, so they are removed:
  // a "quoted" value becomes aquotedvalue. The empty cells and the lone # become NaN, which keeps
  // three columns on the line.
  EXPECT_EQ(ReadFile(files[1]), "10 x y\n20 aquotedvalue twolines\nNaN NaN NaN\n");
  struct stat st {};
  ASSERT_EQ(::stat(LT::ToUtf8String(files[0]).c_str(), &st), 0);
  // The file holds query results, so only its owner may read and write it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  for (const std::wstring& f : files) std::remove(LT::ToUtf8String(f).c_str());
}

TEST(ChartData, RecordLimitAndSamples) {
  std::vector<std::vector<std::wstring>> rows;
  // More records than a series file takes: of these 1500, 999 are written.
  for (int i = 0; i < 1500; ++i) rows.push_back({std::to_wstring(i), L"r"});
  auto source = Rows(rows);
  const std::wstring series = TreeXml({{L"/Enabled", L"1"}, {L"/Query", L"q"}});
  Chart chart(Props({{L"data", Text(ChartItems({series, series}).c_str())}}), source.get());
  chart.data.BuildScript();
  const std::vector<std::wstring> files = chart.data.TakeTempFiles();
  const std::string text = ReadFile(files[0]);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 999);
  for (const std::wstring& f : files) std::remove(LT::ToUtf8String(f).c_str());

  // Without a data source the query isn't run and sample values are written instead. The text
  // compared below has one value on a line and no newline after the last.
  Chart sampled(Props({{L"data", Text(ChartItems({series, series}).c_str())}}));
  sampled.data.BuildScript();
  const std::vector<std::wstring> samples = sampled.data.TakeTempFiles();
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(ReadFile(samples[1]), "2\n3\n5\n6\n5\n7\n4");
  for (const std::wstring& f : samples) std::remove(LT::ToUtf8String(f).c_str());
}

TEST(ChartData, FailedQueriesAreLoggedInOrder) {
  const std::wstring series = TreeXml({{L"/Enabled", L"1"}, {L"/Query", L"SELECT\nbad"}});
  // The line break in the query is logged as character 31, so the query stays one log entry.
  const std::wstring logged = std::wstring(L"SELECT") + wchar_t(31) + L"bad";
  auto throwing = Rows({}, RowsSource::kThrowReportError);
  Chart thrown(Props({{L"data", Text(ChartItems({series}).c_str())}}), throwing.get());
  thrown.data.BuildScript();
  // The query appears twice: the exception path logs it with the internal message, then the series
  // code reports that it has no data and logs it again. A source that returns no cursor, as below,
  // gives only the second pair.
  EXPECT_EQ(thrown.report.texts(),
            (std::vector<std::wstring>{logged, L"Cannot execute internal query to generate chart's data!",
                                       L"Cannot execute query to draw chart", logged}));
  auto empty = Rows({}, RowsSource::kNoCursor);
  Chart none(Props({{L"data", Text(ChartItems({series}).c_str())}}), empty.get());
  none.data.BuildScript();
  EXPECT_EQ(none.report.texts(), (std::vector<std::wstring>{L"Cannot execute query to draw chart", logged}));
  // Without an owner report nothing is logged and the query is run unexpanded.
  auto silent = Rows({}, RowsSource::kNoCursor);
  const std::wstring macro = TreeXml({{L"/Enabled", L"1"}, {L"/Query", L"SELECT $F(x)"}});
  Chart unowned(Props({{L"data", Text(ChartItems({macro}).c_str())}}), silent.get(), false);
  unowned.data.BuildScript();
  EXPECT_TRUE(unowned.report.log.empty());
  // The macro reaches the source as written.
  EXPECT_EQ(silent->queries, std::vector<std::wstring>{L"SELECT $F(x)"});
}

// Files that were taken survive the chart; files still held by zsChartData are deleted by its
// destructor. The two blocks exist to end the chart's life before the files are looked up.
TEST(ChartData, TempFilesBelongToWhoeverHoldsThem) {
  const std::wstring series = TreeXml({{L"/Enabled", L"1"}, {L"/Query", L"q"}});
  std::vector<std::wstring> taken, left;
  {
    Chart chart(Props({{L"data", Text(ChartItems({series}).c_str())}}));
    chart.data.BuildScript();
    taken = chart.data.TakeTempFiles();
  }
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_TRUE(FileExists(taken[0]));
  std::remove(LT::ToUtf8String(taken[0]).c_str());
  {
    FakeControlReport report;
    TestControl control(&report, Props({{L"data", Text(ChartItems({series}).c_str())}}));
    auto data = std::make_unique<zsChartData>(&report, control, nullptr);
    const std::wstring script = data->BuildScript();
    // The 6 skips the characters of plot " so that open is the first character of the file name,
    // which runs to the next quote.
    const size_t open = script.find(L"plot \"") + 6;
    left.push_back(script.substr(open, script.find(L'"', open) - open));
    EXPECT_TRUE(FileExists(left[0]));
  }
  EXPECT_FALSE(FileExists(left[0]));
}

// Calls BuildPieChart directly, without BuildScript's header around the result. If log is given,
// its contents are replaced by the report's messages. The source is declared before the chart and
// so outlives it.
std::wstring PieOf(std::vector<std::vector<std::wstring>> rows, RowsSource::Mode mode = RowsSource::kRows,
                   std::vector<std::wstring>* log = nullptr) {
  auto source = Rows(std::move(rows), mode);
  const std::wstring pie = TreeXml({{L"/Enabled", L"1"}, {L"/Query", L"pie"}, {L"/Line2D", L"7"}});
  Chart chart(Props({{L"data", Text(ChartItems({pie}).c_str())}}), source.get());
  std::wstring script;
  chart.data.BuildPieChart(script, [&] {
    LT::LContainer item;
    (void)item.LoadXml(pie);
    return item;
  }());
  if (log) *log = chart.report.texts();
  return script;
}

TEST(ChartPie, GoldenText) {
  const std::wstring script = PieOf({{L"30", L"a"}, {L"50", L"b"}, {L"40", L"c"}, {L"4", L"d"}});
  const std::wstring head =
      L"pieradius=0.25\npiecenter=0.5\nunset border\nunset tics\nunset key\nset angles degree\n"
      L"set xrange [0:1]\nset yrange [0:1]\nset style fill solid 1.0 border rgb 'white'\n";
  // k is the object number, which starts at 2 for the first slice. The angles are whole degrees.
  auto object = [](int k, int s, int e, const wchar_t* color) {
    return L"set object " + std::to_wstring(k) +
           L" circle at screen piecenter,piecenter size screen pieradius front arc [" + std::to_wstring(s) + L":" +
           std::to_wstring(e) + L"] fc rgbcolor '" + color + L"'\n";
  };
  // m is the middle of the slice's arc in degrees, halved without rounding: for 87 to 232 it is
  // 159.
  auto label = [](int k, const std::wstring& text, int m, const wchar_t* align) {
    const std::wstring ms = std::to_wstring(m);
    return L"set label " + std::to_wstring(k) + L" \"" + text + L"\" at screen piecenter+(pieradius+0.03)*cos(" + ms +
           L"),piecenter+(pieradius+0.03)*sin(" + ms + L") " + align + L" front\n";
  };
  // The values add up to 124. Each sweep is cut to whole degrees before it is added: 30 gives 87,
  // 50 gives 145, 40 gives 116 and 4 gives 11, so the ends are 87, 232, 348 and 359 and the circle
  // isn't quite closed. The label at 159 degrees lies left of the centre, so it is right aligned
  // with the percentage first, which keeps the name on the outside.
  EXPECT_EQ(script, head + object(2, 0, 87, L"#FFFF54") + label(2, L"a - 24%", 43, L"left") +
                        object(3, 87, 232, L"#8CD446") + label(3, L"40% - b", 159, L"right") +
                        object(4, 232, 348, L"#4DC742") + label(4, L"c - 32%", 290, L"left") +
                        object(5, 348, 359, L"#45D2B0") + label(5, L"d - 3%", 353, L"left") + L"plot 2\n");
}

TEST(ChartPie, SlicesOtherAndEdges) {
  // Exactly 2 % stays a slice of its own (the share is worked out in double).
  const std::wstring two = PieOf({{L"2", L"two"}, {L"98", L"rest"}});
  EXPECT_NE(two.find(L"\"two - 2%\""), std::wstring::npos);
  EXPECT_EQ(two.find(L"other"), std::wstring::npos);
  // 1.9 % and 0.5 % go to other; a negative value is added to other with its sign.
  const std::wstring small = PieOf({{L"1.9", L"s1"}, {L"0.5", L"s2"}, {L"97.6", L"big"}});
  EXPECT_EQ(small.find(L"s1"), std::wstring::npos);
  // 1.9 and 0.5 make 2.4 of 100, shown as 2%.
  EXPECT_NE(small.find(L"other - 2%"), std::wstring::npos);
  const std::wstring negative = PieOf({{L"-5", L"neg"}, {L"95", L"pos"}});
  EXPECT_EQ(negative.find(L"neg"), std::wstring::npos);
  EXPECT_EQ(negative.find(L"other"), std::wstring::npos);  // -5 in other: not greater than 0
  // With a sum of zero there are no shares to work out, and the script stays empty.
  EXPECT_EQ(PieOf({{L"0", L"a"}, {L"0", L"b"}}), L"");
  // A later duplicate label replaces the earlier value; an empty label is the record number.
  const std::wstring dup = PieOf({{L"10", L"a"}, {L"30", L"a"}, {L"10", L""}});
  // The second a replaces 10 with 30, so the sum is 40 and the shares are 75% and 25%. Adding the
  // two would have given 80% and 20%.
  EXPECT_NE(dup.find(L"\"75% - a\""), std::wstring::npos);
  EXPECT_NE(dup.find(L"\"3 - 25%\""), std::wstring::npos);
  // 50 slices of 2 %: the palette starts over at slice 48.
  std::vector<std::vector<std::wstring>> many;
  for (int i = 0; i < 50; ++i) many.push_back({L"2", L"s" + std::wstring(i < 10 ? L"0" : L"") + std::to_wstring(i)});
  const std::wstring wrapped = PieOf(many);
  EXPECT_NE(wrapped.find(L"set object 49 circle") , std::wstring::npos);
  // A 2 % slice sweeps 7.2 degrees, cut to 7. Object 49 is the 48th slice, so 47 slices come
  // before it and it starts at 47 * 7 = 329.
  EXPECT_NE(wrapped.find(L"arc [329:336] fc rgbcolor '#FF5454'"), std::wstring::npos);  // object 49: entry 0
}

// Both kinds of exception are caught inside BuildPieChart and leave the script empty. For the
// report error the query is logged once, between the two messages, unlike the series path, which
// logs it before and after them.
TEST(ChartPie, QueryFailureIsCaughtAndLogged) {
  std::vector<std::wstring> log;
  EXPECT_EQ(PieOf({}, RowsSource::kThrowReportError, &log), L"");
  EXPECT_EQ(log, (std::vector<std::wstring>{L"Cannot execute internal query to generate chart's data!", L"pie",
                                            L"Cannot execute query to draw chart"}));
  EXPECT_EQ(PieOf({}, RowsSource::kThrowOther, &log), L"");
  // Without a data source the sample slices are drawn.
  FakeControlReport report;
  const std::wstring pie = TreeXml({{L"/Enabled", L"1"}, {L"/Query", L"q"}, {L"/Line2D", L"7"}});
  // The plain series comes first, so its file is already written when the pie takes over the
  // script.
  TestControl control(&report, Props({{L"data", Text(ChartItems({TreeXml({{L"/Enabled", L"1"}, {L"/Query", L"q"}}), pie}).c_str())}}));
  zsChartData data(&report, control, nullptr);
  const std::wstring script = data.BuildScript();
  EXPECT_NE(script.find(L"arc [0:87]"), std::wstring::npos);
  EXPECT_EQ(script.find(L"using 1:xticlabels"), std::wstring::npos);  // the pie replaces the plot list
  EXPECT_EQ(data.TakeTempFiles().size(), 1u);                       // the earlier series' file stays listed
}

// Quoted text keeps its meaning by turning special characters into octal escapes, while line
// breaks and tabs become blanks. Characters such as the euro sign pass unchanged. Expressions
// can't be escaped that way, so they are either accepted whole or refused.
TEST(ChartText, QuotingAndExpressions) {
  EXPECT_EQ(GnuplotQuoted(L"it's"), L"\"it\\047s\"");
  EXPECT_EQ(GnuplotQuoted(L"''"), L"\"\\047\\047\"");
  EXPECT_EQ(GnuplotQuoted(L"C:\\"), L"\"C:\\134\"");
  EXPECT_EQ(GnuplotQuoted(L"a\nb\tc; d"), L"\"a b c\\073 d\"");
  EXPECT_EQ(GnuplotQuoted(L"`id` \"$x\" @m €"), L"\"\\140id\\140 \\042\\044x\\042 \\100m €\"");
  // Function calls, comparisons, the ?: choice, comma lists and a leading range are ordinary plot
  // syntax and must stay usable.
  for (const wchar_t* ok : {L"sin(x)", L"x**2+3*x-1", L"x>0 ? x : -x", L"besj0(x), cos(x)", L"!x != 1", L"[0:1] x"}) {
    EXPECT_TRUE(IsPlainGnuplotExpression(ok)) << ok;
  }
  // These would do more than compute a value: in gnuplot a semicolon or line break starts a new
  // command, backquotes and system run a shell command, and @ expands a macro. The blank before
  // the bracket in the second entry must not hide the call. Braces are refused too, even for a
  // plain complex number.
  for (const wchar_t* bad : {L"system('id')", L"system (\"id\")", L"x; print 1", L"`id`", L"'<id'", L"@macro",
                             L"x\nplot 1", L"$data", L"x # comment", L"{1,0}"}) {
    EXPECT_FALSE(IsPlainGnuplotExpression(bad)) << bad;
  }
}

}  // namespace
}  // namespace zrtest
