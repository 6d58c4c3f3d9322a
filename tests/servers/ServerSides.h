#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "include/zreport/DataSourceFactories.h"
#include "LT/text/Utf8.h"
#include "platform/shared/DateValue.h"
#include "platform/shared/DecimalValue.h"
#include "support/SalesDatabase.h"
#include "support/DatabaseServers.h"

namespace zrtest {

inline fbl::smart_ptr<fbl::I_Value> Bind(fbl::smart_ptr<fbl::I_Value> value, const wchar_t* text) {
  if (text) value->put_String(fbl::String(text));
  return value;
}

inline fbl::smart_ptr<fbl::zsql::BindValues> Binds(std::initializer_list<fbl::smart_ptr<fbl::I_Value>> values) {
  fbl::smart_ptr<fbl::zsql::BindValues> binds(new fbl::zsql::BindValues);
  for (const auto& v : values) binds->AddItem(v);
  return binds;
}

inline fbl::smart_ptr<fbl::I_Value> Text(const wchar_t* text) {
  return Bind(fbl::smart_ptr<fbl::I_Value>(new fbl::Value_string), text);
}

// Bind values that "SELECT $1" must give back exactly: quotes, backslashes and the injection
// they would allow, line breaks, characters beyond the BMP, markers, numbers, dates, NULL.
struct BindCase {
  fbl::smart_ptr<fbl::I_Value> value;
  const wchar_t* expected;  // null: SQL NULL
};

inline std::vector<BindCase> BindRoundTripCases() {
  return {
      {Text(L"O'Brien \\ \"quoted\" \\'"), L"O'Brien \\ \"quoted\" \\'"},
      {Text(L"two\nlines\r\nand a tab\t"), L"two\nlines\r\nand a tab\t"},
      {Text(L"x\\'; SELECT 1; -- "), L"x\\'; SELECT 1; -- "},
      {Text(L"ends in \\"), L"ends in \\"},
      {Text(L"Grüße, 日本, \U0001F600"), L"Grüße, 日本, \U0001F600"},
      {Text(L"$1 and $2"), L"$1 and $2"},
      // Dollar quotes, comment marks and quotes of other scripts, a backslash before them.
      {Text(L"$$ a $$ $q$ b $q$ */ /* -- #"), L"$$ a $$ $q$ b $q$ */ /* -- #"},
      {Text(L"\u2019 \u02BC \uFF07 \u201C \\\u2019' \\\uFF07"), L"\u2019 \u02BC \uFF07 \u201C \\\u2019' \\\uFF07"},
      {Text(L""), L""},
      {Bind(fbl::CreateValueLLong(), L"-9223372036854775807"), L"-9223372036854775807"},
      {Bind(fbl::CreateValueDouble(), L"2.5"), L"2.5"},
      // A decimal of a master record (a sub-report's link) arrives digit for digit.
      {Bind(fbl::CreateValueDecimal(), L"-12345678901234567890.1234567891"), L"-12345678901234567890.1234567891"},
      {Bind(fbl::smart_ptr<fbl::I_Value>(new fbl::Value_date), L"2024-02-29"), L"2024-02-29"},
      {Bind(fbl::smart_ptr<fbl::I_Value>(new fbl::Value_time), L"13:14:15"), L"13:14:15"},
      {Bind(fbl::smart_ptr<fbl::I_Value>(new fbl::Value_datetime), L"2024-02-29 13:14:15"), L"2024-02-29 13:14:15"},
      {Text(nullptr), nullptr},  // a text value that was never set is NULL
  };
}

// Each case through "SELECT $1 AS v" comes back as it went.
inline void ExpectBindsRoundTrip(fbl::zsql::I_DataSource& source) {
  for (const BindCase& c : BindRoundTripCases()) {
    SCOPED_TRACE(c.expected ? LT::ToUtf8String(c.expected) : "NULL");
    fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor = Select(source, L"SELECT $1 AS v", Binds({c.value}));
    ASSERT_TRUE(cursor);
    ASSERT_EQ(cursor->get_RecordCount(), 1u);
    ASSERT_TRUE(cursor->FirstRecord());
    EXPECT_EQ(cursor->get_ColumnValue(0)->get_IsNull(), c.expected == nullptr);
    if (c.expected) {
      EXPECT_EQ(cursor->get_ColumnValueString(0), c.expected);
    }
  }
}

// What the tests over both client-library connectors need to know of each server.
struct PostgresSide {
  static DatabaseServer& Server() { return SharedPostgres(); }
  static fbl::smart_ptr<fbl::zsql::I_DataSource> Open(const fbl::zsql::ConnectionParams& params) {
    return fbl::zsql::Create_DataSource_Postgre(params);
  }
  static constexpr wchar_t kQuoteChar = L'"';
  static constexpr const wchar_t* kSleep = L"SELECT pg_sleep(0.6)";
  // libpq's words for a port nobody listens on.
  static constexpr const char* kRefused = "Connection refused";
  // Which result a batch of two row sets gives: the last.
  static constexpr const wchar_t* kBatchColumn = L"b";
  static constexpr const char* kScheme = "postgresql://";
  // A sequence's next value, which a read-only session may not take, and the refusal.
  static constexpr const char* kNextTick = "nextval('ticks')";
  static constexpr const char* kReadOnlyRefusal = "cannot execute nextval() in a read-only transaction";
};

struct MariaDbSide {
  static DatabaseServer& Server() { return SharedMariaDb(); }
  static fbl::smart_ptr<fbl::zsql::I_DataSource> Open(const fbl::zsql::ConnectionParams& params) {
    return fbl::zsql::Create_DataSource_MySQL(params);
  }
  static constexpr wchar_t kQuoteChar = L'`';
  static constexpr const wchar_t* kSleep = L"SELECT SLEEP(0.6)";
  static constexpr const char* kRefused = "Can't connect to server on '127.0.0.1'";
  static constexpr const wchar_t* kBatchColumn = L"a";  // the first
  static constexpr const char* kScheme = "mysql://";
  static constexpr const char* kNextTick = "NEXTVAL(ticks)";
  static constexpr const char* kReadOnlyRefusal = "Cannot execute statement in a READ ONLY transaction";
};

using ServerSides = ::testing::Types<PostgresSide, MariaDbSide>;

class SideNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, PostgresSide> ? "PostgreSQL" : "MariaDB";
  }
};

// A test over one server, which must be running: a server that is missing or does not start
// fails the test with the reason.
template <class Side>
class OnServer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Side::Server().ok()) << Side::Server().failure(); }

  DatabaseServer& server() { return Side::Server(); }
  fbl::smart_ptr<fbl::zsql::I_DataSource> Open() { return Side::Open(Side::Server().Params()); }
  void Exec(const std::string& sql) { ASSERT_EQ(server().Exec(sql), "") << sql; }
  // The server as `zreport --data` names it, with its own password or another one.
  std::string HostUrl() { return HostUrl(server().password()); }
  std::string HostUrl(const std::string& password) {
    return std::string(Side::kScheme) + "host=127.0.0.1 port=" + std::to_string(server().port()) +
           " user=zr password=" + password + " dbname=zreport";
  }
};

}  // namespace zrtest
