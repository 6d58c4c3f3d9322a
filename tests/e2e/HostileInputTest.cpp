// The program on hostile definitions and data: each run ends within its time and memory
// ceilings, with a sanitizer report, a signal or a time-out counting as a failure.
#include <sys/stat.h>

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

// A picture control: "%FILE=..." or "%URL_FIELD=..." in `picture`, or a field picture
// bound to `field`; drawn scaled into its box.
std::string Picture(const std::string& picture, const std::string& field = "") {
  const std::string source = field.empty() ? "<picture value=\"" + picture + "\"/>" : "<field value=\"" + field + "\"/>";
  return "<C02_P><Properties><name value=\"P\"/>" + source +
         "<scale value=\"1\"/><position value=\"10;0\"/><size value=\"100;8\"/></Properties><Type value=\"" +
         (field.empty() ? "picture" : "fieldpict") + "\"/></C02_P>";
}

// A table "big" with one PNG of side x side white pixels: a few kilobytes that decode to
// side * side * 4 bytes.
std::string BigPictureTable(int side) {
  const std::string png = WhitePng(side, side);
  std::string hex;
  for (unsigned char c : png) {
    static const char kDigits[] = "0123456789ABCDEF";
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return "CREATE TABLE big(pic BLOB);\nINSERT INTO big VALUES (X'" + hex + "');\n";
}

// Records of the big picture: the same bytes each time, or each with a byte of its own after
// the picture's end (which decoders never read). Kept decoded, each record would cost 64 MB.
std::string Records(int count) {
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) + ") ";
}

struct HostileCase {
  const char* what;
  std::string definition;
  int status;
  const char* message;  // part of what the program says; null for nothing in particular
  RunLimits limits;
  std::string query = "SELECT region, item, amount FROM sales LIMIT 1";
};

TEST(HostileInput, EachEndsWithinItsCeilings) {
  TempDir dir;
  MakeDatabase(std::filesystem::path(ZR_SOURCE_ROOT) / "examples" / "sales.sql", dir.file("sales.db"));
  WriteFile(dir.file("big.sql"), BigPictureTable(4096));
  MakeDatabase(dir.file("big.sql"), dir.file("sales.db"));
  WriteFile(dir.file("many.svg"), "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>" +
                                      Repeated("<rect width='1' height='1'/>", 1000000) + "</svg>");
  ASSERT_EQ(::mkfifo(dir.file("pipe.png").c_str(), 0600), 0);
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
      {"a 4096 x 4096 picture on eight records", Definition("", Picture("", "pic")), 0, nullptr, {60, 150},
       Records(8) + "SELECT pic FROM big, n"},
      {"three different 4096 x 4096 pictures", Definition("", Picture("", "pic")), 0, nullptr, {60, 150},
       Records(3) + "SELECT CAST(pic || CAST(i AS TEXT) AS BLOB) AS pic FROM big, n"},
      {"an SVG picture of a million elements", Definition("", Picture("%FILE=many.svg")), 0,
       "more than 100000 elements", {10, 300}},
      {"a picture path naming a FIFO", Definition("", Picture("%URL_FIELD=path")), 0, "it is no regular file",
       {10, 300}, "SELECT 'pipe.png' AS path"},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir.file("hostile.xml"), c.definition);
    const BoundedRun run =
        RunHostBounded({"render", "hostile.xml", "--data", "sales.db", "--query", c.query, "-o", "out.pdf"}, dir.path(),
                       c.limits);
    EXPECT_EQ(run.Fault(), "") << run.err;
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.message) {
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
  }
}

}  // namespace
}  // namespace zrtest
