#include "platform/client/LocalServer.h"

#include <map>
#include <mutex>
#include <utility>

namespace fbl::zclient {
namespace {

using Address = std::pair<std::wstring, uint16_t>;

struct Servers {
  std::mutex mutex;
  std::map<Address, LocalServer> byAddress;
};

Servers& TheServers() {
  static Servers servers;
  return servers;
}

Address AddressOf(const String& host, uint16_t port) {
  String lower = host;
  lower.toLower();  // host names do not depend on case
  return {lower.wstr(), port};
}

}  // namespace

void MapLocalServer(const String& host, uint16_t port, LocalServer server) {
  Servers& s = TheServers();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.byAddress[AddressOf(host, port)] = std::move(server);
}

void UnmapLocalServer(const String& host, uint16_t port) {
  Servers& s = TheServers();
  std::lock_guard<std::mutex> guard(s.mutex);
  s.byAddress.erase(AddressOf(host, port));
}

bool FindLocalServer(const String& host, uint16_t port, LocalServer& out) {
  Servers& s = TheServers();
  std::lock_guard<std::mutex> guard(s.mutex);
  auto it = s.byAddress.find(AddressOf(host, port));
  if (it == s.byAddress.end()) return false;
  // Copied under the lock so that the caller runs onOpen after the lock is released; a callback
  // that maps or unmaps servers would otherwise lock the same mutex twice.
  out = it->second;
  return true;
}

}  // namespace fbl::zclient
