/*
 * Pastes bind values into SQL text in place of their $n markers and compares the result with the
 * expected literals. Small helpers make the values, Binds puts them in a list in marker order, and
 * Paste runs PasteBindLiterals under a chosen literal style, the standard one by default. The
 * tests cover the quoting of each style, independence from the locale, which digits after a dollar
 * sign count as a marker, and the reference counts left behind. The last test hands the pasted
 * text to an in-memory SQLite database and reads the values back.
 */
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LT/text/Utf8.h"
#include "data/BindLiterals.h"
#include "platform/shared/DateValue.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/ValueBinary.h"
#include "support/LocaleGuard.h"

namespace {

using fbl::zsql::BindValues;
using fbl::zsql::PasteBindLiterals;

// The length is passed on explicitly, so bytes after an embedded zero are kept.
fbl::smart_ptr<fbl::I_Value> Bytes(const std::string& bytes) {
  return fbl::smart_ptr<fbl::I_Value>(new fbl::Value_binary(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

fbl::smart_ptr<fbl::I_Value> Text(const std::wstring& text) {
  fbl::smart_ptr<fbl::I_Value> value(new fbl::Value_string);
  value->put_String(text);
  return value;
}
fbl::smart_ptr<fbl::I_Value> Long(int32_t v) {
  auto value = fbl::CreateValueLong();
  value->put_Long(v);
  return value;
}
// V has to be named by the caller, as in Parsed<fbl::Value_date>, since only the text is an
// argument. The text becomes a value through the put_String of that class.
template <class V>
fbl::smart_ptr<fbl::I_Value> Parsed(const wchar_t* text) {
  fbl::smart_ptr<fbl::I_Value> value(new V);
  value->put_String(text);
  return value;
}

fbl::smart_ptr<BindValues> Binds(std::vector<fbl::smart_ptr<fbl::I_Value>> values) {
  fbl::smart_ptr<BindValues> binds(new BindValues);
  for (auto& v : values) binds->AddItem(v);
  return binds;
}

// The query is taken by value because PasteBindLiterals edits it in place; the edited copy is the
// result.
std::wstring Paste(std::wstring query, fbl::smart_ptr<BindValues> binds,
                   const fbl::zsql::I_LiteralStyle& style = fbl::zsql::StandardLiteralStyle()) {
  PasteBindLiterals(query, std::move(binds), style);
  return query;
}

TEST(BindLiterals, LiteralsByStyle) {
  // A null standard text marks a value checked in the backslash style alone; the loop then skips
  // the SQL Server text as well.
  struct Case {
    fbl::smart_ptr<fbl::I_Value> value;
    const wchar_t* backslash;
    const wchar_t* standard;
    const wchar_t* sqlServer;
  };
  // The backslash style puts a backslash before quotes and backslashes and writes a line break as
  // \r\n in letters. The other two double the single quote and leave the rest as it is, so a\b"c
  // changes only in the first column. A long that was never given a number is null and becomes
  // NULL. Bytes turn into two hex digits each: A, B, 0 and 0xFF give 414200FF.
  const Case cases[] = {
      {Text(L"O'Brien"), L"'O\\'Brien'", L"'O''Brien'", L"N'O''Brien'"},
      {Text(L"a\\b\"c"), L"'a\\\\b\\\"c'", L"'a\\b\"c'", L"N'a\\b\"c'"},
      {Text(std::wstring(L"a\0b", 3)), L"'a\\0b'", nullptr, nullptr},
      {Text(L"x\r\ny"), L"'x\\r\\ny'", L"'x\r\ny'", L"N'x\r\ny'"},
      {Text(L"\u00E9\U0001F600"), L"'\u00E9\U0001F600'", L"'\u00E9\U0001F600'", L"N'\u00E9\U0001F600'"},
      {fbl::CreateValueLong(), L"NULL", L"NULL", L"NULL"},
      {Parsed<fbl::Value_date>(L"2024-01-31"), L"'2024-01-31'", L"'2024-01-31'", L"N'2024-01-31'"},
      {Parsed<fbl::Value_time>(L"10:05:00.250"), L"'10:05:00.250'", L"'10:05:00.250'", L"N'10:05:00.250'"},
      {Parsed<fbl::Value_datetime>(L"2024-01-31 10:05:00"), L"'2024-01-31 10:05:00'", L"'2024-01-31 10:05:00'",
       L"N'2024-01-31 10:05:00'"},
      {Long(-42), L"-42", L"-42", L"-42"},
      {Bytes(std::string("AB\0\xFF", 4)), L"X'414200FF'", L"X'414200FF'",
       L"0x414200FF"},
      {Bytes(""), L"X''", L"X''", L"0x"},
  };
  int index = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(Paste(L"v=$1", Binds({c.value}), fbl::zsql::BackslashLiteralStyle()), std::wstring(L"v=") + c.backslash)
        << index;
    if (c.standard) {
      EXPECT_EQ(Paste(L"v=$1", Binds({c.value})), std::wstring(L"v=") + c.standard) << index;
      EXPECT_EQ(Paste(L"v=$1", Binds({c.value}), fbl::zsql::SqlServerLiteralStyle()),
                std::wstring(L"v=") + c.sqlServer) << index;
    }
    ++index;
  }
}

// No quote or backslash of the value reaches the SQL text, whatever the session's mode.
TEST(BindLiterals, EscapeFreeMySQLLiterals) {
  const fbl::zsql::I_LiteralStyle& style = fbl::zsql::EscapeFreeMySQLLiteralStyle();
  EXPECT_EQ(Paste(L"v=$1", Binds({Text(L"O'B\\")}), style), L"v=_utf8mb4 X'4F27425C'");
  EXPECT_EQ(Paste(L"v=$1", Binds({Text(L"\u00E9")}), style), L"v=_utf8mb4 X'C3A9'");
  EXPECT_EQ(Paste(L"v=$1", Binds({Text(L"")}), style), L"v=_utf8mb4 X''");
  EXPECT_EQ(Paste(L"v=$1", Binds({Parsed<fbl::Value_date>(L"2024-01-31")}), style),
            L"v=_utf8mb4 X'323032342D30312D3331'");
  EXPECT_EQ(Paste(L"v=$1", Binds({Bytes("AB")}), style), L"v=X'4142'");
}

TEST(BindLiterals, BooleansAndDoublesIgnoreTheLocale) {
  // A number formatted by a locale with a decimal comma would come out as -2,5, which SQL reads as
  // two items.
  ZR_WITH_LOCALE(comma, zrtest::kCommaLocale);
  auto yes = fbl::CreateValueBoolean();
  yes->put_Boolean(true);
  auto no = fbl::CreateValueBoolean();
  no->put_Boolean(false);
  auto half = fbl::CreateValueDouble();
  half->put_Double(-2.5);
  auto tiny = fbl::CreateValueDouble();
  tiny->put_Double(1e-300);
  auto nan = fbl::CreateValueDouble();
  // NaN has no numeric literal in SQL, so the expected text for $5 is NULL.
  nan->put_Double(std::nan(""));
  EXPECT_EQ(Paste(L"$1 $2 $3 $4 $5", Binds({yes, no, half, tiny, nan})), L"1 0 -2.5 1e-300 NULL");
}

// A decimal of an embedder's own kind goes into the SQL by its text only when that text is
// plain digits; any other text could end the literal, so its number goes instead.
class ForeignDecimal final : public fbl::Value_imp {
 public:
  // The setters below do nothing, so this is the one place where the value stops being null.
  explicit ForeignDecimal(std::wstring text) : mText(std::move(text)) { mIsNull = false; }
  uint32_t get_Type() const override { return fbl::kTypeNumeric; }
  fbl::VALUE_CATEGORY get_Category() const override { return fbl::vcReal; }
  fbl::String get_String(int32_t) const override { return fbl::String(mText); }
  void put_String(const fbl::String&) override {}
  bool get_Boolean() const override { return true; }
  void put_Boolean(bool) override {}
  int32_t get_Long() const override { return 7; }
  void put_Long(int32_t) override {}
  int64_t get_LLong() const override { return 7; }
  void put_LLong(int64_t) override {}
  // The number differs from the text and from the whole 7 of the integer getters, so 7.5 in the
  // SQL shows that the fallback went through get_Double.
  double get_Double() const override { return 7.5; }
  void put_Double(double) override {}
  uint32_t get_ByteLength() const override { return 0; }
  void* begin() override { return nullptr; }
  const void* begin() const override { return nullptr; }

 private:
  std::wstring mText;
};

TEST(BindLiterals, ADecimalGoesByItsTextOnlyWhenItIsPlainDigits) {
  // Twenty digits before the point are more than a double can hold. Seeing them unchanged in the
  // result proves that the text was used and not the number.
  const fbl::smart_ptr<fbl::I_Value> plain(new ForeignDecimal(L"-12345678901234567890.125"));
  const fbl::smart_ptr<fbl::I_Value> hostile(new ForeignDecimal(L"1) OR (1=1"));
  for (const fbl::zsql::I_LiteralStyle* style :
       {&fbl::zsql::StandardLiteralStyle(), &fbl::zsql::BackslashLiteralStyle(), &fbl::zsql::SqlServerLiteralStyle()}) {
    EXPECT_EQ(Paste(L"$1 $2", Binds({plain, hostile}), *style), L"-12345678901234567890.125 7.5");
  }
}

TEST(BindLiterals, MarkersAreTheLongestNumberedRun) {
  std::vector<fbl::smart_ptr<fbl::I_Value>> twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back(Long(i * 100));
  // With twelve elements "$123" takes the longest number that has one, 12, and the 3 stays as
  // text: 1200 and then 3 give 12003.
  EXPECT_EQ(Paste(L"$12 $123 $1", Binds(twelve)), L"1200 12003 100");

  std::vector<fbl::smart_ptr<fbl::I_Value>> five(twelve.begin(), twelve.begin() + 5);
  // With five elements "$12" falls back to element 1 followed by a 2, so 100 becomes 1002. "$6"
  // has no element and no shorter number to fall back to. A number starting with 0 is no marker,
  // nor is a lone dollar sign.
  EXPECT_EQ(Paste(L"$12 $5 $6 $0 $01 $", Binds(five)), L"1002 500 $6 $0 $01 $");

  // Element 12 null and element 1 set: "$12" stays a marker, never element 1 and "2".
  twelve[11] = nullptr;
  EXPECT_EQ(Paste(L"a=$12 b=$1", Binds(twelve)), L"a=$12 b=100");
  twelve[0] = nullptr;
  EXPECT_EQ(Paste(L"$1 $2", Binds(twelve)), L"$1 200");

  // Pasted text is never scanned again; markers in strings and comments are replaced.
  EXPECT_EQ(Paste(L"$1, '$2' -- $2", Binds({Text(L"costs $2"), Long(5)})), L"'costs $2', '5' -- 5");
  // The digits exceed the integer types, and no leading part of them equals 1, the only element.
  // The run has to stay as it is instead of wrapping round to some valid index.
  EXPECT_EQ(Paste(L"SELECT $99999999999999999999999", Binds({Long(1)})), L"SELECT $99999999999999999999999");
}

TEST(BindLiterals, NoBindsLeaveTheQueryAndEverythingIsReleased) {
  EXPECT_EQ(Paste(L"SELECT $1", nullptr), L"SELECT $1");
  EXPECT_EQ(Paste(L"SELECT $1", Binds({})), L"SELECT $1");
  auto value = Long(3);
  auto binds = Binds({value});
  EXPECT_EQ(Paste(L"SELECT $1", binds), L"SELECT 3");
  // Pasting keeps no reference: the list is held here only, and the value by the local variable
  // and by the list.
  EXPECT_EQ(binds->get_RefsCount(), 1u);
  EXPECT_EQ(value->get_RefsCount(), 2u);
  EXPECT_FALSE(fbl::gIsGlobalLockTaken);
}

// A real SQL engine reads the standard style's literals back exactly.
TEST(BindLiterals, StandardLiteralsRoundTripThroughSqlite) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  // The length is given because the first byte is zero; a plain C string would be empty. The rest
  // holds a quote, a backslash, a byte that is not valid UTF-8, and characters that would end a
  // statement or open a comment.
  const std::string bytes("\0'\\\xFF;--", 7);
  const std::wstring texts[] = {L"O'Brien", L"a\\b", L"x\r\ny", L"''--;", L"\u00E9\U0001F600", L"it\\'s"};
  for (const std::wstring& text : texts) {
    // sqlite3_prepare_v2 takes UTF-8, so the pasted wide text is converted first.
    const std::string sql = LT::ToUtf8String(Paste(L"SELECT $1, $2", Binds({Text(text), Bytes(bytes)})));
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // SQLite owns the column memory and gives it up at finalize, so the bytes are copied into a
    // string before that.
    const std::string got(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), sqlite3_column_bytes(stmt, 0));
    EXPECT_EQ(LT::FromUtf8(got), text);
    ASSERT_EQ(sqlite3_column_type(stmt, 1), SQLITE_BLOB);
    EXPECT_EQ(std::string(static_cast<const char*>(sqlite3_column_blob(stmt, 1)), sqlite3_column_bytes(stmt, 1)), bytes);
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
}

}  // namespace
