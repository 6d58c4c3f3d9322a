/*
 * Checks that a column of cells gives back what was put into it, first on ZCellColumn itself and
 * then through the SQLite connector. The direct tests append values or bytes and read them by row
 * with ValueAt, TextAt and BytesAt. The connector tests write a temporary database, open a client
 * cursor on it and compare each cell with an independent answer: SQLite's own query result, or a
 * decoding of the known bytes. There the same cell is read twice, as a value and as a text through
 * I_ZCellTexts, and the two have to agree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "LT/text/Utf8.h"
#include "data/CellColumn.h"
#include "data/CellTexts.h"
#include "include/zreport/DataSourceFactories.h"
#include "platform/shared/DateValue.h"
#include "platform/shared/ValueBinary.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace {

using namespace fbl;
using fbl::zsql::ZCellColumn;

// Empty text leaves the value as it was created. The null flag is set last, so a value can hold a
// text and be null at once, as "held while null" does.
smart_ptr<I_Value> Made(smart_ptr<I_Value> value, const std::wstring& text, bool null) {
  if (!text.empty()) value->put_String(String(text));
  if (null) value->put_IsNull(true);
  return value;
}

// The length comes from the value, so zero bytes inside it are compared too.
std::string RawBytes(const I_Value& value) {
  return std::string(static_cast<const char*>(value.begin()), value.get_ByteLength());
}

// Every class a row can hold rebuilds as that class with the same null state, bytes and
// text; a value of another class comes back as the very object; a null pointer stays null.
TEST(CellColumn, RowsComeBackAsTheValuesAdded) {
  const smart_ptr<I_Value> binary(new Value_binary("\x01\x00\x02", 3));
  // Microseconds beyond the encoding's milliseconds live beside its bytes: kept whole.
  const smart_ptr<I_Value> micros = Made(smart_ptr<I_Value>(new Value_datetime), L"1999-12-31 12:00:01.123456", false);
  const smart_ptr<I_Value> microTime = Made(smart_ptr<I_Value>(new Value_time), L"23:59:58.000001", false);
  // The numbers sit where a narrower store would lose something: the lowest values of the 16, 32
  // and 64 bit types, and 9007199254740993, which is 2^53 + 1 and has no exact double. Each class
  // also has to stay apart from the others, so a short must not return as a long.
  const std::vector<smart_ptr<I_Value>> values = {
      Made(CreateValueBoolean(), L"1", false),     Made(CreateValueByte(), L"200", false),
      Made(CreateValueShort(), L"-3000", false),   Made(CreateValueLong(), L"-2147483648", false),
      Made(CreateValueLLong(), L"9007199254740993", false), Made(CreateValueDouble(), L"0.1", false),
      Made(CreateValueLLong(), L"-9223372036854775808", false), Made(CreateValueByte(), L"0", false),
      Made(CreateValueShort(), L"-32768", false),  Made(CreateValueLLong(), L"", true),
      Made(CreateValueDouble(), L"", true),        Made(CreateValueLong(), L"", true),
      Made(smart_ptr<I_Value>(new Value_date), L"2024-02-29", false),
      Made(smart_ptr<I_Value>(new Value_time), L"23:59:58", false),
      Made(smart_ptr<I_Value>(new Value_datetime), L"1999-12-31 12:00:01", false),
      micros, microTime,
      Made(smart_ptr<I_Value>(new Value_string), L"plain", false),
      Made(smart_ptr<I_Value>(new Value_string), L"", false),  // empty, not null
      Made(smart_ptr<I_Value>(new Value_string), L"", true),
      Made(smart_ptr<I_Value>(new Value_string), L"held while null", true),
      Made(smart_ptr<I_Value>(new Value_string), L"caf\u00e9 \u00ff", false),
      Made(smart_ptr<I_Value>(new Value_string), L"\u0416 \u20ac \U0001F600", false),
      binary,
      nullptr,
  };
  ZCellColumn column;
  for (const auto& value : values) column.Append(value);
  ASSERT_EQ(column.Count(), values.size());
  // The comparison comes before the decrement, so the unsigned row runs from the last index down
  // to 0 and the loop ends there.
  for (size_t row = values.size(); row-- > 0;) {  // any order: rows are random access
    const smart_ptr<I_Value> back = column.ValueAt(row);
    const smart_ptr<I_Value>& added = values[row];
    // The preset text shows whether TextAt wrote anything: a row without a value has to return
    // false and leave it alone.
    std::wstring text = L"untouched";
    const bool hasText = column.TextAt(row, text);  // the text without a value made for it
    if (!added) {
      EXPECT_FALSE(back) << row;
      EXPECT_FALSE(hasText) << row;
      EXPECT_EQ(text, L"untouched") << row;
      continue;
    }
    EXPECT_TRUE(hasText) << row;
    EXPECT_EQ(text, added->get_String().wstr()) << row;
    ASSERT_TRUE(back) << row;
    // The column cannot rebuild these three from its own store, so it keeps the object itself.
    // Identity is enough here, and the comparisons below are for rebuilt values.
    if (added == binary || added == micros || added == microTime) {
      EXPECT_EQ(back.get(), added.get()) << "kept as given";
      continue;
    }
    EXPECT_NE(back.get(), added.get()) << row;
    EXPECT_EQ(typeid(*back), typeid(*added)) << row;
    EXPECT_EQ(back->get_Type(), added->get_Type()) << row;
    EXPECT_EQ(back->get_Category(), added->get_Category()) << row;
    EXPECT_EQ(back->get_IsNull(), added->get_IsNull()) << row;
    EXPECT_EQ(RawBytes(*back), RawBytes(*added)) << row;
    EXPECT_EQ(back->get_String().wstr(), added->get_String().wstr()) << row;
    EXPECT_EQ(back->get_RefsCount(), 1u) << "a fresh value for the caller";
  }
}

TEST(CellColumn, ByteRowsAreCountedApartAndPadded) {
  ZCellColumn column;
  // On an empty column this makes rows 0 and 1, both empty. The three appends add rows 2 to 4,
  // where a null pointer with length 0 still counts as a row.
  column.PadBytes(2);
  column.AppendBytes("ab", 2);
  column.AppendBytes(nullptr, 0);
  column.AppendBytes("c", 1);
  ASSERT_EQ(column.ByteRowCount(), 5u);
  const char* const expected[] = {"", "", "ab", "", "c"};
  for (size_t row = 0; row < 5; ++row) EXPECT_EQ(column.BytesAt(row), expected[row]) << row;
  // Count covers the values only, so the five byte rows leave it at 0.
  EXPECT_EQ(column.Count(), 0u);
}

// A seeded random table read through the SQLite connector's cached cursor, every cell and
// NULL checked against SQLite's own answer, at positions visited in random order.
TEST(CellColumn, RandomTableMatchesSqliteAtEveryPosition) {
  zrtest::TempDir dir;
  const std::filesystem::path file = dir.file("random.sqlite");
  // The fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937_64 random(20241228);
  // The words are pasted between single quotes as they stand, so the last one has its quote
  // doubled already and is stored as it's.
  const char* const words[] = {"", "a", "Region 07", "caf\xc3\xa9", "\xd0\x96\xe2\x82\xac", "\xf0\x9f\x98\x80 x",
                               "it''s"};
  std::string sql = "CREATE TABLE t (i INTEGER, r DOUBLE, s TEXT, b BLOB, n);BEGIN;";
  const int rows = 400;
  for (int row = 0; row < rows; ++row) {
    // True in nulls of ten draws on average: pick(3) makes about 30 percent of the blobs NULL.
    const auto pick = [&](int nulls) { return static_cast<int>(random() % 10) < nulls; };
    // A shift of 0 to 63 bits spreads the numbers over all sizes, from full 64 bit values down to
    // 0 and -1.
    const int64_t whole = static_cast<int64_t>(random()) >> (random() % 64);
    // The last column has no declared type: about half its cells are NULL, and the others are a
    // number or a text, so one column mixes kinds of value.
    sql += "INSERT INTO t VALUES (" + (pick(1) ? std::string("NULL") : std::to_string(whole)) + ", " +
           (pick(1) ? std::string("NULL") : std::to_string(static_cast<double>(whole) / 7.0)) + ", " +
           (pick(2) ? std::string("NULL") : "'" + std::string(words[random() % std::size(words)]) + "'") + ", " +
           (pick(3) ? std::string("NULL") : "randomblob(" + std::to_string(random() % 9) + ")") + ", " +
           (pick(5) ? std::string("NULL") : pick(5) ? std::to_string(row) : "'t" + std::to_string(row) + "'") + ");";
  }
  // The whole script is a single transaction, which spares SQLite a commit for each of the 400
  // rows.
  zrtest::RunSql(file, sql + "COMMIT;");
  // Both reads use this one query, and the order by rowid makes record n the same row in each. The
  // sixth column carries the blob as hex digits, for the comparison of column 3.
  const std::string query = "SELECT i, r, s, b, n, hex(b) FROM t ORDER BY rowid";
  const std::vector<zrtest::SqlRow> expected = zrtest::QuerySql(file, query);
  ASSERT_EQ(expected.size(), static_cast<size_t>(rows));

  const smart_ptr<zsql::I_DataSource> source = zsql::Create_DataSource_zSQLite_local(file.wstring());
  const smart_ptr<zsql::I_DataSourceCursor> cursor =
      source->SqlSelect(LT::FromUtf8(query), zsql::kLocationClient, zsql::kLockReadOnly, zsql::kRandomAccess, nullptr);
  ASSERT_TRUE(cursor);
  ASSERT_EQ(cursor->get_RecordCount(), static_cast<uint32_t>(rows));
  const auto* cells = static_cast<const zsql::I_ZCellTexts*>(cursor->QueryInterface(zsql::I_ZCellTexts::kInterfaceId));
  ASSERT_TRUE(cells) << "field texts read straight from the cells";
  std::vector<uint32_t> order(rows);
  // Cursor positions start at 1, while the expected rows are indexed from 0.
  for (int row = 0; row < rows; ++row) order[row] = static_cast<uint32_t>(row + 1);
  std::shuffle(order.begin(), order.end(), random);
  for (const uint32_t position : order) {
    cursor->put_Position(position);
    const zrtest::SqlRow& want = expected[position - 1];
    for (uint32_t c = 0; c < 5; ++c) {
      const smart_ptr<const I_Value> value = cursor->get_ColumnValue(c);
      const std::string where = "record " + std::to_string(position) + " column " + std::to_string(c);
      std::wstring text;
      // The answer follows the value pointer and not the null flag: a cell whose value is present
      // but null still has a text.
      EXPECT_EQ(cells->ReadCellText(c, text), static_cast<bool>(value)) << where;
      if (value) {
        EXPECT_EQ(text, value->get_String().wstr()) << where;
      }
      if (c == 3) {  // the bytes behind a blob
        std::string bytes(cursor->get_ColumnDataSize(c), '\0');
        // The string is cut to the number of bytes really read, so a read shorter than the
        // announced size shows up in the comparison.
        bytes.resize(cursor->ReadColumnData(c, bytes.data(), static_cast<uint32_t>(bytes.size())));
        std::string hex;
        // The byte is unsigned, so the shift gives 0 to 15 and never a negative index: 0xC3
        // becomes "C3".
        for (unsigned char byte : bytes) hex += "0123456789ABCDEF"[byte >> 4], hex += "0123456789ABCDEF"[byte & 15];
        // SQLite's hex() of NULL is an empty string, so a NULL blob and an empty one both have to
        // give no bytes here.
        EXPECT_EQ(hex, want[5].value_or("")) << where;
        continue;
      }
      // A NULL of an untyped column has no value at all.
      EXPECT_EQ(!value || value->get_IsNull(), !want[c].has_value()) << where;
      if (!want[c] || !value) continue;
      if (c == 0) {
        EXPECT_EQ(value->get_LLong(), std::stoll(*want[c])) << where;
      } else if (c == 1) {
        const double real = std::stod(*want[c]);  // SQLite's text has 15 digits
        // The tolerance is relative to the number, so huge and tiny values are held to the same
        // digits, and a 0 has to match exactly.
        EXPECT_NEAR(value->get_Double(), real, std::abs(real) * 1e-13) << where;
      } else {
        EXPECT_EQ(LT::ToUtf8String(value->get_String().wstr()), *want[c]) << where;
      }
    }
  }
}

// Texts are cached from their bytes where no byte starts a sequence; each must read as the
// decoder reads its bytes, including stray continuation bytes, cut and overlong sequences.
TEST(CellColumn, SqliteTextsReadAsTheirBytesDecode) {
  zrtest::TempDir dir;
  const std::filesystem::path file = dir.file("texts.sqlite");
  const char* const hexTexts[] = {"", "41", "00", "41004200", "80", "BF41", "7F80BFC0", "C3A9", "C3", "41C3",
                                  "E282AC", "E282", "C0AF", "EDA080", "F09F9880", "F4908080", "FF", "C328"};
  std::string sql = "CREATE TABLE t (s TEXT);";
  // The cast from a blob keeps the bytes as they are, so zero bytes and malformed sequences reach
  // the TEXT column unchanged.
  for (const char* hex : hexTexts) sql += std::string("INSERT INTO t VALUES (CAST(X'") + hex + "' AS TEXT));";
  zrtest::RunSql(file, sql);
  const smart_ptr<zsql::I_DataSource> source = zsql::Create_DataSource_zSQLite_local(file.wstring());
  const smart_ptr<zsql::I_DataSourceCursor> cursor = source->SqlSelect(
      L"SELECT s FROM t ORDER BY rowid", zsql::kLocationClient, zsql::kLockReadOnly, zsql::kRandomAccess, nullptr);
  ASSERT_TRUE(cursor);
  ASSERT_EQ(cursor->get_RecordCount(), std::size(hexTexts));
  const auto* cells = static_cast<const zsql::I_ZCellTexts*>(cursor->QueryInterface(zsql::I_ZCellTexts::kInterfaceId));
  ASSERT_TRUE(cells);
  for (uint32_t row = 0; row < std::size(hexTexts); ++row) {
    std::string bytes;
    // Two hex digits make one byte, so each entry of the table needs an even number of digits.
    for (const char* h = hexTexts[row]; *h; h += 2) bytes += static_cast<char>(std::stoi(std::string(h, 2), nullptr, 16));
    // The expected text comes from the decoder with an explicit length, so a zero byte is decoded
    // like the others and does not end the text.
    const std::wstring decoded = String(bytes.data(), static_cast<int32_t>(bytes.size()), "UTF-8").wstr();
    cursor->put_Position(row + 1);
    // For the empty entry the call has to replace this text with an empty one; returning true
    // alone would not show that.
    std::wstring text = L"untouched";
    ASSERT_TRUE(cells->ReadCellText(0, text)) << hexTexts[row];
    EXPECT_EQ(text, decoded) << hexTexts[row];
    const smart_ptr<const I_Value> value = cursor->get_ColumnValue(0);
    ASSERT_TRUE(value) << hexTexts[row];
    EXPECT_EQ(value->get_String().wstr(), decoded) << hexTexts[row];
    // An empty text is still a value: the first entry must not turn into a null.
    EXPECT_FALSE(value->get_IsNull()) << hexTexts[row];
  }
}

}  // namespace
