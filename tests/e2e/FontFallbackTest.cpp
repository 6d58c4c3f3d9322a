// Characters the chosen font lacks are drawn in a font that has them: the text layer holds
// them, and the page shows them as a font with those glyphs draws them, not as boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2eReport.h"
#include "HostProgram.h"
#include "PictureCompare.h"
#include "support/ExternalTools.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

const std::wstring kCjk = L"漢字かな";
const std::wstring kArabic = L"سلام";

class FontFallback : public ::testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_TOOLS("pdftotext", "pdftoppm", "pdffonts");
    MakeDatabaseFromSql("CREATE TABLE one (n INTEGER);\nINSERT INTO one VALUES (1);\n",
                        dir.file("one.db"));
  }
  // A page with the texts in the font, rendered to NAME.pdf and its picture NAME-1.png.
  std::string Render(const std::string& name, const std::wstring& font, const std::vector<std::wstring>& texts) {
    E2eReport report(L"Fallback");
    report.Band(L"reportbody", 200);
    int y = 0;
    for (const std::wstring& text : texts) {
      report.Add(L"label", L"Text" + std::to_wstring(y), 40, y, 700, 60, {{L"label", text}, {L"font", font}});
      y += 80;
    }
    report.Write(dir.file(name + ".xml"));
    const HostRun run = RunHost({"render", name + ".xml", "--data", "one.db", "--query", "SELECT n FROM one", "-o",
                                 name + ".pdf", "--strict"},
                                dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string pdf = ShellQuote(dir.file(name + ".pdf").string());
    EXPECT_EQ(RunCommand("pdftoppm -png -r 72 -f 1 -l 1 " + pdf + " " + ShellQuote(dir.file(name).string())), 0);
    return CommandOutput("pdftotext " + pdf + " -") + CommandOutput("pdffonts " + pdf);
  }

  TempDir dir;
};

TEST_F(FontFallback, CharactersArialLacksComeFromAFontThatHasThem) {
  const std::string arial = Render("arial", L"Arial, 24", {kCjk, kArabic, L"Latin " + kCjk});
  EXPECT_NE(arial.find("漢字かな"), std::string::npos) << arial;
  EXPECT_NE(arial.find("Latin"), std::string::npos) << arial;
  EXPECT_NE(arial.find("WenQuanYi"), std::string::npos) << "the CJK font the set-up installs\n" << arial;
  EXPECT_NE(arial.find("LiberationSans"), std::string::npos) << "Arial's own text stays in Arial\n" << arial;
  // Arabic in a font that has it (its letters are kept in text order, unshaped).
  for (const char* letter : {"س", "ل", "ا", "م"}) EXPECT_NE(arial.find(letter), std::string::npos) << letter;

  // The CJK line as the CJK font itself draws it, and far from an empty page.
  Render("direct", L"WenQuanYi Micro Hei, 24", {kCjk});
  Render("arialcjk", L"Arial, 24", {kCjk});
  Render("empty", L"Arial, 24", {L""});
  const PictureDistance same = ComparePng(dir.file("arialcjk-1.png"), dir.file("direct-1.png"));
  ASSERT_TRUE(same.comparable);
  EXPECT_LT(same.meanBlock, 0.2);
  EXPECT_EQ(same.farBlocks, 0.0);
  const PictureDistance blank = ComparePng(dir.file("arialcjk-1.png"), dir.file("empty-1.png"));
  EXPECT_GT(blank.worstBlock, 60.0);
}

TEST_F(FontFallback, KeepsTheChosenSizeAndStyle) {
  // Bold and twice the size: the fallback glyphs grow and thicken with the chosen font.
  Render("small", L"Arial, 16", {kCjk});
  Render("large", L"Arial, 32, bold", {kCjk});
  Render("largeDirect", L"WenQuanYi Micro Hei, 32, bold", {kCjk});
  const PictureDistance same = ComparePng(dir.file("large-1.png"), dir.file("largeDirect-1.png"));
  EXPECT_LT(same.meanBlock, 0.2);
  EXPECT_EQ(same.farBlocks, 0.0);
  const PictureDistance sizes = ComparePng(dir.file("large-1.png"), dir.file("small-1.png"));
  EXPECT_GT(sizes.worstBlock, 60.0);
}

}  // namespace
}  // namespace zrtest
