#pragma once

#include <gtest/gtest.h>

#include <string>

#include "include/zreport/DataSourceFactories.h"
#include "support/DatabaseServers.h"

namespace zrtest {

// The bytes of a cell, read the way the engine reads them.
inline std::string Bytes(fbl::zsql::I_DataSourceCursor& cursor, uint32_t column) {
  std::string bytes(cursor.get_ColumnDataSize(column), '\0');
  bytes.resize(cursor.ReadColumnData(column, bytes.data(), static_cast<uint32_t>(bytes.size())));
  return bytes;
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
};

}  // namespace zrtest
