/*
 * Downloads from small HTTP servers on the loopback interface to check results, redirects, limits,
 * credentials and the address policy. Since the default policy refuses loopback addresses, most
 * tests first install a scope that allows them; the last test hands its policies to DownloadURL
 * directly. Several tests also read the server's list of requests, which shows whether a refused
 * download was stopped before it connected.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "LT/net/DownloadURL.h"
#include "LT/text/Utf8.h"
#include "support/LoopbackHttpServer.h"
#include "support/ResourcePolicyScope.h"

namespace {

using Server = zrtest::LoopbackHttpServer;

// Each path stands for one behaviour, so a test picks its case by the address alone. /big holds
// 307200 bytes, more than the 262144 of kQuick, which makes it fail with those limits and succeed
// with the default ones.
Server MakeServer() {
  return Server({
      {"/ok", {200, "hello body", {}, Server::Mode::kAnswer}},
      {"/missing", {404, "not here, but a body", {}, Server::Mode::kAnswer}},
      {"/moved", {302, "", {"Location: /ok"}, Server::Mode::kAnswer}},
      {"/to-file", {302, "", {"Location: file:///etc/hostname"}, Server::Mode::kAnswer}},
      {"/stall", {200, "", {}, Server::Mode::kStall}},
      {"/endless", {200, "", {}, Server::Mode::kEndless}},
      {"/big", {200, std::string(300 * 1024, 'b'), {}, Server::Mode::kAnswer}},
  });
}

std::wstring W(const std::string& s) { return LT::FromUtf8(s); }

// Short limits keep the failing cases quick.
const LT::DownloadLimits kQuick{2000, 700, 256 * 1024};

// Passes the quick limits but no policy, so the caller needs a ResourcePolicyScope in force to
// reach the test server.
bool Fetch(const std::string& url, std::vector<uint8_t>& bytes, const std::wstring& user = L"",
           const std::wstring& password = L"", const std::wstring& agent = L"") {
  return LT::DownloadURL(bytes, W(url), user, password, agent, kQuick);
}

std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST(DownloadURL, AnswersRedirectsAndErrors) {
  const zrtest::ResourcePolicyScope loopback(zrtest::ResourcePolicyScope::AllowingLoopback());
  Server server = MakeServer();
  // Starts with old content to show that a download replaces the bytes and does not append to
  // them.
  std::vector<uint8_t> bytes = {1, 2, 3};
  EXPECT_TRUE(Fetch(server.Url("/ok"), bytes));
  EXPECT_EQ(Text(bytes), "hello body");
  EXPECT_TRUE(Fetch(server.Url("/moved"), bytes));
  EXPECT_EQ(Text(bytes), "hello body");
  EXPECT_FALSE(Fetch(server.Url("/missing"), bytes));
  // Upper-case schemes are schemes all the same.
  std::string upper = server.Url("/ok");
  // The first four characters are exactly "http"; the path must keep its case to match the
  // server's route.
  std::transform(upper.begin(), upper.begin() + 4, upper.begin(), ::toupper);
  EXPECT_TRUE(Fetch(upper, bytes));
  // The default limits serve ordinary pictures.
  EXPECT_TRUE(LT::DownloadURL(bytes, W(server.Url("/big")), L"", L"", L""));
  EXPECT_EQ(bytes.size(), 300u * 1024u);
}

TEST(DownloadURL, StalledAndEndlessServersEndByTheLimits) {
  const zrtest::ResourcePolicyScope loopback(zrtest::ResourcePolicyScope::AllowingLoopback());
  Server server = MakeServer();
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(Fetch(server.Url("/stall"), bytes));  // would wait for ever without the time-out
  EXPECT_FALSE(Fetch(server.Url("/endless"), bytes));
  // The cap also holds for what is left in the buffer after a failed download.
  EXPECT_LE(bytes.size(), kQuick.maxBytes);
  EXPECT_FALSE(Fetch(server.Url("/big"), bytes));  // declared larger than the cap
}

TEST(DownloadURL, OnlyWebAddresses) {
  const zrtest::ResourcePolicyScope loopback(zrtest::ResourcePolicyScope::AllowingLoopback());
  Server server = MakeServer();
  std::vector<uint8_t> bytes;
  // Loopback is allowed here and the server is running, so it is the form of the address that gets
  // these refused. That includes the one with host, port and path but no scheme.
  for (const std::string& url : {std::string("file:///etc/hostname"), std::string("logo.png"),
                                 std::string("127.0.0.1:") + std::to_string(server.Port()) + "/ok",
                                 std::string("ftp://127.0.0.1:") + std::to_string(server.Port()) + "/",
                                 std::string("dict://127.0.0.1:") + std::to_string(server.Port()) + "/x",
                                 std::string("")}) {
    EXPECT_FALSE(Fetch(url, bytes)) << url;
  }
  EXPECT_FALSE(Fetch(server.Url("/to-file"), bytes));  // nor may a redirect leave the web
  const auto requests = server.Requests();
  // That request is the one for /to-file; nothing from the loop above arrived.
  EXPECT_EQ(requests.size(), 1u);  // only the redirecting request reached the server
}

TEST(DownloadURL, CredentialsOnlyWithBothPartsAndTheUserAgent) {
  const zrtest::ResourcePolicyScope loopback(zrtest::ResourcePolicyScope::AllowingLoopback());
  Server server = MakeServer();
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(Fetch(server.Url("/ok"), bytes, L"user", L"pass", L"zreport-test/1"));
  // A user without a password, and below a password without a user, still fetch the page, but
  // without credentials.
  ASSERT_TRUE(Fetch(server.Url("/ok"), bytes, L"user", L"", L""));
  ASSERT_TRUE(Fetch(server.Url("/ok"), bytes, L"", L"pass", L""));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[0].find("Authorization: Basic dXNlcjpwYXNz"), std::string::npos);  // user:pass
  EXPECT_NE(requests[0].find("User-Agent: zreport-test/1"), std::string::npos);
  for (size_t i = 1; i < 3; ++i) {
    // Requests 1 and 2 had half the credentials and an empty agent, and neither header may appear
    // in them, not even with an empty value.
    EXPECT_EQ(requests[i].find("Authorization"), std::string::npos) << i;
    EXPECT_EQ(requests[i].find("User-Agent"), std::string::npos) << i;
  }
}

TEST(DownloadURL, DeadServerGivesFalse) {
  const zrtest::ResourcePolicyScope loopback(zrtest::ResourcePolicyScope::AllowingLoopback());
  int port = 0;
  {
    // The server lives only in this block. Its port is copied out first, so the address below
    // names a port that was just in use and has no listener now.
    Server gone = MakeServer();
    port = gone.Port();
  }
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(Fetch("http://127.0.0.1:" + std::to_string(port) + "/ok", bytes));
}

// Every connection goes to an address the policy allows, checked on the address the name
// resolved to, for the first request and for each redirect alike.
TEST(DownloadURL, RefusedAddressRangesAreNeverConnected) {
  LT::ResourcePolicy onlyThisServer;
  ASSERT_TRUE(LT::ParseAddressRange("127.0.0.1/32", onlyThisServer.allowed));
  Server server({{"/ok", {200, "hello body", {}, Server::Mode::kAnswer}}});
  const std::string port = std::to_string(server.Port());
  // A second server sends the redirects, so the requests for the first hop and for the target can
  // be counted apart.
  Server redirects({{"/away", {302, "", {"Location: http://127.0.0.2:" + port + "/ok"}, Server::Mode::kAnswer}},
                    {"/home", {302, "", {"Location: http://127.0.0.1:" + port + "/ok"}, Server::Mode::kAnswer}}});
  const std::string redirector = "http://127.0.0.1:" + std::to_string(redirects.Port());
  struct Case {
    std::string url;
    const LT::ResourcePolicy policy;
    bool fetched;
    const char* refused;  // the address, or "" when none was refused
  };
  const LT::ResourcePolicy defaults;
  LT::ResourcePolicy offline = zrtest::ResourcePolicyScope::AllowingLoopback();
  // Switching fetching off outweighs the allowed loopback range. It stops the download before an
  // address is judged, so no refused address is reported.
  offline.fetch = false;
  const std::vector<Case> cases = {
      {"http://127.0.0.1:" + port + "/ok", defaults, false, "127.0.0.1"},
      {"HTTP://127.0.0.1:" + port + "/ok", defaults, false, "127.0.0.1"},
      {"http://localhost:" + port + "/ok", defaults, false, ""},  // 127.0.0.1 or ::1, whichever resolves
      {"http://[::ffff:127.0.0.1]:" + port + "/ok", defaults, false, "::ffff:127.0.0.1"},
      {"http://2130706433:" + port + "/ok", defaults, false, "127.0.0.1"},
      {"http://127.0.0.1:" + port + "/ok", offline, false, ""},
      {"http://127.0.0.1:" + port + "/ok", onlyThisServer, true, ""},
      {"HTTP://127.0.0.1:" + port + "/ok", onlyThisServer, true, ""},
      {redirector + "/home", onlyThisServer, true, ""},
      {redirector + "/away", onlyThisServer, false, "127.0.0.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::vector<uint8_t> bytes;
    LT::DownloadRefusal refusal;
    EXPECT_EQ(LT::DownloadURL(bytes, W(c.url), L"", L"", L"", kQuick, c.policy, &refusal), c.fetched);
    // Compares two truth values: the body must be there when the fetch succeeds and must be absent
    // when it is refused.
    EXPECT_EQ(Text(bytes) == "hello body", c.fetched);
    // Three outcomes: a known refused address must match exactly; a success or a policy without
    // fetching reports none; otherwise, as with localhost, some address must be named, whichever
    // it was.
    if (*c.refused) {
      EXPECT_EQ(refusal.address, c.refused);
    } else if (c.fetched || !c.policy.fetch) {
      EXPECT_EQ(refusal.address, "");
    } else {
      EXPECT_NE(refusal.address, "");
    }
  }
  // Only the allowed fetches reached the servers.
  EXPECT_EQ(server.Requests().size(), 3u);
  // Both redirecting requests arrive here, as the first hop is allowed in each. The other server
  // sees the two direct fetches and the one through /home, but not the one through /away.
  EXPECT_EQ(redirects.Requests().size(), 2u);
}

}  // namespace
