#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel/SqlDatabase.h"
#include "platform/kernel/SqliteDatabase.h"
#include "platform/shared/DiskLocation.h"
#include "platform/shared/Export.h"
#include "platform/shared/String.h"
#include "platform/shared/Unknown.h"

namespace fbl {

// A connection to a server of the product family. Made closed; Open reaches the server.
class FBL_API I_Connection : public I_Unknown {
 public:
  // Raises fbl::xConnectionError when the server cannot be reached or refuses the client.
  virtual void Open() = 0;
  // Ends the connection; force drops it without waiting for running requests.
  virtual void Close(bool force) = 0;
  virtual bool get_IsOpen() const = 0;
  // Asks for an encrypted connection; takes effect when the connection opens.
  virtual void UseSSL() = 0;
  // The client check: the connection hands out a number, and the client proves itself with
  // the answer that ClientCheckAnswer derives from it. A connection made without options
  // must pass it before it opens.
  virtual void StartClientCheck() = 0;
  virtual uint64_t get_ClientCheckNumber() const = 0;
  virtual void PutClientCheckAnswer(const char* answer) = 0;
};

}  // namespace fbl

namespace fbl::zclient {

// The error code of every connection failure.
constexpr uint32_t kConnectionErrorCode = 533773;

// Prepares the client library; connections can be made only afterwards.
FBL_API void ZorvaneInitC(uint32_t cacheSize);

// A closed connection to host:port; null before ZorvaneInitC or without a host or port.
// Texts travel in the named encoding; the timeout is in seconds.
FBL_API smart_ptr<I_Connection> CreateConnection(const String& host, const String& user, const String& password,
                                                 const char* encoding, uint16_t port, uint16_t timeout,
                                                 const char* options);

// The answer to a client-check number: a 32-bit number as decimal text.
FBL_API std::string ClientCheckAnswer(uint64_t number);

// A SQL database on the connection's server: its database object's location names the
// database, and opening it needs the connection open.
FBL_API smart_ptr<zsql::I_SqlDatabase> CreateSqlDatabase(smart_ptr<I_Connection> connection);
// A SQLite database on the connection's server, named by the location's path.
FBL_API smart_ptr<zsql::I_SqliteDatabase> CreateSqliteDatabase(smart_ptr<I_Connection> connection,
                                                               smart_ptr<I_Location> location,
                                                               uint32_t busyRetries, uint32_t busyWaitMs);

}  // namespace fbl::zclient
