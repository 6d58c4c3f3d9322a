// The smaller things a user meets: the version, the render help, the zoom of pictures, the
// HTML summary and title, and a conditional format that names only the text colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "E2eReport.h"
#include "HostProgram.h"
#include "support/ExternalTools.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

class HostOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDatabase(ExampleFile("sales.sql"), dir.file("sales.db"));
    // 47 records of 68 units: three pages.
    E2eReport(L"Fruit list")
        .Band(L"reportbody", 60)
        .Add(L"field", L"Item", 60, 0, 300, 40,
             {{L"field", L"item"}, {L"back_color", L"FFFF00"}, {L"transparent", L"0"},
              {L"^cond", L"<properties><EXP1><Enabled value=\"1\"/><Kind value=\"2\"/>"
                         L"<Fore value=\"FF0000\"/></EXP1></properties>"}})
        .Write(dir.file("list.xml"));
  }
  HostRun Render(const std::string& output, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"render", "list.xml", "--data", "sales.db", "--query", "SELECT item FROM sales",
                                     "-o", output};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunHost(args, dir.path());
  }
  std::string Magick(const std::string& format, const std::string& file) {
    return CommandOutput("convert " + ShellQuote(dir.file(file).string()) + " -format " + ShellQuote(format) + " info:");
  }

  TempDir dir;
};

TEST_F(HostOptions, VersionAndRenderHelp) {
  const HostRun version = RunHost({"--version"}, dir.path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("zreport ", 0), 0u) << version.out;
  EXPECT_NE(version.out.find_first_of("0123456789"), std::string::npos) << version.out;

  const HostRun help = RunHost({"render", "--help"}, dir.path());
  EXPECT_EQ(help.status, 0) << help.err;
  for (const char* option : {"zreport render DEFINITION", "--data", "--query", "--output", "--format", "--param",
                             "--pages", "--log", "--strict", "--zoom"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.out.find("zreport sql"), std::string::npos) << "the render command alone";
}

TEST_F(HostOptions, PicturesTakeAZoom) {
  ZR_REQUIRE_TOOLS("identify");
  struct Case {
    const char* zoom;
    const char* size;
  };
  for (const Case& c : {Case{"50", "420 594"}, Case{"100", "840 1188"}, Case{"200", "1680 2376"}}) {
    SCOPED_TRACE(c.zoom);
    const HostRun run = Render("page.png", {"--zoom", c.zoom});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(CommandOutput("identify -format '%w %h' " + ShellQuote(dir.file("page.png").string())), c.size);
  }
  for (const char* bad : {"0", "401", "x", "50%"}) {
    const HostRun run = Render("page.png", {"--zoom", bad});
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.err.find("is not a zoom"), std::string::npos) << run.err;
  }
  const HostRun pdf = Render("page.pdf", {"--zoom", "50"});
  EXPECT_EQ(pdf.status, 2);
  EXPECT_NE(pdf.err.find("--zoom is for svg and the pictures, not pdf"), std::string::npos) << pdf.err;
}

TEST_F(HostOptions, HtmlSaysThePagesItHoldsAndTakesTheReportsName) {
  const HostRun run = Render("list.html", {"--pages", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("list.html: html, pages 2-3 of 3, "), std::string::npos) << run.out;
  const std::string html = ReadFile(dir.file("list.html"));
  EXPECT_NE(html.find("<title>Fruit list</title>"), std::string::npos) << html.substr(0, 300);
}

// The rule of odd pages sets the text colour only: the field keeps its yellow background.
TEST_F(HostOptions, ARuleWithoutABackgroundKeepsTheControlsOwn) {
  ZR_REQUIRE_TOOLS("convert");
  ASSERT_EQ(Render("page.png").status, 0);
  // Inside the field, left of its text (the field starts at 60, 48 on the page).
  EXPECT_EQ(Magick("%[pixel:p{64,60}]", "page.png"), "srgb(255,255,0)");
  // Its text is red: the reddest pixel of the field.
  const std::string red = CommandOutput("convert " + ShellQuote(dir.file("page.png").string()) +
                                        " -crop 300x40+60+48 -fx 'r-g' -format '%[fx:maxima.r]' info:");
  EXPECT_GT(std::stod(red), 0.5) << red;
}

}  // namespace
}  // namespace zrtest
