/*
 * Tests the database and cursor interface over SQLite files: opening, typed fields, binding,
 * moving through records and errors. The LocalFile fixture writes a file with plain SQLite first
 * and opens it afterwards, so the code under test reads data it did not write. Select, Binds, Long
 * and Text shorten the calls. Fields and bind markers count from 1, and positions run from 0,
 * before the first record, to one past the last. The tests at the end use no fixture, because they
 * are about files that are missing or oddly named.
 */
#include <gtest/gtest.h>

#include "platform/kernel/SqlDatabase.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/ValueBinary.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace {

using fbl::smart_ptr;
using fbl::zsql::I_Cursor;
using fbl::zsql::I_SqlDatabase;

// The file must exist already: Open raises for a missing one, and Create is the call that makes
// it.
smart_ptr<I_SqlDatabase> OpenFile(const std::filesystem::path& file) {
  auto db = fbl::zsql::CreateLocalSQLDatabase(fbl::zsql::kStorageDisk, false);
  db->get_Database()->put_Location(fbl::CreateDiskLocation(file.c_str()));
  db->get_Database()->Open();
  return db;
}

// Asks for random access, since the position test jumps with put_Position. The result is null when
// the statement has no result columns, so a caller that runs such a statement must not use it
// unchecked.
smart_ptr<I_Cursor> Select(const smart_ptr<I_SqlDatabase>& db, const wchar_t* sql,
                           smart_ptr<fbl::zsql::BindValues> binds = nullptr) {
  return db->SqlSelect(sql, fbl::zsql::kLocationClient, fbl::zsql::kLockReadOnly, fbl::zsql::kRandomAccess, binds);
}

// The place in the list is the marker's number: the first value goes to :1, the second to :2. A
// null entry is allowed and binds as NULL.
smart_ptr<fbl::zsql::BindValues> Binds(std::initializer_list<smart_ptr<fbl::I_Value>> values) {
  smart_ptr<fbl::zsql::BindValues> binds(new fbl::zsql::BindValues);
  for (const auto& v : values) binds->AddItem(v);
  return binds;
}

smart_ptr<fbl::I_Value> Long(int32_t v) {
  auto value = fbl::CreateValueLong();
  value->put_Long(v);
  return value;
}

smart_ptr<fbl::I_Value> Text(const wchar_t* text) {
  smart_ptr<fbl::I_Value> value(new fbl::Value_string);
  value->put_String(text);
  return value;
}

class LocalFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first row fits its column types; the second does not on purpose. 1099511627776 is 2 to
    // the power 40, too big for 32 bits, and 'many' sits in an INTEGER column, which SQLite allows
    // because declared types do not bind the stored value. '007' shows that a VARCHAR keeps its
    // leading zeros.
    zrtest::RunSql(file, "CREATE TABLE t (i INT, b BIGINT, n INTEGER, f BOOLEAN, d DOUBLE, dt DATE, s TEXT,"
                         " v VARCHAR(20), x BLOB, m DECIMAL(10,2), dp DOUBLE PRECISION);"
                         "INSERT INTO t VALUES (7, 1099511627776, 3, 1, 2.5, '2024-05-06', 'abc', '007',"
                         " x'00ff', 1.25, 0.5);"
                         "INSERT INTO t VALUES (1099511627776, NULL, 'many', 0, NULL, NULL, NULL, NULL, NULL, NULL,"
                         " NULL);");
    db = OpenFile(file);
  }

  zrtest::TempDir dir;
  // Built from dir, so it has to be declared after it: members are initialised in the order of
  // their declaration.
  std::filesystem::path file = dir.file("data.sqlite");
  smart_ptr<I_SqlDatabase> db;
};

TEST_F(LocalFile, DatabaseObjectIsTheSameObjectAndNamedAfterTheFile) {
  auto* viaQuery = static_cast<fbl::I_Database*>(db->QueryInterface(fbl::I_Database::kInterfaceId));
  // Both ways must reach one object, or closing through one pointer would leave the other open.
  // The Close below therefore also makes Select on db raise.
  EXPECT_EQ(viaQuery, db->get_Database().get());
  EXPECT_TRUE(viaQuery->get_IsOpen());
  EXPECT_EQ(viaQuery->get_Name().wstr(), L"data.sqlite");
  viaQuery->Close();
  EXPECT_FALSE(viaQuery->get_IsOpen());
  EXPECT_THROW(Select(db, L"SELECT 1"), fbl::xException);
}

// The field's type comes from the column's declaration, while the value has a type of its own: a
// TEXT or VARCHAR field gives a string value, and a DECIMAL field a double. The expected texts are
// what get_String makes of the value, so the blob x'00ff' reads as hex digits.
TEST_F(LocalFile, FieldTypesFollowDeclaredTypesAndValuesKeepTheirData) {
  auto cursor = Select(db, L"SELECT * FROM t");
  ASSERT_TRUE(cursor);
  ASSERT_EQ(cursor->get_FieldCount(), 11);
  ASSERT_EQ(cursor->get_RecordCount(), 2u);
  ASSERT_TRUE(cursor->FirstRecord());
  struct Expect {
    const wchar_t* name;
    uint32_t type;
    uint32_t valueType;
    const wchar_t* text;
  };
  const Expect expected[] = {
      {L"i", fbl::kTypeLong, fbl::kTypeLong, L"7"},
      {L"b", fbl::kTypeLLong, fbl::kTypeLLong, L"1099511627776"},
      {L"n", fbl::kTypeLLong, fbl::kTypeLLong, L"3"},  // SQLite integers have 64 bits
      {L"f", fbl::kTypeBoolean, fbl::kTypeBoolean, L"1"},
      {L"d", fbl::kTypeDouble, fbl::kTypeDouble, L"2.5"},
      {L"dt", fbl::kTypeDate, fbl::kTypeDate, L"2024-05-06"},
      {L"s", fbl::kTypeText, fbl::kTypeString, L"abc"},
      {L"v", fbl::kTypeVarChar, fbl::kTypeString, L"007"},
      {L"x", fbl::kTypeBLOB, fbl::kTypeFixedBinary, L"00ff"},
      {L"m", fbl::kTypeNumeric, fbl::kTypeDouble, L"1.25"},
      {L"dp", fbl::kTypeDouble, fbl::kTypeDouble, L"0.5"},
  };
  for (uint16_t k = 1; k <= 11; ++k) {
    // Fields count from 1 and the array from 0.
    const Expect& e = expected[k - 1];
    auto field = cursor->get_Field(k);
    ASSERT_TRUE(field) << k;
    EXPECT_EQ(field->get_Name().wstr(), e.name);
    EXPECT_EQ(field->get_Type(), e.type) << e.name;
    auto value = field->get_Value();
    ASSERT_TRUE(value) << e.name;
    EXPECT_EQ(value->get_Type(), e.valueType) << e.name;
    EXPECT_EQ(value->get_String().wstr(), e.text) << e.name;
  }
  // 0 and 12 lie just outside the eleven fields and give null, not an exception.
  EXPECT_FALSE(cursor->get_Field(0));
  EXPECT_FALSE(cursor->get_Field(12));

  // Row 2: a number too big for its INT column and a text in an integer column stay whole.
  ASSERT_TRUE(cursor->NextRecord());
  EXPECT_EQ(cursor->get_Field(1)->get_Value()->get_LLong(), 1099511627776LL);
  EXPECT_EQ(cursor->get_Field(3)->get_Value()->get_String().wstr(), L"many");
  EXPECT_EQ(cursor->get_Field(6)->get_Value()->get_Type(), fbl::kTypeDate);  // NULL of its column's kind
  auto nullText = cursor->get_Field(7)->get_Value();
  // A NULL column still has a value object here, which says so through get_IsNull. A null pointer
  // means that the cursor is on no record, as the position test shows.
  ASSERT_TRUE(nullText);
  EXPECT_TRUE(nullText->get_IsNull());
}

TEST_F(LocalFile, ByteFieldsOfferTheirBytes) {
  auto cursor = Select(db, L"SELECT x, s FROM t");
  ASSERT_TRUE(cursor->FirstRecord());
  // Fetched once and used for both rows: the interface belongs to the field, which follows the
  // cursor, so its size changes after NextRecord.
  auto* bytes = static_cast<fbl::I_FldBlob*>(cursor->get_Field(1)->QueryInterface(fbl::I_FldBlob::kInterfaceId));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes->get_DataSize(), 2u);
  char out[4] = {};
  EXPECT_EQ(bytes->ReadData(out, 1), 1u);
  EXPECT_EQ(out[0], '\x00');
  // Each read starts at the first byte again: after one byte was read, asking for 4 returns both
  // bytes, not the remaining one. The result is the number copied, limited by the data's size.
  EXPECT_EQ(bytes->ReadData(out, 4), 2u);
  EXPECT_EQ(out[1], '\xff');
  EXPECT_EQ(cursor->get_Field(2)->QueryInterface(fbl::I_FldBlob::kInterfaceId), nullptr);
  ASSERT_TRUE(cursor->NextRecord());
  EXPECT_EQ(bytes->get_DataSize(), 0u);  // NULL in row 2
}

TEST_F(LocalFile, ComputedColumnsTakeTheirTypeFromEachRow) {
  // None of these columns has a declared type, so the field's type is taken from the current
  // record. In row 1, i is 7 and the CASE gives text; in row 2 it gives the stored number, and the
  // same field turns into a 64-bit integer. The bare NULL counts as a string.
  auto cursor = Select(db, L"SELECT CASE WHEN i = 7 THEN 'seven' ELSE i END AS c, 1.5 * 2, x'01', NULL FROM t");
  ASSERT_TRUE(cursor->FirstRecord());
  EXPECT_EQ(cursor->get_Field(1)->get_Type(), fbl::kTypeText);
  EXPECT_EQ(cursor->get_Field(2)->get_Type(), fbl::kTypeDouble);
  EXPECT_EQ(cursor->get_Field(3)->get_Type(), fbl::kTypeBLOB);
  EXPECT_EQ(cursor->get_Field(4)->get_Type(), fbl::kTypeString);
  EXPECT_TRUE(cursor->get_Field(4)->get_Value()->get_IsNull());
  ASSERT_TRUE(cursor->NextRecord());
  EXPECT_EQ(cursor->get_Field(1)->get_Type(), fbl::kTypeLLong);
  EXPECT_EQ(cursor->get_Field(1)->get_Value()->get_LLong(), 1099511627776LL);
}

TEST_F(LocalFile, MarkersBindByNameWhateverTheirOrder) {
  // Marker :2 comes first in the text but still takes the second value, and :1 is used twice,
  // giving 21 + 21 = 42. Marker :3 has no value in the list and reads as NULL, without an error.
  auto cursor = Select(db, L"SELECT :2 AS second, :1 + :1 AS twice, :3 AS missing", Binds({Long(21), Text(L"x")}));
  ASSERT_TRUE(cursor->FirstRecord());
  EXPECT_EQ(cursor->get_Field(1)->get_Value()->get_String().wstr(), L"x");
  EXPECT_EQ(cursor->get_Field(2)->get_Value()->get_LLong(), 42);
  EXPECT_TRUE(cursor->get_Field(3)->get_Value()->get_IsNull());

  auto rows = Select(db, L"SELECT s FROM t WHERE v = :1", Binds({Text(L"007")}));
  EXPECT_EQ(rows->get_RecordCount(), 1u);
  // Row 2 has a NULL v, but in SQL a comparison with NULL is not true, so it is not found either.
  auto none = Select(db, L"SELECT s FROM t WHERE v = :1", Binds({nullptr}));
  EXPECT_EQ(none->get_RecordCount(), 0u);  // a null bind is NULL
}

TEST_F(LocalFile, PositionsAndTheQueryText) {
  auto cursor = Select(db, L"SELECT i FROM t");
  // With two records, position 0 is before the first and 3 is after the last; at both the fields
  // have no value.
  EXPECT_EQ(cursor->get_Position(), 0u);
  EXPECT_FALSE(cursor->get_Field(1)->get_Value());  // before the first record
  EXPECT_TRUE(cursor->put_Position(2));
  EXPECT_EQ(cursor->get_Field(1)->get_Value()->get_LLong(), 1099511627776LL);
  // Returns false but still moves: the cursor is now after the last record, not on record 2 where
  // it was.
  EXPECT_FALSE(cursor->put_Position(3));
  EXPECT_EQ(cursor->get_Position(), 3u);
  EXPECT_FALSE(cursor->get_Field(1)->get_Value());
  EXPECT_TRUE(cursor->FirstRecord());
  EXPECT_TRUE(cursor->NextRecord());
  EXPECT_FALSE(cursor->NextRecord());
  // A further step past the end must not count on, so the position stays at 3.
  EXPECT_FALSE(cursor->NextRecord());
  EXPECT_EQ(cursor->get_Position(), 3u);
  EXPECT_EQ(cursor->get_Query().wstr(), L"SELECT i FROM t");

  // A query that finds nothing still has a cursor with its columns, and FirstRecord tells that it
  // is empty.
  auto empty = Select(db, L"SELECT i FROM t WHERE 0");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->get_FieldCount(), 1);
  EXPECT_FALSE(empty->FirstRecord());
}

TEST_F(LocalFile, ErrorsCarrySqliteCodeAndText) {
  // The error comes out of Select itself, before any record is read. FAIL returns from the test
  // without throwing, so the handler does not run for it.
  try {
    Select(db, L"SELECT FROM WHERE");
    FAIL() << "no error";
  } catch (const fbl::xException& e) {
    // 1 is SQLITE_ERROR, SQLite's general code for faulty SQL.
    EXPECT_EQ(e.get_ErrorCode(), 1u);
    EXPECT_NE(e.get_ErrorString().wstr().find(L"syntax error"), std::wstring::npos);
  }
  try {
    Select(db, L"SELECT missing FROM t");
    FAIL() << "no error";
  } catch (const fbl::xException& e) {
    EXPECT_NE(e.get_ErrorString().wstr().find(L"no such column: missing"), std::wstring::npos);
  }
}

TEST_F(LocalFile, StatementsWithoutColumnsRunAndGiveNoCursor) {
  EXPECT_EQ(db->SqlExecute(L"UPDATE t SET s = :1", Binds({Text(L"new")})), 2u);
  // The UPDATE before it changed 2 rows. SQLite's own change counter keeps that number through a
  // CREATE TABLE, so the 0 shows that no stale count is passed on.
  EXPECT_EQ(db->SqlExecute(L"CREATE TABLE u (a)", nullptr), 0u);
  // The DELETE runs even though it was sent through Select: there is no cursor, and one of the two
  // rows is left below.
  EXPECT_FALSE(Select(db, L"DELETE FROM t WHERE i = 7"));
  EXPECT_EQ(Select(db, L"SELECT s FROM t")->get_RecordCount(), 1u);
}

TEST(SqlDatabase, OpeningNeedsAnExistingFileAndCreateMakesOne) {
  zrtest::TempDir dir;
  auto db = fbl::zsql::CreateLocalSQLDatabase(fbl::zsql::kStorageDisk, false);
  EXPECT_THROW(db->get_Database()->Open(), fbl::xException);  // no location yet
  db->get_Database()->put_Location(fbl::CreateDiskLocation(dir.file("new.db").c_str()));
  try {
    db->get_Database()->Open();
    FAIL() << "opened a missing file";
  } catch (const fbl::xException& e) {
    // SQLite may report an extended code, which keeps the primary code in its low byte; the mask
    // accepts both forms.
    EXPECT_EQ(e.get_ErrorCode() & 0xff, 14u);  // SQLITE_CANTOPEN
  }
  // The failed Open must not leave an empty file behind, which would make the next Open succeed on
  // a database without tables.
  EXPECT_FALSE(std::filesystem::exists(dir.file("new.db")));
  db->get_Database()->Create();
  EXPECT_TRUE(std::filesystem::exists(dir.file("new.db")));
  // An unknown storage kind gives null instead of raising.
  EXPECT_FALSE(fbl::zsql::CreateSqlDatabase(7, false));
}

// SQLite gives ":memory:" a meaning of its own, a database without a file, and can read
// "file:x.db" as a URI for x.db. A file with the literal name must appear on disk in both cases.
TEST(SqlDatabase, PathsThatSqliteWouldReadAsUrisStayFileNames) {
  zrtest::TempDir dir;
  const auto previous = std::filesystem::current_path();
  // The names only have their special form when they are relative, so the test works from inside
  // the temporary directory.
  std::filesystem::current_path(dir.path());
  for (const char* name : {"file:x.db", ":memory:"}) {
    auto db = fbl::zsql::CreateLocalSQLDatabase(fbl::zsql::kStorageDisk, false);
    db->get_Database()->put_Location(fbl::CreateDiskLocation(name));
    db->get_Database()->Create();
    db->SqlExecute(L"CREATE TABLE t (a)", nullptr);
    EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
  }
  // The working directory belongs to the whole process, so it is put back for the tests that
  // follow.
  std::filesystem::current_path(previous);
}

}  // namespace
