/*
 * Checks which SQL dialect is chosen for real connectors, for stub sources known by their quote
 * character and for product names, where an unknown or empty name falls back to the standard one.
 */
#include "data/SqlDialect.h"

#include <gtest/gtest.h>

#include "data/BindLiterals.h"
#include "support/SalesDatabase.h"
#include "support/StubDataSource.h"

namespace {

using namespace fbl::zsql;

TEST(SqlDialect, ByConnectorProductOrQuote) {
  zrtest::SalesDatabase db;
  EXPECT_EQ(DialectOf(*db.OpenSQLite()), SqlDialect::kStandard);
  EXPECT_EQ(DialectOf(*db.OpenOdbc()), SqlDialect::kStandard) << "SQLite behind ODBC";
  EXPECT_EQ(DialectOf(zrtest::StubDataSource(L'"')), SqlDialect::kStandard);
  // Texts for a source quoting with '`' must not depend on how it reads backslashes.
  const zrtest::StubDataSource backquoted(L'`');
  EXPECT_EQ(DialectOf(backquoted), SqlDialect::kMySQL);
  // The backslash and the quote become their hex codes, 5C and 27, so the literal holds neither
  // character and reads the same under either backslash setting.
  EXPECT_EQ(TypedLiteralStyle(DialectOf(backquoted)).QuoteText(L"\\'"), L"_utf8mb4 X'5C27'");
  for (const auto& [product, dialect] :
       {std::pair{L"PostgreSQL", SqlDialect::kPostgreSQL}, std::pair{L"MySQL", SqlDialect::kMySQL},
        std::pair{L"MariaDB", SqlDialect::kMySQL}, std::pair{L"Microsoft SQL Server", SqlDialect::kSqlServer},
        std::pair{L"SQLite", SqlDialect::kStandard}, std::pair{L"", SqlDialect::kStandard}}) {
    EXPECT_EQ(DialectOfProduct(product), dialect) << product;
  }
}

}  // namespace
