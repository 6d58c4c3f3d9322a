#pragma once

#include "platform/shared/DiskLocation.h"
#include "platform/shared/Export.h"
#include "platform/shared/Unknown.h"

namespace fbl {

// The client this process is to the outside: the user it runs for and where that user keeps
// the client's files (SSH keys and known hosts among them).
class FBL_API I_Client : public I_Unknown {
 public:
  // The user's folder; null when there is none.
  virtual smart_ptr<I_Location> get_BaseLocation() const = 0;
};

// What the host set up for its clients.
struct ClientContext {
  smart_ptr<I_Client> client;
};

// The process's client context: a client whose base location is the home folder of the user
// the process runs as ($HOME, else the account's entry), read at each call.
FBL_API ClientContext GetClientContext();

}  // namespace fbl
