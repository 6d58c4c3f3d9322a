#include <gtest/gtest.h>

#include <string>

#include "data/MySQLConnector.h"
#include "data/PostgreConnector.h"
#include "LT/text/Utf8.h"
#include "platform/shared/Exceptions.h"
#include "support/EnvironmentScope.h"

namespace {

using fbl::zsql::ConnectionParams;

// A server that takes the connection and never answers held a run for ever when the
// parameters named no time-out; now they wait 60 s, as SQL Server's do. An explicit time-out
// (0 too: the system's wait) and libpq's own PGCONNECT_TIMEOUT still decide.
TEST(ConnectTimeout, ServersThatNameNoneWaitTheDefault) {
  struct Case {
    ConnectionParams params;
    const wchar_t* postgres;  // connect_timeout libpq gets, null for none
    unsigned int mysql;
  };
  const Case cases[] = {
      {{{L"host", L"h"}}, L"60", 60},
      {{{L"host", L"h"}, {L"timeout", L"5"}}, L"5", 5},
      {{{L"host", L"h"}, {L"timeout", L"0"}}, L"0", 0},
      {{{L"host", L"h"}, {L"connect_timeout", L"7"}}, L"7", 60},  // libpq's keyword; MySQL has its own
  };
  const zrtest::EnvironmentScope noEnvironment("PGCONNECT_TIMEOUT", std::nullopt);
  for (const Case& c : cases) {
    const ConnectionParams keywords = fbl::zsql::PostgreKeywords(c.params);
    const auto found = keywords.find(L"connect_timeout");
    ASSERT_NE(found, keywords.end());
    EXPECT_EQ(found->second, c.postgres);
    EXPECT_EQ(fbl::zsql::MySQLConnectTimeout(c.params), c.mysql);
  }
  // A time-out that is no number of seconds is refused, not taken as 0, a wait for ever.
  for (const wchar_t* bad : {L"abc", L"-5", L"70000", L""}) {
    EXPECT_THROW(fbl::zsql::MySQLConnectTimeout({{L"timeout", bad}}), fbl::xException) << LT::ToUtf8String(bad);
  }
  const zrtest::EnvironmentScope environment("PGCONNECT_TIMEOUT", "9");
  EXPECT_EQ(fbl::zsql::PostgreKeywords({{L"host", L"h"}}).count(L"connect_timeout"), 0u) << "libpq reads its own";
}

}  // namespace
