#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/shared/Export.h"
#include "platform/shared/String.h"

namespace fbl::zclient {

// No server of the product family can be reached from this system. A folder of SQLite files
// can stand in for the server at a host and port (tests use this), so that the server paths
// of the data sources run for real: database "name" is the file folder/name.
struct LocalServer {
  std::string folder;
  bool requireSSL = false;
  // Runs while a connection opens, before it counts as open.
  std::function<void()> onOpen;
};

FBL_API void MapLocalServer(const String& host, uint16_t port, LocalServer server);
FBL_API void UnmapLocalServer(const String& host, uint16_t port);

// The server standing at host:port; false when none does.
bool FindLocalServer(const String& host, uint16_t port, LocalServer& out);

}  // namespace fbl::zclient
