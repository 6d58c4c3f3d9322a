/*
 * Runs PrepareSSHTunnelIfNeed against a private SSH server and checks what it opens, what it
 * refuses and when its thread ends. A successful call rewrites host and port to the tunnel's local
 * end; a test connects there, and its bytes travel through the SSH server to an EchoServer and
 * back with a "!" added. Set-ups that must fail go through Refusal, which hands back the error
 * text to search. Where a test checks that the tunnel's thread ends, it counts the threads before
 * opening the tunnel and compares afterwards.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "LT/text/Utf8.h"
#include "data/SSHTunnel.h"
#include "include/zreport/SSHTunnel.h"
#include "platform/shared/Exceptions.h"
#include "support/ChildProcess.h"
#include "support/EnvironmentScope.h"
#include "support/ExternalTools.h"
#include "support/Loopback.h"
#include "support/LoopbackHttpServer.h"
#include "support/SshPasswordUser.h"
#include "support/SshServer.h"
#include "support/TempDir.h"

namespace {

using fbl::zsql::ConnectionParams;
using fbl::zsql::PrepareSSHTunnelIfNeed;
using namespace std::chrono_literals;

// Ends the whole test program when a tunnel test hangs, so CI fails instead of waiting.
class Watchdog {
 public:
  // The predicate keeps a spurious wake-up from ending the wait early: wait_for gives false only
  // when 60 seconds have passed with mStop still unset.
  Watchdog()
      : mThread([this] {
          std::unique_lock lock(mMutex);
          if (!mDone.wait_for(lock, 60s, [this] { return mStop; })) {
            std::fprintf(stderr, "tunnel test hung: watchdog ends the run\n");
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      // Setting the flag under the lock keeps the notification from falling between the thread's
      // check of mStop and its going to sleep, where it would be lost and the join would last the
      // full 60 seconds.
      std::lock_guard lock(mMutex);
      mStop = true;
    }
    mDone.notify_all();
    mThread.join();
  }

 private:
  std::mutex mMutex;
  std::condition_variable mDone;
  bool mStop = false;
  // Declared last because the thread starts during construction and uses the mutex, the condition
  // and the flag at once; members are built in the order of their declaration.
  std::thread mThread;
};

// Gives a connected socket the caller must close, or -1. After 10 seconds without data recv
// returns -1, which ends the "got > 0" loops of the tests instead of blocking them.
int ConnectLoopback(int port) {
  const int fd = zrtest::ConnectToLoopback(port);
  if (fd < 0) return -1;
  const timeval limit{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  return fd;
}

// Serves one connection, sending back what it receives, each chunk with a "!" after it.
class EchoServer {
 public:
  EchoServer() {
    // Listening starts before the thread does, so port() is valid and a client can connect as soon
    // as the constructor returns, even if accept has not been reached yet.
    mListener = zrtest::ListenOnLoopback(1, mPort);
    mThread = std::thread([this] {
      const int client = accept(mListener, nullptr, nullptr);
      if (client < 0) return;
      char buffer[4096];
      // A chunk is whatever one recv returns, so the number of "!" depends on how the stream is
      // split. 100000 bytes need at least 25 chunks of up to 4096 bytes and come back with at
      // least 25 marks.
      for (ssize_t got; (got = recv(client, buffer, sizeof buffer, 0)) > 0;) {
        send(client, buffer, got, MSG_NOSIGNAL);
        send(client, "!", 1, MSG_NOSIGNAL);
      }
      close(client);
    });
  }
  ~EchoServer() {
    // Wakes an accept that no client ever answered, so that the join can return. Once a client is
    // connected, the thread ends only when that connection does, so a test closes its client
    // before the EchoServer goes out of scope.
    shutdown(mListener, SHUT_RDWR);
    mThread.join();
    // Closed only after the join, as the thread reads mListener and the number could otherwise be
    // reused under it.
    close(mListener);
  }
  int port() const { return mPort; }

 private:
  int mListener = -1;
  int mPort = 0;
  std::thread mThread;
};

// Linux lists one entry for each thread of the process in this folder, so the count covers the
// watchdog and echo threads too. Only a comparison with an earlier count means something.
size_t ThreadCount() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                           std::filesystem::directory_iterator()));
}

// Waits until the tunnel thread has ended (the count is back to what it was).
// The time-out bounds the SSH handshake too, which a loaded machine can stretch past a second.
const wchar_t kShortTimeout[] = L"4";

// Polls for up to 3000 times 10 ms, about 30 seconds, which stays below the watchdog's 60. The
// test is "at most" because an echo thread included in the earlier count may have ended as well.
bool ThreadsBackTo(size_t count) {
  for (int i = 0; i < 3000 && ThreadCount() > count; ++i) std::this_thread::sleep_for(10ms);
  return ThreadCount() <= count;
}

// The error of a set-up that must fail.
std::string Refusal(ConnectionParams params) {
  try {
    // Works on a copy of the parameters, so the caller's set stays as it was. An exception of
    // another type is not caught here and fails the test by itself.
    PrepareSSHTunnelIfNeed(nullptr, params, 5432);
  } catch (const fbl::xReportError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 611593u);
    return e.what();
  }
  ADD_FAILURE() << "the tunnel opened";
  return "";
}

// Tunnel tests against a private OpenSSH server that admits this user with a key.
class SSHTunnelServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_TOOLS("ssh-keygen", "/usr/sbin/sshd");
    // The fixture's members are built before SetUp runs, so a server that did not start is found
    // here, and the fatal assertion keeps the test body from running.
    ASSERT_TRUE(server.ok()) << server.failure();
  }
  void TearDown() override {
    // TearDown runs while the members still live, so the server's log can still be read.
    if (HasFailure()) std::fprintf(stderr, "sshd log:\n%s\n", server.Log().c_str());
  }

  ConnectionParams Params(int remotePort) const { return server.TunnelParams(remotePort); }

  // First member, so it is built before the server starts and destroyed after the server is gone:
  // the 60 seconds cover start, test body and shutdown together.
  Watchdog watchdog;
  // Must stay above home, which takes its value from this folder's path and, being destroyed in
  // reverse order, ends before the folder does.
  zrtest::TempDir dir;
  zrtest::SshServer server;
  // The user's folder, empty unless a test fills it.
  zrtest::EnvironmentScope home{"HOME", dir.path().string()};
};

// Sends a text through the tunnel's local end and gives what comes back.
std::string RoundTrip(int fd, const std::string& text) {
  send(fd, text.data(), text.size(), MSG_NOSIGNAL);
  std::string back;
  char buffer[256];
  // Waits for the text and one "!" more: "ping" has 4 bytes, so the loop ends at 5. A closed
  // connection or the receive time-out ends it sooner, and the shorter result then fails the
  // caller's comparison.
  for (ssize_t got; back.size() < text.size() + 1 && (got = recv(fd, buffer, sizeof buffer, 0)) > 0;)
    back.append(buffer, got);
  return back;
}

// Only exactly "true" starts one; any other word than "false" is refused, as connecting
// straight to the server would pass by the tunnel asked for.
TEST(SSHTunnel, OnlyExactlyTrueStartsOne) {
  for (const wchar_t* flag : {L"", L"false", L"TRUE", L"True", L"1", L"yes"}) {
    ConnectionParams params = {{L"ssh", flag}, {L"host", L"db"}, {L"port", L"7"}};
    const ConnectionParams before = params;
    // The two flags that leave the tunnel off without an error; the other four must throw.
    const bool off = flag[0] == 0 || std::wstring(flag) == L"false";
    try {
      PrepareSSHTunnelIfNeed(nullptr, params, 5432);
      EXPECT_TRUE(off) << "no refusal of ssh=" << LT::ToUtf8String(flag);
    } catch (const fbl::xException& e) {
      EXPECT_FALSE(off) << LT::ToUtf8String(flag);
      EXPECT_EQ(e.get_ErrorCode(), 611593u);
      EXPECT_NE(e.get_ErrorString().wstr().find(L"is neither true nor false"), std::wstring::npos);
    }
    // Checked after both outcomes: neither a tunnel left off nor a refusal may change the
    // parameters.
    EXPECT_EQ(params, before);
  }
  ConnectionParams none = {{L"host", L"db"}};
  PrepareSSHTunnelIfNeed(nullptr, none, 5432);
  EXPECT_EQ(none, (ConnectionParams{{L"host", L"db"}}));
}

TEST(SSHTunnel, ErrorTexts) {
  // Zero, a positive code and -37 give no text at all. A code without an explanation of its own,
  // such as -1, still gets the heading and its number, with a blank after the full stop.
  const std::pair<int32_t, std::wstring> cases[] = {
      {0, L""},
      {5, L""},
      {-37, L""},
      {-1, L"Authentication by public key failed!\nSSH error: -1. "},
      {-18, L"Authentication by public key failed!\nSSH error: -18. Authentication using the supplied public key was "
            L"not accepted.\nMake sure the username is correct."},
      {-30, L"Authentication by public key failed!\nSSH error: -30. Socket timeout"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(fbl::zsql::SSHErrorText(code), text) << code;
}

TEST(SSHTunnel, KeyboardInteractiveAnswersOnlyOnePrompt) {
  // Zeroed first, so that a null text afterwards means the prompt was left unanswered.
  LIBSSH2_USERAUTH_KBDINT_RESPONSE one[1] = {};
  fbl::zsql::AnswerKeyboardPrompts("sécret", 1, one);
  ASSERT_NE(one[0].text, nullptr);
  // The length counts bytes: "sécret" is 7 bytes in UTF-8, as the accented letter takes two.
  EXPECT_EQ(std::string(one[0].text, one[0].length), "sécret");
  // The answer is heap memory that passes to the receiver, here the test, which frees it in the
  // library's place.
  std::free(one[0].text);
  LIBSSH2_USERAUTH_KBDINT_RESPONSE two[2] = {};
  // With two prompts neither gets the password, not even the first.
  fbl::zsql::AnswerKeyboardPrompts("secret", 2, two);
  EXPECT_EQ(two[0].text, nullptr);
  EXPECT_EQ(two[1].text, nullptr);
}

TEST_F(SSHTunnelServer, KeyLoginForwardsBothWaysToOneClient) {
  EchoServer echo;
  // Counted after the echo thread has started and before the tunnel opens, so the tunnel's thread
  // is the one on top.
  const size_t threads = ThreadCount();
  ConnectionParams params = Params(echo.port());
  PrepareSSHTunnelIfNeed(nullptr, params, 5432);
  EXPECT_EQ(params[L"host"], L"127.0.0.1");
  const int local = std::stoi(LT::ToUtf8String(params[L"port"]));
  ASSERT_GT(local, 0);
  const int fd = ConnectLoopback(local);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(RoundTrip(fd, "ping"), "ping!");
  const std::string big(100000, 'x');
  send(fd, big.data(), big.size(), MSG_NOSIGNAL);
  size_t back = 0;
  char buffer[16384];
  // Stops at 100001 bytes, one more than was sent, which proves that all the data went through in
  // both directions without relying on the number of marks.
  for (ssize_t got; back < big.size() + 1 && (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) back += got;
  EXPECT_GE(back, big.size() + 1);
  // The one client is served; nobody else gets in.
  EXPECT_FALSE(zrtest::AcceptsOnLoopback(local));
  close(fd);
  EXPECT_TRUE(ThreadsBackTo(threads)) << "the tunnel thread still runs";
}

// A database that stops reading: once the SSH server's window is full, the tunnel waits for
// it no longer than its time-out, then ends and closes the client.
TEST_F(SSHTunnelServer, TargetThatStopsReadingEndsTheTunnelAfterItsTimeout) {
  int sinkPort = 0;
  // The kernel completes the connection from its backlog, so the SSH server reaches this port and
  // the set-up succeeds although nobody reads.
  const int sink = zrtest::ListenOnLoopback(1, sinkPort);  // never accepts: the kernel only buffers
  ASSERT_GE(sink, 0);
  const size_t threads = ThreadCount();
  ConnectionParams params = Params(sinkPort);
  params[L"ssh_timeout"] = kShortTimeout;
  PrepareSSHTunnelIfNeed(nullptr, params, 5432);
  const int fd = ConnectLoopback(std::stoi(LT::ToUtf8String(params[L"port"])));
  ASSERT_GE(fd, 0);
  // A send on a full socket gives up after 200 ms, so the loop below gets to look at its 30 second
  // limit.
  const timeval limit{0, 200000};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  const std::string chunk(65536, 'x');
  const auto start = std::chrono::steady_clock::now();
  int error = 0;
  while (std::chrono::steady_clock::now() - start < 30s) {
    // EAGAIN only says that the buffers are full, so sending goes on; another error means the
    // tunnel has closed its end. MSG_NOSIGNAL turns the closed end into EPIPE instead of a signal
    // that would kill the test program.
    if (send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      error = errno;
      break;
    }
  }
  EXPECT_TRUE(error == EPIPE || error == ECONNRESET) << "the tunnel still takes data: " << std::strerror(error);
  EXPECT_TRUE(ThreadsBackTo(threads)) << "the tunnel thread still runs";
  close(fd);
  close(sink);
}

// Keys left open come from the user's folder: its known-hosts file and its default key.
TEST_F(SSHTunnelServer, UserFolderGivesKnownHostsAndDefaultKey) {
  std::filesystem::create_directories(dir.file(".ssh"));
  zrtest::WriteFile(dir.file(".ssh/known_hosts"), server.KnownHostsLine());
  std::filesystem::copy_file(server.UserKeyPath(), dir.file(".ssh/id_ed25519"));
  EchoServer echo;
  ConnectionParams params = Params(echo.port());
  // Without these two keys the host key and the login key can come only from the .ssh folder
  // filled above, as HOME names this test's folder.
  params.erase(L"ssh_key_path");
  params.erase(L"ssh_host_key");
  PrepareSSHTunnelIfNeed(nullptr, params, 5432);
  const int fd = ConnectLoopback(std::stoi(LT::ToUtf8String(params[L"port"])));
  ASSERT_GE(fd, 0);
  EXPECT_EQ(RoundTrip(fd, "home"), "home!");
  close(fd);
  // The folder's known-hosts file is trusted no further than it says.
  zrtest::WriteFile(dir.file(".ssh/known_hosts"), server.KnownHostsLine(zrtest::ReadFile(server.OtherKeyPath() + ".pub")));
  // The key path stays this time, so only the host key can cause the refusal. The message must
  // show the fingerprint of the key the server presented, not of the one in the file.
  params = Params(1);
  params.erase(L"ssh_host_key");
  EXPECT_NE(Refusal(params).find("not trusted (" + server.fingerprint() + ")"), std::string::npos);
}

// Exit status 0 when a client running as another user got no byte through the tunnel.
int OtherUserGetsNothing(int port) {
  // The child ends through _exit on each path, so it never runs the destructors of its copies of
  // the fixture and the echo server. The watchdog thread is not copied by fork; the 10 second
  // receive limit bounds the child instead.
  const pid_t child = fork();
  if (child == 0) {
    // The group goes first: once the user is no longer root, the process may not change its group.
    // Status 2 keeps a failed switch apart from a byte received, which is 1.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const int fd = ConnectLoopback(port);
    if (fd < 0) _exit(0);
    send(fd, "x", 1, MSG_NOSIGNAL);
    char byte;
    _exit(recv(fd, &byte, 1, 0) > 0 ? 1 : 0);
  }
  int status = -1;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SSHTunnelServer, OnlyThisUserIsServed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  EchoServer echo;
  ConnectionParams params = Params(echo.port());
  PrepareSSHTunnelIfNeed(nullptr, params, 5432);
  const int local = std::stoi(LT::ToUtf8String(params[L"port"]));
  // The stranger comes first on purpose: the tunnel serves one client, and the round trip below
  // shows that a rejected connection does not use up that place.
  EXPECT_EQ(OtherUserGetsNothing(local), 0);
  const int fd = ConnectLoopback(local);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(RoundTrip(fd, "mine"), "mine!");
  close(fd);
}

TEST_F(SSHTunnelServer, KnownHostsFileIsTrusted) {
  zrtest::WriteFile(dir.file("known_hosts"), server.KnownHostsLine());
  EchoServer echo;
  ConnectionParams params = Params(echo.port());
  // HOME's folder has no .ssh here, so the file named by ssh_known_hosts is the only source of
  // trust left.
  params.erase(L"ssh_host_key");
  params[L"ssh_known_hosts"] = dir.file("known_hosts").wstring();
  PrepareSSHTunnelIfNeed(nullptr, params, 5432);
  const int fd = ConnectLoopback(std::stoi(LT::ToUtf8String(params[L"port"])));
  ASSERT_GE(fd, 0);
  EXPECT_EQ(RoundTrip(fd, "known"), "known!");
  close(fd);
}

TEST_F(SSHTunnelServer, RefusesWithTheReason) {
  const zrtest::LoopbackHttpServer web({});  // answers, but not as an SSH server
  zrtest::WriteFile(dir.file("wrong_hosts"), server.KnownHostsLine(zrtest::ReadFile(server.OtherKeyPath() + ".pub")));
  struct Case {
    const char* name;
    ConnectionParams change;
    std::vector<std::wstring> drop;
    std::string reason;
  };
  // Each case starts from a complete set of parameters, and drops come before changes. "password
  // and key" keeps the key path and so names two ways to log in, while "password not offered"
  // drops it and gets as far as the server's refusal of passwords.
  const Case cases[] = {
      {"no trusted key", {}, {L"ssh_host_key"}, "not trusted (" + server.fingerprint() + ")"},
      {"other fingerprint", {{L"ssh_host_key", L"SHA256:AAAA"}}, {}, "not trusted (" + server.fingerprint() + ")"},
      {"other known host", {{L"ssh_known_hosts", dir.file("wrong_hosts").wstring()}}, {L"ssh_host_key"}, "not trusted"},
      {"password and key", {{L"ssh_password", L"hunter2"}}, {}, "Can not determine the authentication method"},
      {"key not admitted", {{L"ssh_key_path", LT::FromUtf8(server.OtherKeyPath())}, {L"ssh_passphrase", L"hunter2"}}, {},
       "Authentication by public key failed"},
      {"password not offered", {{L"ssh_password", L"hunter2"}}, {L"ssh_key_path"}, "password is not supported"},
      {"no server", {{L"ssh_port", std::to_wstring(zrtest::FreeLoopbackPort())}}, {}, "Can not connect"},
      {"no SSH server", {{L"ssh_port", std::to_wstring(web.Port())}}, {},
       "starting up SSH session with 127.0.0.1:" + std::to_string(web.Port()) + ": -"},
      {"no SSH server named", {}, {L"ssh_host"}, "ssh=true needs ssh_host"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionParams params = Params(1);
    for (const auto& key : c.drop) params.erase(key);
    for (const auto& [key, value] : c.change) params[key] = value;
    const std::string error = Refusal(params);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The same word serves as password and as passphrase, so one search covers both; it runs on
    // the cases without a secret too.
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << "a secret in the error: " << error;
  }
}

// A port past 65535 wrapped round to another one (this server's, here), a time-out that is
// no number became the default, and a socket led the connector past the tunnel to a local
// server: each is refused before any connection.
TEST_F(SSHTunnelServer, AWrappedPortOrASocketIsRefused) {
  struct Case {
    const char* name;
    ConnectionParams change;
    uint32_t code;
    std::wstring reason;
  };
  // Cut to 16 bits, the wrong ports would be working ones: a server on 22000 gives 87536, which
  // wraps back to 22000, and 65537 wraps to 1. The message must quote the value as it was given.
  const Case cases[] = {
      {"ssh port", {{L"ssh_port", std::to_wstring(server.port() + 65536)}}, 611604,
       L"Invalid connection parameter ssh_port=" + std::to_wstring(server.port() + 65536)},
      {"remote port", {{L"port", L"65537"}}, 611604, L"Invalid connection parameter port=65537"},
      {"time-out", {{L"ssh_timeout", L"ten"}}, 611604, L"Invalid connection parameter ssh_timeout=ten"},
      {"socket", {{L"socket", L"/run/mysqld/mysqld.sock"}}, 611593, L"leave socket out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionParams params = Params(1);
    for (const auto& [key, value] : c.change) params[key] = value;
    try {
      PrepareSSHTunnelIfNeed(nullptr, params, 5432);
      ADD_FAILURE() << "the tunnel opened";
    } catch (const fbl::xReportError& e) {
      EXPECT_EQ(e.get_ErrorCode(), c.code);
      EXPECT_NE(e.get_ErrorString().wstr().find(c.reason), std::wstring::npos) << e.what();
    }
  }
}

// A database the SSH server cannot reach fails the set-up, naming where it was sent: the
// connector once got the tunnel's local port and reported its own refusal there instead.
TEST_F(SSHTunnelServer, AFarEndThatRefusesIsNamed) {
  const size_t threads = ThreadCount();
  const int refused = zrtest::FreeLoopbackPort();
  const std::string error = Refusal(Params(refused));
  EXPECT_NE(error.find("The SSH server could not reach 127.0.0.1:" + std::to_string(refused)), std::string::npos)
      << error;
  // A set-up that fails after login must not leave its thread behind either.
  EXPECT_TRUE(ThreadsBackTo(threads)) << "the tunnel thread still runs";
}

TEST_F(SSHTunnelServer, UnusedTunnelEndsAfterItsTimeout) {
  EchoServer echo;
  const size_t threads = ThreadCount();
  ConnectionParams params = Params(echo.port());
  params[L"ssh_timeout"] = kShortTimeout;
  PrepareSSHTunnelIfNeed(nullptr, params, 5432);
  const int local = std::stoi(LT::ToUtf8String(params[L"port"]));
  // No client connects before this, so only the 4 second time-out can end the thread. The probe of
  // the port comes afterwards, as an earlier connection could have been taken for the tunnel's
  // client.
  EXPECT_TRUE(ThreadsBackTo(threads)) << "the tunnel thread still waits";
  EXPECT_FALSE(zrtest::AcceptsOnLoopback(local));
}

// Password logins against a server that offers only passwords and one that offers only
// keyboard-interactive logins (PAM asks one question, the password).
TEST(SSHTunnelLogins, PasswordAndKeyboardInteractive) {
  // This test has no fixture, so it brings its own watchdog, declared first to cover the start of
  // both servers.
  Watchdog watchdog;
  ZR_REQUIRE_TOOLS("ssh-keygen", "/usr/sbin/sshd", "useradd", "chpasswd", "usermod");
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the test account a password";
  const zrtest::SshPasswordUser user;
  ASSERT_TRUE(user.ok()) << user.failure();
  const zrtest::SshServer passwords({.password = true});
  const zrtest::SshServer prompts({.keyboardInteractive = true});
  ASSERT_TRUE(passwords.ok()) << passwords.failure();
  ASSERT_TRUE(prompts.ok()) << prompts.failure();
  struct Case {
    const char* name;
    // A reference, as both servers are declared above the table and outlive it.
    const zrtest::SshServer& server;
    bool rightPassword;
    std::string reason;  // empty: the tunnel forwards
  };
  const Case cases[] = {
      {"password", passwords, true, ""},
      {"wrong password", passwords, false, "Authentication by password failed!"},
      {"keyboard-interactive", prompts, true, ""},
      {"wrong keyboard-interactive answer", prompts, false, "Authentication by keyboard-interactive failed!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new one for each case, since it serves a single connection. In the refused cases no client
    // arrives, and its destructor ends the waiting accept.
    EchoServer echo;
    ConnectionParams params = c.server.TunnelParams(echo.port());
    // The wrong password contains the right one, so the search for user.password() further down
    // finds either of them in an error text.
    const std::string password = c.rightPassword ? user.password() : "wrong-" + user.password();
    // A key path next to a password would be refused as ambiguous before any login is tried.
    params.erase(L"ssh_key_path");
    params[L"ssh_user"] = LT::FromUtf8(user.name());
    params[L"ssh_password"] = LT::FromUtf8(password);
    if (c.reason.empty()) {
      PrepareSSHTunnelIfNeed(nullptr, params, 5432);
      const int fd = ConnectLoopback(std::stoi(LT::ToUtf8String(params[L"port"])));
      ASSERT_GE(fd, 0);
      EXPECT_EQ(RoundTrip(fd, "pass"), "pass!");
      close(fd);
    } else {
      const std::string error = Refusal(params);
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
      EXPECT_EQ(error.find(user.password()), std::string::npos) << "the password in the error: " << error;
    }
    if (HasFailure()) std::fprintf(stderr, "sshd log:\n%s\n", c.server.Log().c_str());
  }
}

// A private ssh-agent whose socket SSH_AUTH_SOCK names in this process while it lives.
class SshAgent {
 public:
  explicit SshAgent(const zrtest::TempDir& dir)
      : mSocket(dir.file("agent.sock").string()), mAuthSocket("SSH_AUTH_SOCK", mSocket) {
    std::string failure;
    // The option -D keeps the agent in the foreground, so the started process is the agent itself
    // and Stop ends it.
    EXPECT_TRUE(mAgent.Start({"/usr/bin/ssh-agent", "-D", "-a", mSocket}, dir.file("agent.log").string(), std::nullopt,
                             SIGTERM, failure))
        << failure;
    // The process can be running before it has created its socket, so this waits up to 500 times
    // 10 ms, 5 seconds, for the file to appear.
    for (int i = 0; i < 500 && !std::filesystem::exists(mSocket); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(std::filesystem::exists(mSocket)) << zrtest::ReadFile(dir.file("agent.log"));
  }
  ~SshAgent() { mAgent.Stop(SIGTERM, 2000ms); }
  // Gives the agent a key, or with an empty path takes all away.
  void Hold(const std::string& key) {
    // The socket is named in the command itself, and the error output joins the normal output so
    // that a failed ssh-add explains itself in the assertion.
    const std::string command = "SSH_AUTH_SOCK=" + zrtest::ShellQuote(mSocket) + " ssh-add -q " +
                                (key.empty() ? std::string("-D") : zrtest::ShellQuote(key)) + " 2>&1";
    int status = -1;
    const std::string out = zrtest::CommandOutput(command, &status);
    EXPECT_EQ(status, 0) << command << ": " << out;
  }

 private:
  // Must stay above mAuthSocket, which is initialised from it.
  std::string mSocket;
  zrtest::EnvironmentScope mAuthSocket;
  zrtest::ChildProcess mAgent;
};

// A key path naming a ".ppk" file logs in with the agent's first identity.
TEST_F(SSHTunnelServer, AgentLogsInWithItsFirstIdentity) {
  ZR_REQUIRE_TOOLS("ssh-agent", "ssh-add");
  SshAgent agent(dir);
  auto withAgent = [this](int remotePort) {
    ConnectionParams params = Params(remotePort);
    // Only the ending of this path matters here: no test creates a file of that name.
    params[L"ssh_key_path"] = L"agent.ppk";
    return params;
  };
  // The agent holds no key yet, so there is no first identity to try.
  EXPECT_NE(Refusal(withAgent(1)).find("Couldn't continue authentication with ssh agent"), std::string::npos);
  agent.Hold(server.OtherKeyPath());
  EXPECT_NE(Refusal(withAgent(1)).find("Authentication with username " + zrtest::ThisUserName() +
                                       " and public key zrtest failed!"),
            std::string::npos);
  // Emptied before the admitted key is added: only the first identity is tried, and the other key
  // would still stand in front.
  agent.Hold("");
  agent.Hold(server.UserKeyPath());
  EchoServer echo;
  ConnectionParams params = withAgent(echo.port());
  PrepareSSHTunnelIfNeed(nullptr, params, 5432);
  const int fd = ConnectLoopback(std::stoi(LT::ToUtf8String(params[L"port"])));
  ASSERT_GE(fd, 0);
  EXPECT_EQ(RoundTrip(fd, "agent"), "agent!");
  close(fd);
  // Hides the running agent behind a socket path that nobody listens on, until the end of the
  // test.
  const zrtest::EnvironmentScope noAgent("SSH_AUTH_SOCK", dir.file("nobody.sock").string());
  EXPECT_NE(Refusal(withAgent(1)).find("Failure connecting to ssh-agent"), std::string::npos);
}

}  // namespace
