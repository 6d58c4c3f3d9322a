// Literals a query of its own is written with ($E's record): each value read back by the
// server is the value written, texts that would break out of their quotes included, and
// dates, times and booleans are of their kind there.
#include <string>
#include <vector>

#include "ServerSides.h"
#include "data/BindLiterals.h"
#include "data/SqlDialect.h"

namespace zrtest {
namespace {

using namespace fbl::zsql;
using fbl::smart_ptr;

template <class Side>
class TypedLiterals : public OnServer<Side> {};
TYPED_TEST_SUITE(TypedLiterals, ServerSides, SideNames);

std::wstring Pasted(const std::wstring& query, const smart_ptr<fbl::I_Value>& value, const I_LiteralStyle& style) {
  std::wstring text = query;
  PasteBindLiterals(text, Binds({value}), style);
  return text;
}

TYPED_TEST(TypedLiterals, ReadBackAsWrittenAndOfTheirKind) {
  smart_ptr<I_DataSource> source = this->Open();
  const I_LiteralStyle& style = TypedLiteralStyle(DialectOf(*source));
  for (const BindCase& c : BindRoundTripCases()) {
    if (!c.expected) continue;  // a NULL's literal comes from its column's type
    SCOPED_TRACE(LT::ToUtf8String(c.expected));
    smart_ptr<I_DataSourceCursor> cursor = Select(*source, Pasted(L"SELECT $1 AS v", c.value, style));
    ASSERT_TRUE(cursor && cursor->FirstRecord());
    EXPECT_EQ(cursor->get_ColumnValueString(0), c.expected);
  }
  // Of their kind where they stand as a row's columns (a quoted text would be text there on
  // PostgreSQL): dates compared with dates, times with times, a boolean in AND; a NULL of each
  // column type where a value of that type may stand.
  auto date = [](const wchar_t* text) { return Bind(smart_ptr<fbl::I_Value>(new fbl::Value_date), text); };
  struct Kind {
    std::wstring literal;
    const wchar_t* test;
  } kinds[] = {
      {Pasted(L"$1", date(L"2024-02-29"), style), L"x > DATE '2024-02-28'"},
      {Pasted(L"$1", Bind(smart_ptr<fbl::I_Value>(new fbl::Value_time), L"13:14:15"), style), L"x < TIME '13:20:00'"},
      {Pasted(L"$1", Bind(smart_ptr<fbl::I_Value>(new fbl::Value_datetime), L"2024-02-29 13:14:15"), style),
       L"x > TIMESTAMP '2024-02-29 13:00:00'"},
      {Pasted(L"$1", Bind(fbl::CreateValueBoolean(), L"1"), style), L"x AND 1 = 1"},
      {style.NullLiteral(fbl::kTypeLong), L"COALESCE(x, 0) + 1 = 1"},
      {style.NullLiteral(fbl::kTypeDate), L"COALESCE(x, DATE '2000-01-01') < DATE '2001-01-01'"},
      {style.NullLiteral(fbl::kTypeBoolean), L"COALESCE(x, 1 = 1)"},
  };
  for (const Kind& k : kinds) {
    const std::wstring query =
        L"SELECT CASE WHEN " + std::wstring(k.test) + L" THEN 'yes' ELSE 'no' END AS v FROM (SELECT " + k.literal +
        L" AS x) AS r";
    SCOPED_TRACE(LT::ToUtf8String(query));
    smart_ptr<I_DataSourceCursor> cursor = Select(*source, query);
    ASSERT_TRUE(cursor && cursor->FirstRecord());
    EXPECT_EQ(cursor->get_ColumnValueString(0), L"yes");
  }
}

}  // namespace
}  // namespace zrtest
