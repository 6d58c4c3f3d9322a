#pragma once

#include <cstdint>

#include "platform/kernel/Database.h"
#include "platform/kernel/SqlDatabase.h"
#include "platform/shared/DiskLocation.h"
#include "platform/shared/Export.h"
#include "platform/shared/String.h"
#include "platform/shared/Unknown.h"

namespace fbl {

// The client this process is to the outside: the user it runs for and where that user keeps
// the client's files (SSH keys and known hosts among them).
class FBL_API I_Client : public I_Unknown {
 public:
  // The user's folder; null when there is none.
  virtual smart_ptr<I_Location> get_BaseLocation() const = 0;
};

// The host's own connection to a server of the product family, which projects and connection
// URLs may share instead of opening one of their own. The host implements it; what each test
// means is the host's, the library only asks.
class FBL_API I_HostServerConnection {
 public:
  I_HostServerConnection() = default;
  I_HostServerConnection(const I_HostServerConnection&) = default;
  I_HostServerConnection& operator=(const I_HostServerConnection&) = default;
  virtual ~I_HostServerConnection();

  // May a server project be created in this database?
  virtual bool CheckDatabase(const String& name) = 0;
  // Is this connection to that server? kind: 0 native, 1 native over TLS, 2 SQLite, 3 SQLite
  // over TLS.
  virtual bool IsConnectedTo(const String& host, uint16_t port, int32_t kind) = 0;
  virtual bool HasDatabase(const String& name) = 0;
  virtual smart_ptr<zsql::I_SqlDatabase> GetSqlDatabase(const String& name) = 0;
  // Is the database ready for use; when not, PrepareDatabase makes it so.
  virtual bool IsDatabaseReady(const String& name) = 0;
  virtual void PrepareDatabase(smart_ptr<I_Database> database, const String& name) = 0;
  // The file path of a SQLite database of the server, as this process reaches it.
  virtual String SqliteDatabasePath(const String& name) = 0;
};

// What the host set up for its clients.
struct ClientContext {
  smart_ptr<I_Client> client;
  // The host's server connection; null when it has none.
  I_HostServerConnection* serverConnection = nullptr;
};

// The process's client context: a client whose base location is the home folder of the user
// the process runs as ($HOME, else the account's entry), read at each call, and the server
// connection the host set.
FBL_API ClientContext GetClientContext();
// The host keeps the connection alive while it is set; null takes it back.
FBL_API void SetHostServerConnection(I_HostServerConnection* connection);

}  // namespace fbl
