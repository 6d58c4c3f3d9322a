// Controls turned so far that their turned box starts above their band's strip: they belong to
// the band they are designed in, drawn once per record of it, read back by zbar from a render
// of the PDF. A control that no band holds is named in the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "E2eReport.h"
#include "HostProgram.h"
#include "LT/text/Utf8.h"
#include "include/zreport/DataSourceFactories.h"
#include "support/BarCodeReaders.h"
#include "support/ExternalTools.h"
#include "support/SalesDatabase.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

const char kParts[] =
    "CREATE TABLE parts (sku TEXT, n INTEGER);\n"
    "INSERT INTO parts VALUES ('RT-2002', 2), ('RT-1001', 1), ('RT-3003', 3);\n";
const char kQuery[] = "SELECT sku FROM parts WHERE n < 3 ORDER BY n";

HostRun Render(const TempDir& dir, const E2eReport& report) {
  report.Write(dir.file("parts.xml"));
  return RunHost({"render", "parts.xml", "--data", "parts.db", "--query", kQuery, "-o", "parts.pdf"}, dir.path());
}

// Every Code 128 zbar reads on the rendered pages.
std::multiset<std::string> CodesShown(const TempDir& dir) {
  EXPECT_EQ(RunCommand("pdftoppm -r 150 -png " + ShellQuote(dir.file("parts.pdf").string()) + " " +
                       ShellQuote(dir.file("page").string())),
            0);
  std::multiset<std::string> codes;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename().string().rfind("page", 0) != 0) continue;
    for (const std::string& code : ZbarCodes(entry.path().string())) {
      if (code.rfind("CODE-128:", 0) == 0) codes.insert(code.substr(9));
    }
  }
  return codes;
}

TEST(RotatedControl, ABoxAboveItsBandStaysWithTheBandItIsDesignedIn) {
  ZR_REQUIRE_TOOLS("pdftoppm", "zbarimg");
  TempDir dir;
  MakeDatabaseFromSql(kParts, dir.file("parts.db"));
  auto source = fbl::zsql::Create_DataSource_zSQLite_local(dir.file("parts.db").wstring());
  auto cursor = Select(*source, LT::FromUtf8(kQuery));
  std::multiset<std::string> expected;
  for (const std::wstring& sku : Column(*cursor, L"sku")) expected.insert(LT::ToUtf8String(sku));
  ASSERT_EQ(expected.size(), 2u);

  // Turned upright, the 400 by 100 code at y 10 has its box 132 above the body's strip: before
  // the first band, or inside the page header above the body. The top margin leaves it room.
  for (const bool header : {false, true}) {
    SCOPED_TRACE(header ? "box in the band above" : "box above the first band");
    E2eReport report(L"Parts", {{L"margin_top", L"150"}});
    if (header) report.Band(L"pageheader", 150).Add(L"label", L"Heading", 600, 0, 200, 30, {{L"label", L"Parts"}});
    report.Band(L"reportbody", 400)
        .Add(L"barcode", L"Code", 100, 10, 400, 100,
             {{L"field", L"sku"}, {L"symbology", L"1"}, {L"bar_width", L"2"}, {L"rotate", L"90"}});
    const HostRun run = Render(dir, report);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(CodesShown(dir), expected);
    EXPECT_EQ(run.err.find("Code'"), std::string::npos) << run.err;
  }
}

TEST(RotatedControl, AControlAboveTheFirstBandIsNamedInTheLog) {
  TempDir dir;
  MakeDatabaseFromSql(kParts, dir.file("parts.db"));
  E2eReport report(L"Parts");
  report.Band(L"reportbody", 40)
      .Add(L"field", L"Sku", 20, 0, 200, 20, {{L"field", L"sku"}})
      .Add(L"label", L"Stray", 20, -30, 200, 20, {{L"label", L"above"}});
  const HostRun run = Render(dir, report);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Occurrences(run.err, "'Stray' lies above the first band and is not drawn"), 1u) << run.err;
  EXPECT_EQ(Occurrences(run.err, "'Sku'"), 0u) << run.err;
}

}  // namespace
}  // namespace zrtest
