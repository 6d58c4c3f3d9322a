/*
 * Serves canned HTTP responses: an acceptor thread starts one thread for each connection, which
 * reads the request head, records it, looks up the path and then answers, stalls or streams. Waits
 * for input go through WaitReadable, which also watches a pipe, so the destructor can wake them
 * all. mMutex guards the thread list and the recorded requests; the routes do not change after
 * construction and are read without it.
 */
#include "support/LoopbackHttpServer.h"
#include "support/Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace zrtest {
namespace {

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
  }
}

// One send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed connection
// an error result instead of a SIGPIPE that would end the test process.
bool SendAll(int fd, const std::string& data) {
  for (size_t sent = 0; sent < data.size();) {
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::map<std::string, Response> routes) : mRoutes(std::move(routes)) {
  mListener = ListenOnLoopback(16, mPort);
  if (mListener < 0 || pipe(mStopPipe) != 0) {
    throw std::runtime_error("loopback server: no socket");
  }
  mAcceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Set before the write, so that a thread woken by the pipe already sees it. The byte is never
  // read, so the pipe stays readable and wakes every waiter.
  mStopping = true;
  const char wake = 1;
  (void)!write(mStopPipe[1], &wake, 1);
  // Once the acceptor has ended, no further thread can enter mClients.
  mAcceptor.join();
  std::vector<std::thread> clients;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // The threads are joined outside the lock, because Serve takes the same mutex to record its
    // request and would otherwise deadlock.
    clients.swap(mClients);
  }
  for (std::thread& t : clients) t.join();
  close(mListener);
  close(mStopPipe[0]);
  close(mStopPipe[1]);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(mPort) + path;
}

std::vector<std::string> LoopbackHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mRequests;
}

// Waits until fd has data or the server stops; false when stopping or on time-out.
bool LoopbackHttpServer::WaitReadable(int fd, int timeoutMs) const {
  pollfd fds[2] = {{fd, POLLIN, 0}, {mStopPipe[0], POLLIN, 0}};
  if (poll(fds, 2, timeoutMs) <= 0) return false;
  return !mStopping && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void LoopbackHttpServer::AcceptLoop() {
  while (WaitReadable(mListener, -1)) {
    const int client = accept(mListener, nullptr, nullptr);
    if (client < 0) continue;
    std::lock_guard<std::mutex> lock(mMutex);
    mClients.emplace_back([this, client] { Serve(client); });
  }
}

void LoopbackHttpServer::Serve(int client) {
  const timeval sendLimit{5, 0};  // a client that stops reading cannot hold the server
  setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && WaitReadable(client, 5000)) {
    const ssize_t n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<size_t>(n));
  }
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mRequests.push_back(head);
  }
  // Without a blank, find returns npos and adding 1 wraps to 0, so start 0 means no path. "GET /a
  // HTTP/1.1" gives start 4, end 6 and path "/a"; a query string counts as part of the path.
  const size_t start = head.find(' ') + 1, end = head.find(' ', start);
  const std::string path = start > 0 && end != std::string::npos ? head.substr(start, end - start) : "";
  const auto route = mRoutes.find(path);
  const Response response = route != mRoutes.end() ? route->second : Response{404, "missing", {}, Mode::kAnswer};
  if (response.mode == Mode::kStall) {
    while (WaitReadable(client, -1) && recv(client, buffer, sizeof buffer, 0) > 0) {
    }
  } else {
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
    for (const std::string& h : response.headers) out += h + "\r\n";
    if (response.mode == Mode::kEndless) {
      out += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
      const std::string chunk(64 * 1024, 'x');
      for (bool ok = SendAll(client, out); ok && !mStopping;) ok = SendAll(client, chunk);
    } else {
      out += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n" +
             response.body;
      SendAll(client, out);
    }
  }
  close(client);
}

}  // namespace zrtest
