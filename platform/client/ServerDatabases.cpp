/*
 * Builds the database objects of a server connection by giving each a resolver that asks the
 * connection for the file path. The factories do not check that the connection is open;
 * DatabasePath does so whenever the resolver is called.
 */
#include "platform/client/Connection.h"
#include "platform/client/ServerConnection.h"
#include "platform/kernel/SqliteFileDatabase.h"
#include "platform/kernel/SqliteSqlDatabase.h"

namespace fbl::zclient {
namespace {

// Databases of a server are found by name through the connection, which they keep.
kernel::PathResolver ThroughConnection(smart_ptr<ServerConnection> connection) {
  // Captured by value, so the resolver holds its own smart pointer to the connection and does not
  // depend on the caller's.
  return [connection](const I_Location& location) { return connection->DatabasePath(location.get_PathUTF8()); };
}

smart_ptr<ServerConnection> OwnConnection(const smart_ptr<I_Connection>& connection) {
  // The cast gives null for a null connection and for another implementation of I_Connection; both
  // factories then return null.
  return smart_ptr<ServerConnection>(dynamic_cast<ServerConnection*>(connection.get()));
}

}  // namespace

smart_ptr<zsql::I_SqlDatabase> CreateSqlDatabase(smart_ptr<I_Connection> connection) {
  auto own = OwnConnection(connection);
  if (!own) return nullptr;
  return smart_ptr<zsql::I_SqlDatabase>(new kernel::SqliteSqlDatabase(ThroughConnection(own)));
}

smart_ptr<zsql::I_SqliteDatabase> CreateSqliteDatabase(smart_ptr<I_Connection> connection,
                                                       smart_ptr<I_Location> location, uint32_t busyRetries,
                                                       uint32_t busyWaitMs) {
  auto own = OwnConnection(connection);
  if (!own) return nullptr;
  return smart_ptr<zsql::I_SqliteDatabase>(new kernel::SqliteFileDatabase(
      std::move(location), ThroughConnection(own), kernel::BusyMilliseconds(busyRetries, busyWaitMs)));
}

}  // namespace fbl::zclient
