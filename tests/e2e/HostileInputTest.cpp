// The program on hostile definitions and data: each run ends within its time and memory
// ceilings, with a sanitizer report, a signal or a time-out counting as a failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BoundedRun.h"
#include "HostProgram.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// A definition of one page with a body band holding `controls`; `report` adds properties to
// the report band, pmy sets the vertical units to the millimetre.
std::string Definition(const std::string& report, const std::string& controls, const std::string& pmy = "4") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<properties><api value=\"4\"/><PMX value=\"4\"/><PMY value=\"" +
         pmy + "\"/><Controls>\n"
         "<C00_Report><Properties><name value=\"R\"/><paper value=\"A4\"/><size value=\"840;100\"/>" + report +
         "</Properties><Type value=\"report\"/></C00_Report>\n"
         "<C01_Body><Properties><name value=\"Body\"/><position value=\"0;0\"/><size value=\"840;8\"/></Properties>"
         "<Type value=\"reportbody\"/></C01_Body>\n" + controls + "\n</Controls></properties>\n";
}

std::string Label(const std::string& text) {
  return "<C02_L><Properties><name value=\"L\"/><label value=\"" + text +
         "\"/><position value=\"10;10\"/><size value=\"200;40\"/></Properties><Type value=\"label\"/></C02_L>";
}

std::string Repeated(const std::string& piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

struct HostileCase {
  const char* what;
  std::string definition;
  int status;
  const char* message;  // part of what the program says; null for nothing in particular
  RunLimits limits;
};

TEST(HostileInput, EachEndsWithinItsCeilings) {
  TempDir dir;
  MakeDatabase(std::filesystem::path(ZR_SOURCE_ROOT) / "examples" / "sales.sql", dir.file("sales.db"));
  const std::string tiled =
      "<watermark value=\"&lt;properties&gt;&lt;Enabled value=&quot;1&quot;/&gt;&lt;Text value=&quot;DRAFT&quot;/&gt;"
      "&lt;Font value=&quot;Arial#000#12#0&quot;/&gt;&lt;/properties&gt;\"/>";
  const std::vector<HostileCase> cases = {
      {"a wrapped word of a million characters", Definition("", Label(std::string(1000000, 'W'))), 0, nullptr,
       {10, 300}},
      {"a tiled watermark on a page of 300 million units", Definition(tiled, Label("x"), "1000000"), 0, nullptr,
       {10, 300}},
      {"100000 levels of nesting", Definition("", Label("x") + Repeated("<a>", 100000) + Repeated("</a>", 100000)), 1,
       "elements nested deeper than 256 levels at line 5", {10, 300}},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir.file("hostile.xml"), c.definition);
    const BoundedRun run = RunHostBounded({"render", "hostile.xml", "--data", "sales.db", "--query",
                                           "SELECT region, item, amount FROM sales LIMIT 1", "-o", "out.pdf"},
                                          dir.path(), c.limits);
    EXPECT_EQ(run.Fault(), "") << run.err;
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.message) {
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
  }
}

}  // namespace
}  // namespace zrtest
