// Customers, their orders (a sub-report) and each order's lines (a table) through the zreport
// program: over a data source and query, so the master columns are known only when it runs.
#include <gtest/gtest.h>

#include "HostProgram.h"
#include "LT/text/Utf8.h"
#include "support/ExternalTools.h"
#include "support/MasterDetail.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

TEST(MasterDetailHost, OrderTotalsMatchSqlite) {
  ASSERT_TRUE(HasTool("pdftotext")) << "pdftotext (poppler-utils) is missing";
  TempDir dir;
  RunSql(dir.file("shop.db"), RandomShopScript(9, 5, 6, 7));
  WriteFile(dir.file("shop.xml"), LT::ToUtf8String(ShopDefinition()));
  const HostRun run = RunHost({"render", "shop.xml", "--data", "shop.db", "--query",
                               "SELECT id, name FROM customers ORDER BY id", "-o", "shop.pdf"},
                              dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ExpectValidPdf(dir.file("shop.pdf"));
  int status = -1;
  const std::string text = CommandOutput("pdftotext -layout " + ShellQuote(dir.file("shop.pdf").string()) + " -", &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(CheckOrderTotalsInText(text, dir.file("shop.db")), "") << text;
}

}  // namespace
}  // namespace zrtest
