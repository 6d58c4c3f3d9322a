#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LT/net/ResourceAccess.h"
#include "LT/text/Utf8.h"
#include "support/LoopbackHttpServer.h"
#include "support/ResourcePolicyScope.h"
#include "support/TempDir.h"

namespace {

using Server = zrtest::LoopbackHttpServer;
using Clock = std::chrono::steady_clock;

std::wstring W(const std::string& s) { return LT::FromUtf8(s); }
std::wstring W(const std::filesystem::path& p) { return LT::FromUtf8(p.string()); }

struct Logged {
  std::vector<std::wstring> lines;
  LT::ResourceAccess::Log Sink() {
    return [this](const std::wstring& line) { lines.push_back(line); };
  }
  size_t Count(const std::wstring& part) const {
    size_t n = 0;
    for (const std::wstring& line : lines) n += line.find(part) != std::wstring::npos;
    return n;
  }
};

// Files come from the allowed folders only (links resolved first), regular files only, and
// each refusal is logged once however often it is asked for.
TEST(ResourceAccess, FilesOnlyFromAllowedFoldersAndOnlyRegularOnes) {
  zrtest::TempDir dir;
  std::filesystem::create_directories(dir.file("allowed"));
  std::filesystem::create_directories(dir.file("allowed-not"));
  zrtest::WriteFile(dir.file("allowed/a.png"), "in");
  zrtest::WriteFile(dir.file("allowed-not/b.png"), "out");
  std::filesystem::create_symlink(dir.file("allowed-not/b.png"), dir.file("allowed/link.png"));
  ASSERT_EQ(::mkfifo(dir.file("allowed/fifo").c_str(), 0600), 0);
  LT::ResourcePolicy policy;
  policy.anyFolder = false;
  policy.folders = {std::filesystem::canonical(dir.file("allowed")).string()};
  const zrtest::ResourcePolicyScope scope(policy);
  Logged log;
  LT::ResourceAccess access(log.Sink());
  struct Case {
    std::filesystem::path path;
    std::string bytes;
    const wchar_t* logged;  // part of the one log line; null for none
  };
  const std::vector<Case> cases = {
      {dir.file("allowed/a.png"), "in", nullptr},
      {dir.file("allowed/../allowed/a.png"), "in", nullptr},
      {dir.file("allowed-not/b.png"), "", L"outside the folders"},
      {dir.file("allowed/link.png"), "", L"outside the folders"},
      {dir.file("allowed/fifo"), "", L"no regular file"},
      {dir.file("allowed"), "", L"no regular file"},
      {dir.file("allowed/none.png"), "", nullptr},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path.string());
      const std::vector<uint8_t> bytes = access.Read(W(c.path));
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
      if (c.logged) {
        EXPECT_EQ(log.Count(L"\"" + W(c.path) + L"\""), 1u);
      }
    }
  }
  EXPECT_EQ(log.lines.size(), 4u);
}

// A FIFO never blocks the reader, whatever the policy; a writer that opens it finds nobody.
TEST(ResourceAccess, AFifoIsRefusedWithoutWaitingForAWriter) {
  zrtest::TempDir dir;
  const std::filesystem::path fifo = dir.file("pipe.png");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto read = std::async(std::launch::async, [&] { return LT::ResourceAccess().Read(W(fifo)); });
  if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Lets a blocked open return so the test can end.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    FAIL() << "reading a FIFO blocked";
  }
  EXPECT_TRUE(read.get().empty());
}

// Each address from data may stall up to its own time-out; the run as a whole stops fetching
// once its time for fetching is used up, and says so once.
TEST(ResourceAccess, ARunStopsFetchingWhenItsTimeIsUsedUp) {
  std::map<std::string, Server::Response> routes = {{"/ok", {200, "fine", {}, Server::Mode::kAnswer}}};
  for (int i = 0; i < 5; ++i) routes["/silent" + std::to_string(i)] = {200, "", {}, Server::Mode::kStall};
  Server server(routes);
  LT::ResourcePolicy policy = zrtest::ResourcePolicyScope::AllowingLoopback();
  policy.fetchSeconds = 1;
  const zrtest::ResourcePolicyScope scope(policy);
  Logged log;
  LT::ResourceAccess access(log.Sink());
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(access.Read(W(server.Url("/ok"))), std::vector<uint8_t>({'f', 'i', 'n', 'e'}));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(access.Read(W(server.Url("/silent" + std::to_string(i)))).empty());
  EXPECT_TRUE(access.Read(W(server.Url("/ok"))).empty());
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
  EXPECT_EQ(log.Count(L"used up"), 1u);
  EXPECT_EQ(log.lines.size(), 1u);

  // A new run has its time again.
  access.StartRun();
  EXPECT_FALSE(access.Read(W(server.Url("/ok"))).empty());
}

// The default policy refuses loopback addresses, also in capitals, and logs each once;
// --offline-like policies fetch nothing.
TEST(ResourceAccess, RefusedAddressesAreLoggedOnce) {
  Server server({{"/ok", {200, "fine", {}, Server::Mode::kAnswer}}});
  Logged log;
  LT::ResourceAccess access(log.Sink());
  const std::string upper = "HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/ok";
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(access.Read(W(server.Url("/ok"))).empty());
    EXPECT_TRUE(access.Read(W(upper)).empty());
  }
  EXPECT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.Count(L"leads to 127.0.0.1"), 2u);
  EXPECT_TRUE(server.Requests().empty());

  LT::ResourcePolicy offline = zrtest::ResourcePolicyScope::AllowingLoopback();
  offline.fetch = false;
  const zrtest::ResourcePolicyScope scope(offline);
  access.StartRun();
  EXPECT_TRUE(access.Read(W(server.Url("/ok"))).empty());
  EXPECT_EQ(log.Count(L"fetching addresses is off"), 1u);
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
