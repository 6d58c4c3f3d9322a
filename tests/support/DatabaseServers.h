#pragma once

#include <string>
#include <vector>

#include "include/zreport/ConnectionURL.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace zrtest {

// Rows of a query as the server's client library gives them; a NULL cell is empty.
using Rows = std::vector<std::vector<std::string>>;

// A database server of the test run's own: made in a temporary folder, listening on
// 127.0.0.1 at a free port and on a socket in the folder, with a database "zreport" that the
// user "zr" may use with a password made for the run. When the tests run as root the server
// runs as an unprivileged system user. Destroying it stops the server and removes the folder.
class DatabaseServer {
 public:
  virtual ~DatabaseServer();
  DatabaseServer(const DatabaseServer&) = delete;
  DatabaseServer& operator=(const DatabaseServer&) = delete;

  // False, with the reason, when the server could not be made or did not become ready.
  bool ok() const { return mReady; }
  const std::string& failure() const { return mFailure; }
  int port() const { return mPort; }
  const std::string& password() const { return mPassword; }
  // The connector parameters: host 127.0.0.1, port, user zr, password, dbname zreport.
  fbl::zsql::ConnectionParams Params() const;
  // Runs statements with the server's own client library; the error message, empty on success.
  virtual std::string Exec(const std::string& sql) const = 0;
  // The rows of a query, for results to check the connectors against.
  virtual Rows Query(const std::string& sql) const = 0;

 protected:
  DatabaseServer();
  // Waits up to the bound for Ready(); false with the reason and the server's log otherwise.
  bool WaitUntilReady(const std::string& what);
  virtual bool Ready() const = 0;
  std::string Log() const;

  TempDir mDir;
  ChildProcess mServer;
  int mPort = -1;
  bool mReady = false;
  std::string mFailure;
  std::string mPassword;
  std::string mLogFile;
};

// PostgreSQL: initdb, then postgres with the socket directory in the folder.
class PostgresServer final : public DatabaseServer {
 public:
  PostgresServer();
  ~PostgresServer() override;
  std::string Exec(const std::string& sql) const override;
  Rows Query(const std::string& sql) const override;
  // The folder of the server's socket, which libpq takes as "host".
  std::string SocketDir() const { return mDir.path().string(); }

 private:
  bool Ready() const override;
  std::string ConnectionText(const std::string& database) const;
};

// MariaDB: mariadb-install-db, then mariadbd.
class MariaDbServer final : public DatabaseServer {
 public:
  MariaDbServer();
  ~MariaDbServer() override;
  std::string Exec(const std::string& sql) const override;
  Rows Query(const std::string& sql) const override;
  std::string SocketPath() const { return mDir.file("mariadb.sock").string(); }
  // The server offers TLS with a self-signed certificate for 127.0.0.1; another self-signed
  // certificate, for another name, is one its certificate does not check against.
  std::string CertificatePath() const { return mDir.file("server-cert.pem").string(); }
  std::string OtherCertificatePath() const { return mDir.file("other-cert.pem").string(); }

 private:
  bool Ready() const override;
  bool MakeCertificate(const std::string& name, const std::string& subjectAltName, const std::optional<UserIds>& user);
  std::string mRootPassword;
};

// The servers of this test program: each made on first use and stopped when the program ends.
PostgresServer& SharedPostgres();
MariaDbServer& SharedMariaDb();

}  // namespace zrtest
