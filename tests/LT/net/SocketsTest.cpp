/*
 * Checks on real TCP connections that a graceful close ends the stream for the peer, and that host
 * names resolve to IPv4 text.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/Loopback.h"
#include "LT/net/Sockets.h"

namespace {

// A connected TCP pair on the loopback interface.
struct TcpPair {
  int a = -1, b = -1;
  TcpPair() {
    int port = 0;
    const int listener = zrtest::ListenOnLoopback(1, port);
    // The backlog lets the connection complete before accept is called, so one thread can do both
    // ends.
    a = zrtest::ConnectToLoopback(port);
    b = accept(listener, nullptr, nullptr);
    close(listener);
  }
  ~TcpPair() {
    // Only b is closed here, because the tests close a themselves.
    if (b >= 0) close(b);
  }
};

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

TEST(Sockets, CloseSendsTheEndAndDropsPendingData) {
  TcpPair pair;
  ASSERT_GE(pair.b, 0);
  // Unread data matters: a plain close could then reset the connection, and recv would fail
  // instead of returning 0.
  ASSERT_EQ(send(pair.b, "unread", 6, 0), 6);
  LT::CloseSocketGracefully(pair.a);
  EXPECT_FALSE(IsOpen(pair.a));
  char c;
  EXPECT_EQ(recv(pair.b, &c, 1, 0), 0);  // end of stream
}

TEST(Sockets, DescriptorZeroIsASocketLikeAnyOther) {
  TcpPair pair;
  const int savedStdin = dup(0);
  ASSERT_GE(savedStdin, 0);
  ASSERT_EQ(dup2(pair.a, 0), 0);
  close(pair.a);
  LT::CloseSocketGracefully(0);
  char c;
  const ssize_t got = recv(pair.b, &c, 1, 0);
  // Standard input is put back before the result is checked.
  dup2(savedStdin, 0);
  close(savedStdin);
  EXPECT_EQ(got, 0);
  LT::CloseSocketGracefully(LT::kNoSocket);  // nothing to close
}

TEST(Sockets, ResolvesNamesAndKeepsAddresses) {
  EXPECT_EQ(LT::ResolveHostIPv4(L"127.0.0.1"), L"127.0.0.1");
  EXPECT_EQ(LT::ResolveHostIPv4(L"127.1"), L"127.1");  // any form inet_addr reads comes back as written
  EXPECT_EQ(LT::ResolveHostIPv4(L"localhost"), L"127.0.0.1");
}

}  // namespace
