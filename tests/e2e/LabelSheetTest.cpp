// A label sheet with two barcodes per record, rendered to PDF by the zreport program and read
// back by zbar from poppler's 300 dpi pictures of its pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "HostProgram.h"
#include "LT/text/Utf8.h"
#include "include/zreport/DataSourceFactories.h"
#include "support/BarCodeReaders.h"
#include "support/ExternalTools.h"
#include "support/SalesDatabase.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

TEST(LabelSheet, EveryCodeInThePdfDecodesToItsRecord) {
  ZR_REQUIRE_TOOLS("pdftoppm", "zbarimg");
  TempDir dir;
  MakeDatabase(E2eFixture("labels.sql"), dir.file("labels.db"));
  const HostRun run = RunHost({"render", E2eFixture("labels.xml").string(), "--data", "sqlite://labels.db", "--query",
                               "SELECT sku, url FROM labels", "-o", "labels.pdf"},
                              dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(RunCommand("pdftoppm -r 300 -png " + ShellQuote(dir.file("labels.pdf").string()) + " " +
                       ShellQuote(dir.file("page").string())),
            0);

  // The records as SQL has them: article number to product page.
  auto source = fbl::zsql::Create_DataSource_zSQLite_local(dir.file("labels.db").wstring());
  auto cursor = Select(*source, L"SELECT sku, url FROM labels");
  const std::vector<std::wstring> skus = Column(*cursor, L"sku");
  const std::vector<std::wstring> urls = Column(*cursor, L"url");
  std::map<std::string, std::string> urlOf;
  for (size_t i = 0; i < skus.size(); ++i) urlOf[LT::ToUtf8String(skus[i])] = LT::ToUtf8String(urls[i]);
  ASSERT_EQ(urlOf.size(), 12u);

  // Each page holds both codes of each of its records, and every record is on one page.
  std::multiset<std::string> articles;
  int pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().extension() != ".png") continue;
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
  EXPECT_EQ(pages, 2);
  std::multiset<std::string> expected;
  for (const auto& [sku, url] : urlOf) expected.insert(sku);
  EXPECT_EQ(articles, expected);
}

}  // namespace
}  // namespace zrtest
