/*
 * Implements connections that open against the table of local servers. CreateConnection gives null
 * until ZorvaneInitC has run; Open looks the address up, applies the SSL and client-check
 * conditions and records the server's folder, from which DatabasePath builds file paths until
 * Close clears it.
 */
#include "platform/client/ServerConnection.h"

#include <atomic>
#include <random>

#include "platform/client/LocalServer.h"
#include "platform/shared/Exceptions.h"

namespace fbl::zclient {
namespace {

std::atomic<bool> gPrepared{false};

}  // namespace

void ZorvaneInitC(uint32_t) { gPrepared = true; }

std::string ClientCheckAnswer(uint64_t number) {
  // A 64-bit mix folded to 32 bits: the number alone decides the answer.
  uint64_t x = number + 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  return std::to_string(static_cast<uint32_t>(x ^ (x >> 32)));
}

smart_ptr<I_Connection> CreateConnection(const String& host, const String&, const String&, const char*,
                                         uint16_t port, uint16_t, const char* options) {
  if (!gPrepared || host.isEmpty() || port == 0) return nullptr;
  // Only whether options is null counts; its text is not read.
  return smart_ptr<I_Connection>(new ServerConnection(host, port, options != nullptr));
}

ServerConnection::ServerConnection(String host, uint16_t port, bool withOptions)
    : mHost(std::move(host)), mPort(port), mWithOptions(withOptions) {}

void ServerConnection::Refuse(const std::string& why) const {
  const std::string address = mHost.getBufferA("UTF-8") + ":" + std::to_string(mPort);
  throw xConnectionError(kConnectionErrorCode, ("Cannot connect to the server at " + address + ": " + why).c_str());
}

void ServerConnection::Open() {
  if (mOpen) return;
  LocalServer server;
  if (!FindLocalServer(mHost, mPort, server)) {
    Refuse("no server of the product family is reachable from this system");
  }
  if (server.requireSSL && !mSSL) Refuse("the server accepts SSL connections only");
  if (!mWithOptions && !mCheckPassed) Refuse("the client check failed");
  // Runs before mFolder and mOpen are set, so a callback that throws leaves the connection closed
  // and Open can be called again.
  if (server.onOpen) server.onOpen();
  mFolder = server.folder;
  mOpen = true;
}

void ServerConnection::Close(bool) {
  mOpen = false;
  mFolder.clear();
}

void ServerConnection::StartClientCheck() {
  std::random_device source;
  mCheckNumber = (uint64_t{source()} << 32) | source();
  mCheckStarted = true;
  // A new number voids an earlier pass: without options, its answer must be put before Open.
  mCheckPassed = false;
}

void ServerConnection::PutClientCheckAnswer(const char* answer) {
  // The null test comes first because a std::string must not be compared with a null pointer. A
  // wrong answer also clears an earlier pass.
  mCheckPassed = mCheckStarted && answer && ClientCheckAnswer(mCheckNumber) == answer;
}

std::string ServerConnection::DatabasePath(const std::string& name) const {
  if (!mOpen) Refuse("the connection is not open");
  // Keeps the result directly inside the folder: "sales.db" becomes folder/sales.db, while "a/b"
  // and ".." raise.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    Refuse("\"" + name + "\" is not a database name");
  }
  return mFolder + "/" + name;
}

}  // namespace fbl::zclient
