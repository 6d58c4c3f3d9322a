#pragma once

#include <cstdint>
#include <string>

#include "platform/client/Connection.h"
#include "platform/shared/Unknown.h"

namespace fbl::zclient {

// A connection of this client library. It opens only to a local server standing in for the
// address (LocalServer.h); every other address fails with a connection error.
class ServerConnection final : public Unknown_imp<I_Connection> {
 public:
  ServerConnection(String host, uint16_t port, bool withOptions);

  void* QueryInterface(uint32_t) const override { return nullptr; }
  void Open() override;
  void Close(bool force) override;
  bool get_IsOpen() const override { return mOpen; }
  void UseSSL() override { mSSL = true; }
  void StartClientCheck() override;
  uint64_t get_ClientCheckNumber() const override { return mCheckNumber; }
  void PutClientCheckAnswer(const char* answer) override;

  // The file of database `name` on the server; raises while the connection is closed or for
  // a name that is not a single file name.
  std::string DatabasePath(const std::string& name) const;

 private:
  [[noreturn]] void Refuse(const std::string& why) const;

  String mHost;
  uint16_t mPort;
  bool mWithOptions;
  bool mSSL = false;
  bool mCheckStarted = false;
  bool mCheckPassed = false;
  uint64_t mCheckNumber = 0;
  bool mOpen = false;
  std::string mFolder;
};

}  // namespace fbl::zclient
