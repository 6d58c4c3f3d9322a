/*
 * Drives a client-side cursor that holds its records in memory, through the interface a report
 * uses. TableCursor fills the protected columns of ZCON_DataSource_Cursor in its constructor, and
 * the fixture gives each test a fresh one with three records on a stub source. A test then sets a
 * position, or walks with FirstRecord and NextRecord, and reads the current record as values,
 * strings or bytes. Reads outside the records or columns, null elements, name lookup, an empty
 * result and the ownership of the source are checked as well.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/CachedCursor.h"
#include "data/DataSourceBase.h"
#include "support/StubDataSource.h"

namespace {

using namespace fbl::zsql;

using NullSource = zrtest::StubDataSource;

// Fills itself the way a connector's cursor does: columns first, then records.
class TableCursor final : public ZCON_DataSource_Cursor {
 public:
  TableCursor(fbl::smart_ptr<I_DataSource> source, int rows) : ZCON_DataSource_Cursor(std::move(source), L"SELECT 1") {
    AddColumn(L"Id", fbl::kTypeLong);
    AddColumn(L"Name", fbl::kTypeString);
    AddColumn(L"Data", fbl::kTypeBLOB);
    // Record r holds the number r * 10, the name "row" and r, and r copies of the r-th letter.
    // Record 2 is therefore 20, a null name and "bb", so a wrong record shows in the number as
    // well as in the byte length.
    for (int r = 1; r <= rows; ++r) {
      auto id = fbl::CreateValueLong();
      id->put_Long(r * 10);
      fbl::smart_ptr<fbl::I_Value> name(new fbl::Value_string);
      name->put_String(fbl::String(L"row" + std::to_wstring(r)));
      mColumns[0].Append(id);
      mColumns[1].Append(r == 2 ? nullptr : name);  // row 2 stores a null element
      const std::string bytes(static_cast<size_t>(r), static_cast<char>('a' + r - 1));
      // This column receives bytes and no values, so value reads and byte reads of it give
      // different answers.
      mColumns[2].AppendBytes(bytes.data(), bytes.size());
      // The columns are filled one by one, so the number of records is counted here, once per row
      // after its cells are in.
      ++mRecordCount;
    }
  }
};

class CachedCursorTest : public testing::Test {
 protected:
  fbl::smart_ptr<I_DataSource> mSource{new NullSource};
  fbl::smart_ptr<I_DataSourceCursor> mCursor{new TableCursor(mSource, 3)};

  std::string Bytes(uint32_t column) {
    // Sixteen bytes exceed the longest stored value of three, so the returned count is the full
    // length and not a cut one.
    std::vector<char> buffer(16);
    const uint32_t n = mCursor->ReadColumnData(column, buffer.data(), static_cast<uint32_t>(buffer.size()));
    return std::string(buffer.data(), n);
  }
};

TEST_F(CachedCursorTest, PositionSelectsTheRowElseTheLastOne) {
  struct Case {
    uint32_t position;
    int32_t id;
    const char* bytes;
  };
  // 0 and past the end read the last record; so does a position that is negative as int32.
  const Case cases[] = {{0, 30, "ccc"}, {1, 10, "a"}, {2, 20, "bb"}, {3, 30, "ccc"}, {4, 30, "ccc"}, {0x80000000u, 30, "ccc"}};
  for (const Case& c : cases) {
    mCursor->put_Position(c.position);
    // The position is handed back just as it was put, even when out of range; only the reads fall
    // back to the last record.
    EXPECT_EQ(mCursor->get_Position(), c.position);
    EXPECT_EQ(mCursor->get_ColumnValue(0)->get_Long(), c.id) << c.position;
    EXPECT_EQ(mCursor->get_ColumnDataSize(2), std::strlen(c.bytes)) << c.position;
    EXPECT_EQ(Bytes(2), c.bytes) << c.position;
  }
}

TEST_F(CachedCursorTest, WalksForwardAndStopsPastTheEnd) {
  std::vector<int32_t> seen;
  for (bool more = mCursor->FirstRecord(); more; more = mCursor->NextRecord()) {
    seen.push_back(static_cast<int32_t>(mCursor->get_ColumnValueDouble(0)));
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{10, 20, 30}));
  // The NextRecord that fails still moves on, so after three records the position is 4.
  EXPECT_EQ(mCursor->get_Position(), 4u);
  EXPECT_EQ(mCursor->get_RecordCount(), 3u);
}

TEST_F(CachedCursorTest, NullElementAndMissingColumns) {
  mCursor->put_Position(2);
  // This null pointer differs from a value whose null flag is set, which is what the byte column
  // gives below. Callers have to test the pointer before using it.
  EXPECT_FALSE(mCursor->get_ColumnValue(1)) << "a stored null stays null";
  EXPECT_EQ(mCursor->get_ColumnValueString(1), L"");
  mCursor->put_Position(1);
  EXPECT_EQ(mCursor->get_ColumnValueString(1), L"row1");

  // The text column keeps no bytes; the byte column has no values.
  EXPECT_EQ(mCursor->get_ColumnDataSize(1), 0u);
  EXPECT_EQ(Bytes(1), "");
  auto empty = mCursor->get_ColumnValue(2);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->get_Type(), fbl::kTypeString);
  EXPECT_TRUE(empty->get_IsNull());
  EXPECT_EQ(empty->get_RefsCount(), 1u) << "a fresh value, the caller's reference only";

  // Index equal to the column count.
  EXPECT_EQ(mCursor->get_ColumnName(3), L"");
  // The name comes back by reference, so equal addresses show that both calls return the same
  // object, not two temporaries.
  EXPECT_EQ(&mCursor->get_ColumnName(3), &mCursor->get_ColumnName(99)) << "one shared empty name";
  EXPECT_EQ(mCursor->get_ColumnType(3), 0u);
  EXPECT_EQ(mCursor->get_ColumnDataSize(3), 0u);
  EXPECT_EQ(Bytes(3), "");
  EXPECT_TRUE(mCursor->get_ColumnValue(3)->get_IsNull());
}

TEST_F(CachedCursorTest, NamesIgnoreLetterCase) {
  EXPECT_EQ(mCursor->get_ColumnIndex(L"name"), 1);
  EXPECT_EQ(mCursor->get_ColumnIndex(L"NAME"), 1);
  EXPECT_EQ(mCursor->get_ColumnIndex(L"Name "), -1) << "no trimming";
  EXPECT_EQ(mCursor->get_ColumnIndex(L"missing"), -1);
  EXPECT_EQ(mCursor->get_ColumnName(1), L"Name");
  EXPECT_EQ(mCursor->get_ColumnType(0), fbl::kTypeLong);
  EXPECT_EQ(mCursor->get_ColumnCount(), 3u);
}

TEST_F(CachedCursorTest, ReadColumnDataCopiesAtMostTheBuffer) {
  mCursor->put_Position(3);
  char small[2] = {0, 0};
  // Record 3 holds "ccc", so two of its three bytes fit. The result is the number of bytes copied,
  // not the stored size.
  EXPECT_EQ(mCursor->ReadColumnData(2, small, 2), 2u);
  EXPECT_EQ(std::string(small, 2), "cc");
  std::vector<char> large(100, 'x');
  EXPECT_EQ(mCursor->ReadColumnData(2, large.data(), 100), 3u);
  EXPECT_EQ(large[3], 'x') << "nothing written past the stored bytes";
}

TEST_F(CachedCursorTest, FixedOptionsQueryAndSource) {
  EXPECT_EQ(mCursor->get_CursorLocation(), 1);
  EXPECT_EQ(mCursor->get_CursorLockType(), 2);
  EXPECT_EQ(mCursor->get_CursorDirection(), 2);
  EXPECT_EQ(mCursor->get_Query(), L"SELECT 1");
  EXPECT_EQ(mCursor->QueryInterface(kIID_DataSourceCursor), mCursor.get());
  EXPECT_EQ(mCursor->get_DataSource(), mSource);
  // One reference belongs to the fixture and one to the cursor. Dropping the only reference to the
  // cursor below destroys it, which brings the count back to 1.
  EXPECT_EQ(mSource->get_RefsCount(), 2u) << "the cursor holds its source";
  mCursor = nullptr;
  EXPECT_EQ(mSource->get_RefsCount(), 1u);
}

TEST(CachedCursor, EmptyResult) {
  fbl::smart_ptr<I_DataSourceCursor> cursor(new TableCursor(new NullSource, 0));
  EXPECT_EQ(cursor->get_RefsCount(), 1u);
  EXPECT_FALSE(cursor->FirstRecord());
  // FirstRecord reports that there is no record but still leaves the position at 1.
  EXPECT_EQ(cursor->get_Position(), 1u);
  // With no last record to fall back on, the read gives a value that is null, so the pointer can
  // be used without a test.
  EXPECT_TRUE(cursor->get_ColumnValue(0)->get_IsNull());
  EXPECT_EQ(cursor->get_ColumnDataSize(2), 0u);
  char byte = 0;
  EXPECT_EQ(cursor->ReadColumnData(2, &byte, 1), 0u);
  EXPECT_EQ(cursor->get_ColumnCount(), 3u);
}

// The index is found by the name without its letter case, so a later column of the same name
// replaces the earlier entry. The earlier column can still be read by its number and keeps its own
// spelling.
TEST(CachedCursor, LaterDuplicateNameTakesTheIndex) {
  class Twins final : public ZCON_DataSource_Cursor {
   public:
    Twins() : ZCON_DataSource_Cursor(new NullSource, L"") {
      AddColumn(L"id", fbl::kTypeLong);
      AddColumn(L"ID", fbl::kTypeLong);
      AddColumn(std::wstring(70, L'w') + L"\u00e9", fbl::kTypeLong);  // past the short names
      AddColumn(std::wstring(70, L'W') + L"\u00c9", fbl::kTypeLong);
    }
  };
  fbl::smart_ptr<I_DataSourceCursor> cursor(new Twins);
  EXPECT_EQ(cursor->get_ColumnIndex(L"Id"), 1);
  EXPECT_EQ(cursor->get_ColumnIndex(L"id"), 1) << "the earlier twin's own spelling too";
  EXPECT_EQ(cursor->get_ColumnName(0), L"id");
  // This spelling mixes the two stored ones, lower-case w with the capital accented letter, so it
  // is found only if letters beyond ASCII ignore their case too. The later twin wins again.
  EXPECT_EQ(cursor->get_ColumnIndex(std::wstring(70, L'w') + L"\u00c9"), 3);
  // A name that is only the beginning of a stored one is not a match.
  EXPECT_EQ(cursor->get_ColumnIndex(std::wstring(69, L'w')), -1);
}

}  // namespace
