// An SVG page is as large on paper as the PDF page of the same report, as a browser sizes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Chromium.h"
#include "HostProgram.h"
#include "support/ExternalTools.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// "W x H" of pdfinfo's page size in points.
std::pair<double, double> PdfPoints(const std::string& info) {
  const std::string size = ReportField(info, "Page size:");
  return {std::stod(size), std::stod(size.substr(size.find('x') + 1))};
}

TEST(SvgSize, ABrowserShowsTheSvgAtTheSizeOfThePdfPage) {
  ZR_REQUIRE_TOOLS("pdfinfo", "chromium");
  TempDir dir;
  const std::filesystem::path examples = std::filesystem::path(ZR_SOURCE_ROOT) / "examples";
  MakeDatabase(examples / "sales.sql", dir.file("sales.db"));
  for (const char* file : {"page.svg", "page.pdf"}) {
    const HostRun run = RunHost({"render", (examples / "sales.xml").string(), "--data", "sales.db", "--query",
                                 "SELECT region, item, amount FROM sales", "-o", file},
                                dir.path());
    ASSERT_EQ(run.status, 0) << run.err;
  }
  // The picture's own size in CSS pixels (96 to the inch, so 0.75 points each).
  WriteFile(dir.file("size.html"),
            "<!DOCTYPE html><html><body><img id=\"p\" src=\"page.svg\"><script>"
            "const p = document.getElementById('p');"
            "p.onload = () => document.body.setAttribute('data-size', p.naturalWidth + ' ' + p.naturalHeight);"
            "</script></body></html>");
  const std::string dom = CommandOutput(HeadlessChromium(dir.file("profile")) + " --dump-dom " +
                                        ShellQuote("file://" + dir.file("size.html").string()) + " 2>/dev/null");
  const size_t at = dom.find("data-size=\"");
  ASSERT_NE(at, std::string::npos) << dom;
  const std::string pixels = dom.substr(at + 11);
  const double width = std::stod(pixels) * 0.75;
  const double height = std::stod(pixels.substr(pixels.find(' ') + 1)) * 0.75;
  const auto [pdfWidth, pdfHeight] = PdfPoints(CommandOutput("pdfinfo " + ShellQuote(dir.file("page.pdf").string())));
  // Within a point and a half: the PDF page takes whole points.
  EXPECT_NEAR(width, pdfWidth, 1.5);
  EXPECT_NEAR(height, pdfHeight, 1.5);
  // Its drawing keeps the units the engine draws in.
  EXPECT_NE(ReadFile(dir.file("page.svg")).find("viewBox=\"0 0 840 1188\""), std::string::npos);
}

}  // namespace
}  // namespace zrtest
