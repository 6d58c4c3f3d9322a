// A label sheet with two barcodes per record, written by the zreport program in each vector
// and picture format, turned into pictures by others (poppler, Ghostscript, Chromium) and
// read back by zbar.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "Chromium.h"
#include "HostProgram.h"
#include "LT/text/Utf8.h"
#include "include/zreport/DataSourceFactories.h"
#include "support/BarCodeReaders.h"
#include "support/ExternalTools.h"
#include "support/SalesDatabase.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// Two across, four down on A4.
constexpr size_t kLabelsPerPage = 8;

struct Format {
  const char* extension;
  size_t pages;  // what the output holds: SVG, HTML and pictures hold the first page
  // The command that turns the output into page-N.png pictures in the folder.
  std::string (*raster)(const TempDir& dir, const std::string& output);
};

std::string Quoted(const TempDir& dir, const std::string& name) { return ShellQuote(dir.file(name).string()); }

// A4 at 96 dpi, twice over: about 190 dpi.
std::string Browser(const TempDir& dir, const std::string& output) {
  return HeadlessChromium(dir.file("profile")) + " --window-size=794,1123 --force-device-scale-factor=2 --screenshot=" +
         Quoted(dir, "page-1.png") + " " + ShellQuote("file://" + dir.file(output).string()) + " 2>/dev/null";
}

const Format kFormats[] = {
    {"pdf", 2, [](const TempDir& dir, const std::string& output) {
       return "pdftoppm -r 300 -png " + Quoted(dir, output) + " " + Quoted(dir, "page");
     }},
    {"ps", 2, [](const TempDir& dir, const std::string& output) {
       return "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=png16m -r200 -sOutputFile=" + Quoted(dir, "page-%d.png") + " " +
              Quoted(dir, output);
     }},
    {"svg", 1, &Browser},
    {"html", 1, &Browser},
    {"png", 1, [](const TempDir& dir, const std::string& output) {
       return "cp " + Quoted(dir, output) + " " + Quoted(dir, "page-1.png");
     }},
};

class LabelSheet : public testing::TestWithParam<Format> {};

TEST_P(LabelSheet, EveryCodeDecodesToItsRecord) {
  ZR_REQUIRE_TOOLS("pdftoppm", "gs", "chromium", "zbarimg");
  const Format& format = GetParam();
  TempDir dir;
  MakeDatabase(E2eFixture("labels.sql"), dir.file("labels.db"));
  const std::string output = std::string("labels.") + format.extension;
  const HostRun run = RunHost({"render", E2eFixture("labels.xml").string(), "--data", "sqlite://labels.db", "--query",
                               "SELECT sku, url FROM labels", "-o", output},
                              dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(RunCommand(format.raster(dir, output)), 0);

  // The records as SQL has them: article number to product page.
  auto source = fbl::zsql::Create_DataSource_zSQLite_local(dir.file("labels.db").wstring());
  auto cursor = Select(*source, L"SELECT sku, url FROM labels");
  const std::vector<std::wstring> skus = Column(*cursor, L"sku");
  const std::vector<std::wstring> urls = Column(*cursor, L"url");
  std::map<std::string, std::string> urlOf;
  for (size_t i = 0; i < skus.size(); ++i) urlOf[LT::ToUtf8String(skus[i])] = LT::ToUtf8String(urls[i]);
  ASSERT_EQ(urlOf.size(), 12u);

  // Each page holds both codes of each of its records.
  std::multiset<std::string> articles;
  size_t pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename().string().rfind("page-", 0) != 0) continue;
    ++pages;
    std::set<std::string> pageArticles, pageUrls, wanted;
    for (const std::string& code : ZbarCodes(entry.path().string())) {
      if (code.rfind("CODE-128:", 0) == 0) {
        pageArticles.insert(code.substr(9));
        articles.insert(code.substr(9));
      } else if (code.rfind("QR-Code:", 0) == 0) {
        pageUrls.insert(code.substr(8));
      } else {
        ADD_FAILURE() << "unexpected code " << code;
      }
    }
    for (const std::string& sku : pageArticles) {
      ASSERT_TRUE(urlOf.count(sku)) << sku;
      wanted.insert(urlOf[sku]);
    }
    EXPECT_EQ(pageUrls, wanted) << entry.path();
  }
  EXPECT_EQ(pages, format.pages);
  // Every record of the pages once.
  EXPECT_EQ(articles.size(), std::min(urlOf.size(), kLabelsPerPage * format.pages));
  EXPECT_EQ(std::set<std::string>(articles.begin(), articles.end()).size(), articles.size());
}

INSTANTIATE_TEST_SUITE_P(Formats, LabelSheet, testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.extension); });

}  // namespace
}  // namespace zrtest
