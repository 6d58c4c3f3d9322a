#include "data/SqlDialect.h"

#include <gtest/gtest.h>

#include "data/BindLiterals.h"
#include "data/DataSourceBase.h"
#include "support/SalesDatabase.h"

namespace {

using namespace fbl::zsql;

// A data source of an embedder's own, known only by its quote.
class QuotedSource final : public DataSource_imp {
 public:
  explicit QuotedSource(wchar_t quote) : mQuote(quote) {}
  const std::wstring& get_DatabaseName() const override { return mName; }
  wchar_t get_QuoteChar() const override { return mQuote; }
  bool get_ExpressionEngineZorvane() const override { return false; }
  std::wstring GetBindName(uint64_t index) const override { return MakeBindName(L'$', index); }
  fbl::smart_ptr<I_DataSourceCursor> SqlSelect(const std::wstring&, ECursorLocation, ELockType, ECursorDirection,
                                               fbl::smart_ptr<BindValues>) override {
    return nullptr;
  }

 private:
  wchar_t mQuote;
  std::wstring mName = L"db";
};

TEST(SqlDialect, ByConnectorProductOrQuote) {
  zrtest::SalesDatabase db;
  EXPECT_EQ(DialectOf(*db.OpenSQLite()), SqlDialect::kStandard);
  EXPECT_EQ(DialectOf(*db.OpenOdbc()), SqlDialect::kStandard) << "SQLite behind ODBC";
  EXPECT_EQ(DialectOf(QuotedSource(L'"')), SqlDialect::kStandard);
  // Texts for a source quoting with '`' must not depend on how it reads backslashes.
  const QuotedSource backquoted(L'`');
  EXPECT_EQ(DialectOf(backquoted), SqlDialect::kMySQL);
  EXPECT_EQ(TypedLiteralStyle(DialectOf(backquoted)).QuoteText(L"\\'"), L"_utf8mb4 X'5C27'");
  for (const auto& [product, dialect] :
       {std::pair{L"PostgreSQL", SqlDialect::kPostgreSQL}, std::pair{L"MySQL", SqlDialect::kMySQL},
        std::pair{L"MariaDB", SqlDialect::kMySQL}, std::pair{L"Microsoft SQL Server", SqlDialect::kSqlServer},
        std::pair{L"SQLite", SqlDialect::kStandard}, std::pair{L"", SqlDialect::kStandard}}) {
    EXPECT_EQ(DialectOfProduct(product), dialect) << product;
  }
}

}  // namespace
