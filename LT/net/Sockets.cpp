/*
 * Closes stream sockets after ending the sending side and draining a bounded amount of input, and
 * turns host names into dotted IPv4 text.
 */
#include "LT/net/Sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include "LT/text/Utf8.h"

namespace LT {
namespace {

// Reading what the peer still sends stops after this much, so a peer that keeps sending
// cannot hold the closing thread.
constexpr int kMaxDrainReads = 256;

}  // namespace

void CloseSocketGracefully(SocketHandle socket) {
  if (socket < 0) return;
  // Lingering is on, with a limit of one second for unsent data.
  const linger lingering{1, 1};
  setsockopt(socket, SOL_SOCKET, SO_LINGER, &lingering, sizeof lingering);
  shutdown(socket, SHUT_WR);
  const int flags = fcntl(socket, F_GETFL);
  // Without this, recv would wait for a silent peer; now it fails at once when nothing is left.
  // The loop takes at most 256 × 4096 bytes, 1 MB.
  if (flags >= 0) fcntl(socket, F_SETFL, flags | O_NONBLOCK);
  char buffer[4096];
  for (int i = 0; i < kMaxDrainReads && recv(socket, buffer, sizeof buffer, 0) > 0; ++i) {
  }
  close(socket);
}

std::wstring ResolveHostIPv4(const std::wstring& host) {
  const std::string name = ToUtf8String(host);
  // Shortened forms such as "127.1" count as addresses too and come back as written.
  if (inet_addr(name.c_str()) != INADDR_NONE) return host;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) return std::wstring();
  std::wstring result;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    char text[INET_ADDRSTRLEN];
    if (a->ai_family == AF_INET &&
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof text)) {
      result = FromUtf8(text, std::char_traits<char>::length(text));
      break;
    }
  }
  // The list is released only after the text has been copied out of it.
  freeaddrinfo(found);
  return result;
}

}  // namespace LT
