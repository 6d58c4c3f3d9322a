/*
 * Tests the thin layer over SQLite's prepared statements. The path is PrepareStatement, then Bind
 * where there are markers, ExecuteForCursor, and Step before reading values; releasing goes the
 * other way, cursor first and statement second. Columns count from 0 here, and a database NULL is
 * a null pointer, not a value object. The fixture opens a small file made with plain SQLite and
 * can reach the raw connection to ask SQLite itself what is still open.
 */
#include <gtest/gtest.h>

#include "platform/kernel/SqliteDatabase.h"
#include "platform/kernel/SqliteFileDatabase.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/ValueBinary.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace {

using fbl::smart_ptr;

class SqliteFile : public ::testing::Test {
 protected:
  void SetUp() override {
    zrtest::RunSql(file, "CREATE TABLE t (n INTEGER, r REAL, s VARCHAR(9), b BLOB);"
                         "INSERT INTO t VALUES (1, 0.5, 'one', x'0102'), (2, NULL, NULL, NULL);");
    db = fbl::zsql::CreateSqliteDatabase(fbl::CreateDiskLocation(file.c_str()), 10, 50);
    db->Open();
  }

  // The cast relies on CreateSqliteDatabase returning a SqliteFileDatabase; with another class
  // behind the interface it would be undefined behaviour.
  sqlite3* handle() const { return static_cast<fbl::kernel::SqliteFileDatabase*>(db.get())->handle(); }

  zrtest::TempDir dir;
  std::filesystem::path file = dir.file("z.sqlite");
  smart_ptr<fbl::zsql::I_SqliteDatabase> db;
};

TEST_F(SqliteFile, StepsRowsWithDeclaredTypesAndStorageValues) {
  EXPECT_EQ(db->get_Name().wstr(), L"z.sqlite");
  auto statement = db->PrepareStatement(L"SELECT n, r, s, b, n * 2 AS twice FROM t ORDER BY n");
  EXPECT_EQ(statement->get_Query().wstr(), L"SELECT n, r, s, b, n * 2 AS twice FROM t ORDER BY n");
  statement->Reset();
  auto cursor = statement->ExecuteForCursor(fbl::zsql::kLocationClient);
  EXPECT_EQ(cursor->get_Statement().get(), statement.get());
  EXPECT_EQ(statement->get_Database().get(), db.get());
  ASSERT_EQ(cursor->get_ColumnCount(), 5u);
  EXPECT_EQ(cursor->get_ColumnName(4).wstr(), L"twice");
  EXPECT_EQ(cursor->get_ColumnDeclType(2).wstr(), L"VARCHAR(9)");
  // An expression has no declared type in SQLite, and that comes back as an empty text.
  EXPECT_EQ(cursor->get_ColumnDeclType(4).wstr(), L"");
  EXPECT_FALSE(cursor->get_Value(0));  // before the first step

  ASSERT_TRUE(cursor->Step());
  // Values take the type of what is stored, so a small INTEGER is a 64-bit value here too.
  EXPECT_EQ(cursor->get_Value(0)->get_Type(), fbl::kTypeLLong);
  EXPECT_EQ(cursor->get_Value(1)->get_Double(), 0.5);
  EXPECT_EQ(cursor->get_Value(2)->get_String().wstr(), L"one");
  auto bytes = cursor->get_Value(3);
  ASSERT_EQ(bytes->get_Type(), fbl::kTypeFixedBinary);
  auto* binary = static_cast<const fbl::I_ValueBinary*>(bytes->QueryInterface(fbl::I_ValueBinary::kInterfaceId));
  ASSERT_NE(binary, nullptr);
  char out[2] = {};
  // The length comes from the value itself; the buffer is exactly as big as the two bytes of
  // x'0102'.
  binary->CopyBytesOut(out, bytes->get_ByteLength());
  EXPECT_EQ(out[1], '\x02');
  EXPECT_EQ(cursor->get_Value(4)->get_LLong(), 2);

  ASSERT_TRUE(cursor->Step());
  // The null pointer stands for the stored NULL, and the same answer comes when the cursor is on
  // no row, as after the last Step below.
  EXPECT_FALSE(cursor->get_Value(1));  // NULL
  EXPECT_FALSE(cursor->get_Value(3));
  EXPECT_FALSE(cursor->Step());
  EXPECT_FALSE(cursor->Step());  // a finished statement does not start again
  EXPECT_FALSE(cursor->get_Value(0));
}

TEST_F(SqliteFile, QuestionMarkersBindByNumber) {
  // ?2 stands first but takes the second value, 2, and ?1 the text, which matches no row. Row 2 is
  // therefore the single hit; binding in order of appearance would compare n with the text.
  auto statement = db->PrepareStatement(L"SELECT s FROM t WHERE n = ?2 OR s = ?1");
  smart_ptr<fbl::zsql::BindValues> binds(new fbl::zsql::BindValues);
  auto text = smart_ptr<fbl::I_Value>(new fbl::Value_string);
  text->put_String(L"nothing");
  auto two = fbl::CreateValueLong();
  two->put_Long(2);
  binds->AddItem(text);
  binds->AddItem(two);
  binds->AddItem(two);  // more values than markers: the rest is not used
  statement->Reset();
  statement->Bind(binds);
  auto cursor = statement->ExecuteForCursor(fbl::zsql::kLocationClient);
  ASSERT_TRUE(cursor->Step());
  EXPECT_FALSE(cursor->get_Value(0));  // row 2 has no s
  EXPECT_FALSE(cursor->Step());
}

TEST_F(SqliteFile, ReleasingLeavesNoStatementBehind) {
  auto statement = db->PrepareStatement(L"SELECT n FROM t");
  auto cursor = statement->ExecuteForCursor(fbl::zsql::kLocationClient);
  ASSERT_TRUE(cursor->Step());
  statement->ReleaseCursor(cursor);
  // After its release the cursor acts like a finished one, giving false and null, while the
  // released statement below raises.
  EXPECT_FALSE(cursor->Step());
  EXPECT_FALSE(cursor->get_Value(0));
  db->ReleaseStatement(statement);
  db->ReleaseStatement(statement);  // twice is harmless
  // With a null second argument SQLite returns the connection's first open statement, so null
  // means that none is left.
  EXPECT_EQ(sqlite3_next_stmt(handle(), nullptr), nullptr);
  EXPECT_THROW(statement->Reset(), fbl::xException);
  EXPECT_THROW(statement->ExecuteForCursor(fbl::zsql::kLocationClient), fbl::xException);
}

TEST_F(SqliteFile, ErrorsAtPrepareAndAtStep) {
  EXPECT_THROW(db->PrepareStatement(L"SELEC 1"), fbl::xException);
  // The smallest 64-bit integer has no positive counterpart, so abs overflows. The SQL is valid,
  // so preparing succeeds and the error appears at the first Step.
  auto statement = db->PrepareStatement(L"SELECT abs(-9223372036854775807 - 1)");  // integer overflow
  auto cursor = statement->ExecuteForCursor(fbl::zsql::kLocationClient);
  try {
    cursor->Step();
    FAIL() << "no error";
  } catch (const fbl::xException& e) {
    EXPECT_NE(e.get_ErrorString().wstr().find(L"integer overflow"), std::wstring::npos);
  }
}

TEST(SqliteDatabase, AMissingFileDoesNotOpen) {
  zrtest::TempDir dir;
  auto db = fbl::zsql::CreateSqliteDatabase(fbl::CreateDiskLocation(dir.file("none").c_str()), 10, 50);
  EXPECT_THROW(db->Open(), fbl::xException);
  EXPECT_FALSE(std::filesystem::exists(dir.file("none")));
  // A database whose Open failed stays unusable, and preparing on it raises.
  EXPECT_THROW(db->PrepareStatement(L"SELECT 1"), fbl::xException);
}

}  // namespace
