#include <gtest/gtest.h>

#include <string>

#include "support/ExternalTools.h"
#include "support/FakeTdsServer.h"
#include "support/TempDir.h"

namespace zrtest {
namespace {

// FreeTDS's own client against the server: it must log in and read a result as from a real one.
class FakeTdsPeer : public ::testing::Test {
 protected:
  // tsql with a configuration of the test's own (nothing of /etc or the home folder).
  std::string Tsql(const std::string& password, const std::string& input, const std::string& encryption = "request") {
    WriteFile(dir.file("freetds.conf"), "[global]\n\ttds version = 7.4\n\tencryption = " + encryption + "\n");
    return CommandOutput("printf '" + input + "' | HOME=" + ShellQuote(dir.path().string()) +
                         " FREETDSCONF=" + ShellQuote(dir.file("freetds.conf").string()) +
                         " timeout 20 tsql -o q -H 127.0.0.1 -p " + std::to_string(server.port()) +
                         " -U zr -P " + ShellQuote(password) + " -D zreport 2>&1");
  }

  TempDir dir;
  FakeTdsServer server{"zr", "s3cret'pw"};
};

TEST_F(FakeTdsPeer, TsqlLogsInAndReadsAResult) {
  ZR_REQUIRE_TOOLS("tsql");
  server.Answer("SELECT id, name FROM item", TdsRows({{"id", TdsType::kInt}, {"name", TdsType::kNVarChar}},
                                                     {{"1", "pen"}, {"2", std::nullopt}, {"3", "größe"}}));
  const std::string output = Tsql("s3cret'pw", "SELECT id, name FROM item\\ngo\\nexit\\n");
  EXPECT_NE(output.find("id\tname\n1\tpen\n2\tNULL\n3\tgröße\n"), std::string::npos) << output;
  const TdsLogin login = server.LastLogin();
  EXPECT_EQ(login.user, "zr");
  EXPECT_EQ(login.password, "s3cret'pw");
  EXPECT_EQ(login.database, "zreport");
  EXPECT_EQ(login.tdsVersion, 0x74000004u);
  EXPECT_EQ(login.encryption, 0x00) << "encryption requested, not required";
  EXPECT_EQ(server.Queries().back(), "SELECT id, name FROM item");
}

TEST_F(FakeTdsPeer, ABadPasswordAndAnUnknownQueryAreRefused) {
  ZR_REQUIRE_TOOLS("tsql");
  EXPECT_NE(Tsql("wrong", "exit\\n").find("Login failed for user 'zr'"), std::string::npos);
  const std::string output = Tsql("s3cret'pw", "SELECT nothing\\ngo\\nexit\\n");
  EXPECT_NE(output.find("Invalid object name"), std::string::npos) << output;
}

// The date and time types as FreeTDS itself reads them; an offset travels as UTC with the
// offset beside it.
TEST_F(FakeTdsPeer, TsqlReadsTheDateAndTimeTypes) {
  ZR_REQUIRE_TOOLS("tsql");
  server.Answer("SELECT * FROM dates",
                TdsRows({{"d", TdsType::kDate}, {"t", TdsType::kTime, 0, 0, 7}, {"dt", TdsType::kDateTime2, 0, 0, 3},
                         {"dto", TdsType::kDateTimeOffset, 0, 0, 7}},
                        {{"2024-01-31", "10:20:30.1234567", "0001-01-01 23:59:59.999", "2024-01-31 01:20:30.5 +02:00"},
                         {std::nullopt, std::nullopt, std::nullopt, std::nullopt}}));
  const std::string output = Tsql("s3cret'pw", "SELECT * FROM dates\\ngo\\nexit\\n");
  // tsql shows them to the minute, in its own format.
  EXPECT_NE(output.find("d\tt\tdt\tdto\nJan 31 2024 12:00AM\tJan  1 1900 10:20AM\tJan  1 1 11:59PM\tJan 31 2024 01:20AM\n"
                        "NULL\tNULL\tNULL\tNULL\n"),
            std::string::npos)
      << output;
}

// The server offers no encryption, so a client that requires it must give up.
TEST_F(FakeTdsPeer, AClientRequiringEncryptionGivesUp) {
  ZR_REQUIRE_TOOLS("tsql");
  server.Answer("SELECT 1", TdsRows({{"n", TdsType::kInt}}, {{"1"}}));
  const std::string output = Tsql("s3cret'pw", "SELECT 1\\ngo\\nexit\\n", "require");
  EXPECT_EQ(output.find("(1 row affected)"), std::string::npos) << output;
  EXPECT_EQ(server.LastLogin().encryption, 0x01);
  EXPECT_TRUE(server.LastLogin().user.empty()) << "no login was sent";
}

}  // namespace
}  // namespace zrtest
