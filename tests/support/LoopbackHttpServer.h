#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zrtest {

// A small HTTP/1.1 server on 127.0.0.1 (a free port) for tests of code that fetches URLs.
// Each path answers with a canned response; a path may also stall (accept and never answer)
// or stream without end. Stops, and ends every connection, when destroyed.
class LoopbackHttpServer {
 public:
  enum class Mode { kAnswer, kStall, kEndless };
  struct Response {
    int status = 200;
    std::string body;
    std::vector<std::string> headers;  // extra header lines, "Name: value"
    Mode mode = Mode::kAnswer;
  };

  explicit LoopbackHttpServer(std::map<std::string, Response> routes);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int Port() const { return mPort; }
  std::string Url(const std::string& path) const;
  // The request heads received so far (request line and headers).
  std::vector<std::string> Requests() const;

 private:
  void AcceptLoop();
  void Serve(int client);
  bool WaitReadable(int fd, int timeoutMs) const;

  std::map<std::string, Response> mRoutes;
  int mListener = -1;
  int mStopPipe[2] = {-1, -1};
  int mPort = 0;
  std::atomic<bool> mStopping{false};
  std::thread mAcceptor;
  mutable std::mutex mMutex;
  std::vector<std::thread> mClients;
  std::vector<std::string> mRequests;
};

}  // namespace zrtest
