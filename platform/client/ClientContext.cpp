/*
 * Builds a new client context at each call from the user's home folder and one process-wide
 * connection pointer, which the host sets and callers read.
 */
#include "platform/client/ClientContext.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace fbl {
namespace {

// Atomic, so a set and a read may meet on different threads; the pointer is not owned.
std::atomic<I_HostServerConnection*> gHostServerConnection{nullptr};

class HomeClient final : public Unknown_imp<I_Client> {
 public:
  void* QueryInterface(uint32_t) const override { return nullptr; }
  smart_ptr<I_Location> get_BaseLocation() const override {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset; the account entry is then that of the effective user ID, not
    // the real one.
    if (!home || !*home) {
      const passwd* entry = getpwuid(geteuid());
      home = entry ? entry->pw_dir : nullptr;
    }
    if (!home || !*home) return nullptr;
    return smart_ptr<I_Location>(CreateDiskLocation(home));
  }
};

}  // namespace

I_HostServerConnection::~I_HostServerConnection() = default;

ClientContext GetClientContext() {
  return ClientContext{smart_ptr<I_Client>(new HomeClient), gHostServerConnection.load()};
}

void SetHostServerConnection(I_HostServerConnection* connection) { gHostServerConnection.store(connection); }

}  // namespace fbl
