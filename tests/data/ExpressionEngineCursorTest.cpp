/*
 * Checks the cursor that wraps another one and adds a computed column per expression. Its results
 * show the mechanism: on each move the source's current row is copied into an in-memory SQLite
 * table, and one SELECT with all the expressions runs over it. The source's own columns come first
 * and are passed through; the computed ones follow in name order. The fixture makes a three-row
 * SQLite file for each test, and Wrap builds the plain cursor and the wrapper over it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/CachedCursor.h"
#include "data/ExpressionEngineCursor.h"
#include "include/zreport/DataSourceFactories.h"
#include "platform/shared/Exceptions.h"
#include "support/RecordingReport.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace {

using namespace fbl::zsql;
using fbl::smart_ptr;
using Expressions = std::map<std::wstring, std::wstring>;

// Stands in for the report's project, which the cursor only checks for null.
class Project final : public fbl::Unknown_imp<fbl::I_Unknown> {
 public:
  void* QueryInterface(uint32_t) const override { return nullptr; }
};

class ExpressionCursor : public ::testing::Test {
 protected:
  void SetUp() override {
    // The three pic values are bytes, an empty byte string and NULL, so that copying each kind
    // into the evaluation table is covered.
    zrtest::RunSql(file, "CREATE TABLE item (price DOUBLE, x INTEGER, pic BLOB);"
                         "INSERT INTO item VALUES (10, 1, x'0102'), (20, 2, x''), (30, 3, NULL);");
    source = Create_DataSource_zSQLite_local(file.wstring());
  }

  smart_ptr<I_DataSourceCursor> Wrap(const Expressions& expressions, const wchar_t* query = nullptr) {
    // Opened for reading and writing on purpose: the wrapper must report itself as read-only all
    // the same.
    auto plain = source->SqlSelect(query ? query : L"SELECT price, x, pic FROM item ORDER BY x", kLocationClient,
                                   kLockReadWrite, kRandomAccess, nullptr);
    return CreateExpressionEngineCursor(project, plain, expressions);
  }

  // Members are built in this order, and file takes its path from dir, so dir has to come first.
  zrtest::TempDir dir;
  std::filesystem::path file = dir.file("shop.sqlite");
  smart_ptr<I_DataSource> source;
  smart_ptr<fbl::I_Unknown> project{new Project};
};

TEST_F(ExpressionCursor, AddsOneColumnPerExpressionInNameOrder) {
  // The map sorts its keys, so A becomes column 3 and B column 4 although B is written first.
  auto cursor = Wrap({{L"B", L"x*2"}, {L"A", L"price+1"}});
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->QueryInterface(kIID_DataSourceCursor), cursor.get());
  ASSERT_EQ(cursor->get_ColumnCount(), 5u);
  EXPECT_EQ(cursor->get_ColumnName(0), L"price");
  EXPECT_EQ(cursor->get_ColumnName(3), L"A");
  EXPECT_EQ(cursor->get_ColumnName(4), L"B");
  EXPECT_EQ(cursor->get_ColumnName(5), L"");
  // Names are looked up without regard to case, in the computed columns as well as in the
  // source's.
  EXPECT_EQ(cursor->get_ColumnIndex(L"b"), 4);
  EXPECT_EQ(cursor->get_ColumnIndex(L"X"), 1);
  EXPECT_EQ(cursor->get_ColumnIndex(L"c"), -1);
  EXPECT_EQ(cursor->get_RecordCount(), 3u);
  EXPECT_EQ(cursor->get_DataSource().get(), source.get());

  // Before any move there is no result yet: the expressions read as empty texts.
  EXPECT_EQ(cursor->get_ColumnType(3), 0u);
  EXPECT_EQ(cursor->get_ColumnValueString(3), L"");
  ASSERT_TRUE(cursor->get_ColumnValue(3));

  ASSERT_TRUE(cursor->FirstRecord());
  EXPECT_EQ(cursor->get_ColumnValueDouble(3), 11.0);
  // The type comes from the evaluated result, so it is known only after a move: 10 + 1 is a double
  // because price is one, while x*2 stays an integer.
  EXPECT_EQ(cursor->get_ColumnType(3), fbl::kTypeDouble);
  EXPECT_EQ(cursor->get_ColumnValueString(4), L"2");
  EXPECT_EQ(cursor->get_ColumnType(4), fbl::kTypeLLong);
  ASSERT_TRUE(cursor->NextRecord());
  EXPECT_EQ(cursor->get_ColumnValueDouble(3), 21.0);
  EXPECT_EQ(cursor->get_ColumnValueString(4), L"4");
  EXPECT_EQ(cursor->get_Position(), 2u);
}

TEST_F(ExpressionCursor, TheSourcesColumnsPassThrough) {
  // The alias price repeats a source column. It still takes index 3 as a column of its own, which
  // is why size is found at 4.
  auto cursor = Wrap({{L"price", L"x*100"}, {L"size", L"length(pic)"}});
  EXPECT_EQ(cursor->get_ColumnIndex(L"PRICE"), 0);  // the source's column wins over the alias
  ASSERT_TRUE(cursor->FirstRecord());
  EXPECT_EQ(cursor->get_ColumnValueDouble(0), 10.0);
  EXPECT_EQ(cursor->get_ColumnType(2), fbl::kTypeBLOB);
  EXPECT_EQ(cursor->get_ColumnDataSize(2), 2u);
  char bytes[4] = {};
  // The buffer has room for 4 bytes, and the result tells that only the 2 stored ones were read.
  EXPECT_EQ(cursor->ReadColumnData(2, bytes, 4), 2u);
  EXPECT_EQ(cursor->ReadColumnData(4, bytes, 4), 0u);  // expression columns have no bytes
  EXPECT_EQ(cursor->get_ColumnValueString(4), L"2");   // the bytes were copied
  EXPECT_EQ(cursor->get_Query(), L"SELECT price, x, pic FROM item ORDER BY x");
  EXPECT_EQ(cursor->get_CursorLocation(), kLocationClient);
  EXPECT_EQ(cursor->get_CursorLockType(), kLockReadOnly);
  EXPECT_EQ(cursor->get_CursorDirection(), kRandomAccess);
}

TEST_F(ExpressionCursor, ZeroBytesBecomeNull) {
  auto cursor = Wrap({{L"empty", L"pic IS NULL"}});
  std::wstring seen;
  for (bool more = cursor->FirstRecord(); more; more = cursor->NextRecord()) seen += cursor->get_ColumnValueString(3);
  // One digit per row: the two bytes give 0, while the empty byte string and NULL both give 1.
  EXPECT_EQ(seen, L"011");
}

TEST_F(ExpressionCursor, NamesThatAreNoPlainIdentifiersAreQuoted) {
  // A blank, a reserved word and embedded quotes: each would break the SELECT if the alias were
  // written bare.
  auto cursor = Wrap({{L"unit price", L"price / x"}, {L"order", L"x"}, {L"say \"hi\"", L"'hi'"}});
  ASSERT_TRUE(cursor);
  cursor->put_Position(2);
  // In name order: "order", "say \"hi\"", "unit price".
  EXPECT_EQ(cursor->get_ColumnIndex(L"Unit Price"), 5);
  // Row 2 holds price 20 and x 2, so the quotient is 10.
  EXPECT_EQ(cursor->get_ColumnValueDouble(5), 10.0);
  EXPECT_EQ(cursor->get_ColumnValueString(3), L"2");
  EXPECT_EQ(cursor->get_ColumnValueString(4), L"hi");
  // Computed columns report their names in upper case, while the source's keep the case they came
  // in.
  EXPECT_EQ(cursor->get_ColumnName(4), L"SAY \"HI\"");
}

TEST_F(ExpressionCursor, PositionsBeyondTheEndEvaluateTheRowTheSourceReads) {
  auto cursor = Wrap({{L"double_x", L"x*2"}});
  // There are only three rows; the source stays on the last, where x is 3 and x*2 gives 6.
  // Evaluating must follow the row really read, not the number asked for.
  cursor->put_Position(7);  // the cached source reads its last record
  EXPECT_EQ(cursor->get_ColumnValueString(3), L"6");
  cursor->put_Position(1);
  EXPECT_EQ(cursor->get_ColumnValueString(3), L"2");
}

TEST_F(ExpressionCursor, ABadExpressionIsLoggedOnceAndRaisedEveryTime) {
  zrtest::RecordingReport report;
  source->SetParentReport(&report);
  auto cursor = Wrap({{L"good", L"x"}, {L"bad", L"nosuch + 1"}});
  ASSERT_TRUE(cursor);
  EXPECT_THROW(cursor->FirstRecord(), fbl::xException);
  // The statement is logged first, then SQLite's message. The aliases stand in name order, so bad
  // comes before good.
  const std::vector<std::wstring> expected = {
      L"SELECT nosuch + 1 AS \"bad\", x AS \"good\" FROM \"#tmp_expression_table\"",
      L"Expression evaluation error: 0x1. no such column: nosuch"};
  EXPECT_EQ(report.texts(), expected);
  EXPECT_THROW(cursor->NextRecord(), fbl::xException);
  // The second failure raises again but adds no line, which keeps a long report from repeating the
  // same error for each row.
  EXPECT_EQ(report.texts().size(), 2u);
  // Column 4 is good, a valid expression by itself. It shares its SELECT with the bad one, so it
  // has no result either.
  EXPECT_EQ(cursor->get_ColumnValueString(4), L"");  // nothing left over from an earlier row
  // The report is a local object while the source belongs to the fixture and outlives it, so the
  // link must not stay.
  source->SetParentReport(nullptr);
}

TEST_F(ExpressionCursor, WithoutAReportTheErrorStillRaises) {
  auto cursor = Wrap({{L"bad", L"1 +"}});
  EXPECT_THROW(cursor->FirstRecord(), fbl::xException);
}

TEST_F(ExpressionCursor, NoCursorWithoutProjectOrSourceOrWhenColumnsClash) {
  auto plain = source->SqlSelect(L"SELECT x FROM item", kLocationClient, kLockReadWrite, kRandomAccess, nullptr);
  // A missing project or source gives a null cursor and no exception, so callers have to test the
  // result.
  EXPECT_FALSE(CreateExpressionEngineCursor(nullptr, plain, {{L"a", L"1"}}));
  EXPECT_FALSE(CreateExpressionEngineCursor(project, nullptr, {{L"a", L"1"}}));
  // The in-memory table cannot hold two columns whose names differ only in case.
  EXPECT_FALSE(Wrap({{L"a", L"1"}}, L"SELECT x, price AS X FROM item"));
}

// A cached cursor whose one column reports no type.
class UntypedCursor final : public ZCON_DataSource_Cursor {
 public:
  explicit UntypedCursor(smart_ptr<I_DataSource> source) : ZCON_DataSource_Cursor(std::move(source), L"q") {
    // Type 0 means unknown, the case under test; the engine then has to choose a type for the
    // column itself.
    AddColumn(L"v", 0);
    smart_ptr<fbl::I_Value> text(new fbl::Value_string);
    text->put_String(L"007");
    mColumns[0].Append(text);
    // The value was appended straight to the column, so the row count has to be set by hand to
    // match.
    mRecordCount = 1;
  }
};

TEST_F(ExpressionCursor, AColumnWithoutTypeIsCopiedAsText) {
  auto cursor = CreateExpressionEngineCursor(project, smart_ptr<I_DataSourceCursor>(new UntypedCursor(source)),
                                             {{L"t", L"typeof(v) || ':' || v"}});
  ASSERT_TRUE(cursor && cursor->FirstRecord());
  // The leading zeros prove the copy went in as text: stored as a number it would read 7.
  EXPECT_EQ(cursor->get_ColumnValueString(1), L"text:007");
}

}  // namespace
