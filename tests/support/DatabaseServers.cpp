/*
 * Creates PostgreSQL and MariaDB servers for the tests, each in a temporary folder of its own. The
 * derived constructors do all the steps: initialise a data folder, start the server as a child
 * process, poll it through WaitUntilReady, then create the database and set mReady. A step that
 * fails leaves its reason in mFailure and returns, so callers check ok() instead of catching an
 * exception. Until mReady is set, Exec works outside "zreport", which doesn't exist yet. The
 * derived destructors stop the server before the base class lets go of the folder.
 */
#include "support/DatabaseServers.h"

#include <libpq-fe.h>
#include <mysql.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <thread>

#include "LT/text/Utf8.h"
#include "support/Loopback.h"
#include "support/RandomPassword.h"

namespace zrtest {
namespace {

namespace fs = std::filesystem;

// Starting takes about a second; a loaded machine may need much more, a hung server no longer.
constexpr auto kReadyBound = std::chrono::seconds(60);

// The newest PostgreSQL installed under /usr/lib/postgresql/<version>/bin.
std::string PostgresBinDir() {
  std::string best;
  int bestVersion = -1;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    // Compared as numbers, since as text "9.6" would beat "16". A name that isn't a number counts
    // as 0 and loses to any real version. A folder without the server program, say one with client
    // tools only, is passed over.
    const int version = std::atoi(entry.path().filename().c_str());
    if (version > bestVersion && fs::exists(entry.path() / "bin" / "postgres")) {
      bestVersion = version;
      best = (entry.path() / "bin").string();
    }
  }
  return best;
}

std::string FirstProgram(std::initializer_list<const char*> paths) {
  for (const char* p : paths) {
    if (access(p, X_OK) == 0) return p;
  }
  // With none executable, the first path is returned all the same, so that the attempt to run it
  // fails and is reported there. The list must not be empty.
  return *paths.begin();
}

// Folders the server user must own when the tests run as root.
void GiveTo(const std::optional<UserIds>& user, const fs::path& path) {
  // Changes this one path, not what lies inside it: files that root adds to the folder later need
  // a call of their own.
  if (user && chown(path.c_str(), user->uid, user->gid) != 0) {
    // Reported by the server's own start-up error.
  }
}

// One deleter for both libpq types. Declare the connection before its result, so that the result
// is cleared first.
struct PgDeleter {
  void operator()(PGconn* c) const { PQfinish(c); }
  void operator()(PGresult* r) const { PQclear(r); }
};

// libpq ends its messages with a newline, which would break up the failure texts. A null pointer
// becomes an empty string.
std::string Message(const char* text) {
  std::string s = text ? text : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

struct MyDeleter {
  void operator()(MYSQL* c) const { mysql_close(c); }
  void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
};

// Logs in as root over the socket; null with `error` set when that fails. The message belongs to
// the handle, so it is copied before the reset. CLIENT_MULTI_STATEMENTS is needed because the
// setup sends several statements in one string.
std::unique_ptr<MYSQL, MyDeleter> MariaDbAdmin(const std::string& socket, const std::string& password,
                                               const char* database, std::string& error) {
  std::unique_ptr<MYSQL, MyDeleter> c(mysql_init(nullptr));
  const unsigned int protocol = MYSQL_PROTOCOL_SOCKET, timeout = 5;
  mysql_options(c.get(), MYSQL_OPT_PROTOCOL, &protocol);
  mysql_options(c.get(), MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  mysql_options(c.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
  if (!mysql_real_connect(c.get(), nullptr, "root", password.c_str(), database, 0, socket.c_str(),
                          CLIENT_MULTI_STATEMENTS)) {
    error = mysql_error(c.get());
    c.reset();
  }
  return c;
}

// In memory where the system has such a folder: the servers sync their files often, and on a
// busy disk that makes starting them take many seconds.
fs::path ServerFolderParent() {
  std::error_code ec;
  return fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                            : fs::temp_directory_path();
}

// Server folders are named after the test process. One whose process is gone was left by a
// run that crashed (its server died with it): it is removed, so memory does not fill up.
std::string ServerFolderPrefix() { return "zrserver-" + std::to_string(getpid()) + "-"; }

void RemoveAbandonedFolders(const fs::path& parent) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(parent, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("zrserver-", 0) != 0) continue;
    // Skips the 9 characters of "zrserver-"; atoi stops at the next dash, so "zrserver-1234-x"
    // gives 1234.
    const int pid = std::atoi(name.c_str() + 9);
    // Signal 0 only asks whether the process exists. ESRCH alone means it is gone; EPERM means it
    // runs under another user, and its folder stays. Zero must be kept out, as kill would then
    // address our own process group.
    if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
  }
}

// Evaluated as an argument for mDir, so the clean-up is over before the new folder is made.
fs::path CleanServerFolderParent() {
  const fs::path parent = ServerFolderParent();
  RemoveAbandonedFolders(parent);
  return parent;
}

}  // namespace

DatabaseServer::DatabaseServer()
    : mDir(CleanServerFolderParent(), ServerFolderPrefix()), mPassword(RandomPassword()) { mLogFile = mDir.file("server.log").string(); }

// Members go in reverse order, mServer before mDir, so no child still runs when the folder's owner
// is destroyed.
DatabaseServer::~DatabaseServer() = default;

fbl::zsql::ConnectionParams DatabaseServer::Params() const {
  return {{L"host", L"127.0.0.1"},
          {L"port", std::to_wstring(mPort)},
          {L"user", L"zr"},
          {L"password", LT::FromUtf8(mPassword.data(), mPassword.size())},
          {L"dbname", L"zreport"}};
}

std::string DatabaseServer::Log() const {
  std::string log = ReadFile(mLogFile);
  // Keeps the last 3000 bytes, where a start-up error is likely to stand.
  return log.size() > 3000 ? log.substr(log.size() - 3000) : log;
}

// Ready() is virtual, so this may be called from the body of a derived constructor, as both
// servers do, but not from the base constructor, where the derived version isn't in place yet.
bool DatabaseServer::WaitUntilReady(const std::string& what) {
  const auto end = std::chrono::steady_clock::now() + kReadyBound;
  while (std::chrono::steady_clock::now() < end) {
    // Checked before Ready() so that a server that ended is reported at once, not after the full
    // 60 seconds.
    if (!mServer.Running()) {
      mFailure = what + " ended while starting:\n" + Log();
      return false;
    }
    if (Ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Stopped before the log is read, so the message holds all that the server wrote.
  mServer.Stop(SIGKILL, std::chrono::milliseconds(0));
  mFailure = what + " was not ready after " + std::to_string(kReadyBound.count()) + " s:\n" + Log();
  return false;
}

PostgresServer::PostgresServer() {
  const std::string bin = PostgresBinDir();
  if (bin.empty()) {
    mFailure = "PostgreSQL is not installed (package postgresql: no /usr/lib/postgresql/*/bin/postgres)";
    return;
  }
  // No ids can mean "run as the calling user" as well as "no such user"; only mFailure tells the
  // two apart.
  const std::optional<UserIds> user = UnprivilegedUser("postgres", mFailure);
  if (!mFailure.empty()) return;
  GiveTo(user, mDir.path());
  // initdb takes the password from a file, which keeps it off the command line, where other users
  // could read it. The file belongs to the server user so that initdb can open it, and it is
  // removed before the result is looked at, so a failure doesn't leave it behind.
  const fs::path passwordFile = mDir.file("pw");
  WriteFile(passwordFile, mPassword + "\n");
  GiveTo(user, passwordFile);
  const std::string data = mDir.file("data").string();
  const int init = RunToEnd({bin + "/initdb", "-D", data, "-U", "zr", "--auth=scram-sha-256",
                             "--pwfile=" + passwordFile.string(), "-E", "UTF8", "--locale=C", "--no-sync"},
                            mLogFile, user, mFailure);
  fs::remove(passwordFile);
  if (init != 0) {
    // A program that couldn't be started has already set the reason; otherwise the log holds it.
    if (mFailure.empty()) mFailure = "initdb failed:\n" + Log();
    return;
  }
  // The start below turns off syncing, as the data needn't survive a crash. SIGQUIT is the death
  // signal because PostgreSQL then also ends its worker processes, which a SIGKILL to the main
  // process wouldn't do.
  mPort = FreeLoopbackPort();
  // Shared memory segments in the data folder, so they go with it even after a crash.
  if (!mServer.Start({bin + "/postgres", "-D", data, "-k", SocketDir(), "-p", std::to_string(mPort), "-c",
                      "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c", "synchronous_commit=off", "-c",
                      "full_page_writes=off", "-c", "dynamic_shared_memory_type=mmap"},
                     mLogFile, user, SIGQUIT, mFailure)) {
    return;
  }
  if (!WaitUntilReady("postgres")) return;
  // Runs in the "postgres" database, as mReady is still false. It must stay a statement of its
  // own: PostgreSQL refuses CREATE DATABASE inside a transaction, and several statements in one
  // string form one.
  const std::string error = Exec("CREATE DATABASE zreport");
  if (!error.empty()) {
    mFailure = "CREATE DATABASE failed: " + error;
    return;
  }
  mReady = true;
}

// SIGINT asks PostgreSQL to drop open sessions and shut down; with SIGTERM it would wait for
// clients to leave.
PostgresServer::~PostgresServer() { mServer.Stop(SIGINT, std::chrono::seconds(10)); }

// The values stand unquoted, so none of them may hold a space, a quote or a backslash.
std::string PostgresServer::ConnectionText(const std::string& database) const {
  return "host=127.0.0.1 port=" + std::to_string(mPort) + " user=zr password=" + mPassword + " dbname=" + database +
         " connect_timeout=5";
}

// PQping reports OK only when the server accepts connections, not while it is still starting up.
// It asks for "postgres" because "zreport" is created later.
bool PostgresServer::Ready() const { return PQping(ConnectionText("postgres").c_str()) == PQPING_OK; }

std::string PostgresServer::Exec(const std::string& sql) const {
  // Until the database exists, statements run in the maintenance database.
  const std::unique_ptr<PGconn, PgDeleter> c(PQconnectdb(ConnectionText(mReady ? "zreport" : "postgres").c_str()));
  // Each call opens its own connection, so session settings and temporary tables don't carry over
  // to the next.
  if (PQstatus(c.get()) != CONNECTION_OK) return Message(PQerrorMessage(c.get()));
  // Keeps notices, such as those of DROP ... IF EXISTS, out of the test output, since libpq prints
  // them to stderr by default.
  PQsetNoticeProcessor(c.get(), [](void*, const char*) {}, nullptr);
  const std::unique_ptr<PGresult, PgDeleter> r(PQexec(c.get(), sql.c_str()));
  const ExecStatusType status = PQresultStatus(r.get());
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? "" : Message(PQerrorMessage(c.get()));
}

// A failed query has no tuples and gives empty rows, just like one that finds nothing; Exec is the
// call that returns the error. For a NULL cell PQgetvalue gives an empty string.
Rows PostgresServer::Query(const std::string& sql) const {
  const std::unique_ptr<PGconn, PgDeleter> c(PQconnectdb(ConnectionText("zreport").c_str()));
  const std::unique_ptr<PGresult, PgDeleter> r(PQexec(c.get(), sql.c_str()));
  Rows rows;
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    auto& row = rows.emplace_back();
    for (int j = 0; j < PQnfields(r.get()); ++j) row.emplace_back(PQgetvalue(r.get(), i, j));
  }
  return rows;
}

MariaDbServer::MariaDbServer() {
  const std::string server = "/usr/sbin/mariadbd";
  const std::string install = FirstProgram({"/usr/bin/mariadb-install-db", "/usr/bin/mysql_install_db"});
  const std::optional<UserIds> user = UnprivilegedUser("mysql", mFailure);
  if (!mFailure.empty()) return;
  GiveTo(user, mDir.path());
  const std::string data = mDir.file("data").string();
  // Small buffers and logs: the server lives for one test run.
  const std::vector<std::string> sizes = {"--innodb-buffer-pool-size=16M", "--innodb-log-file-size=4M"};
  // --no-defaults has to be the first option and keeps the machine's option files out. The
  // "normal" method gives root a password login, at first without a password, which is how Ready()
  // and the first Exec get in.
  std::vector<std::string> initArgs = {install, "--no-defaults", "--datadir=" + data,
                                       "--auth-root-authentication-method=normal", "--skip-test-db",
                                       "--skip-name-resolve"};
  initArgs.insert(initArgs.end(), sizes.begin(), sizes.end());
  const int init = RunToEnd(initArgs, mLogFile, user, mFailure);
  if (init != 0) {
    if (mFailure.empty()) mFailure = "mariadb-install-db failed:\n" + Log();
    return;
  }
  // Made before the start because the server's arguments name the first pair. The second is for
  // tests that need a certificate that doesn't match.
  if (!MakeCertificate("server", "IP:127.0.0.1", user) || !MakeCertificate("other", "DNS:other.example", user)) return;
  mPort = FreeLoopbackPort();
  std::vector<std::string> args = {server, "--no-defaults", "--datadir=" + data, "--socket=" + SocketPath(),
                                   "--port=" + std::to_string(mPort), "--bind-address=127.0.0.1",
                                   "--skip-name-resolve", "--skip-log-bin", "--tmpdir=" + mDir.path().string(),
                                   "--pid-file=" + mDir.file("mariadb.pid").string(),
                                   "--ssl-cert=" + CertificatePath(), "--ssl-key=" + mDir.file("server-key.pem").string()};
  args.insert(args.end(), sizes.begin(), sizes.end());
  if (!mServer.Start(args, mLogFile, user, SIGKILL, mFailure)) return;
  if (!WaitUntilReady("mariadbd")) return;
  // Goes into the SQL as it is, so the password must hold no quote or backslash.
  const std::string q = "'" + mPassword + "'";
  const std::string error =
      Exec("CREATE DATABASE zreport CHARACTER SET utf8mb4; CREATE USER 'zr'@'%' IDENTIFIED BY " + q +
           "; CREATE USER 'zr'@'localhost' IDENTIFIED BY " + q +
           "; GRANT ALL ON zreport.* TO 'zr'@'%'; GRANT ALL ON zreport.* TO 'zr'@'localhost';"
           " ALTER USER 'root'@'localhost' IDENTIFIED BY " + q);
  if (!error.empty()) {
    mFailure = "setting up the MariaDB users failed: " + error;
    return;
  }
  // Set only after the statements succeeded: from here on new root logins need the password, and
  // mReady moves Exec into "zreport".
  mRootPassword = mPassword;
  mReady = true;
}

// The name decides the files: "server" gives server-key.pem and server-cert.pem, which
// CertificatePath() and the start arguments rely on. The key has no passphrase, as nobody could
// type one when the server starts.
bool MariaDbServer::MakeCertificate(const std::string& name, const std::string& subjectAltName,
                                    const std::optional<UserIds>& user) {
  const fs::path key = mDir.file(name + "-key.pem"), cert = mDir.file(name + "-cert.pem");
  const int status = RunToEnd({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                               "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=" + name,
                               "-addext", "subjectAltName=" + subjectAltName, "-keyout", key.string(), "-out",
                               cert.string()},
                              mLogFile, std::nullopt, mFailure);
  if (status != 0) {
    if (mFailure.empty()) mFailure = "openssl could not make a certificate:\n" + Log();
    return false;
  }
  // openssl ran as the calling user, so under root the server user couldn't read the key without
  // this.
  GiveTo(user, key);
  GiveTo(user, cert);
  return true;
}

MariaDbServer::~MariaDbServer() { mServer.Stop(SIGTERM, std::chrono::seconds(10)); }

bool MariaDbServer::Ready() const {
  std::string error;
  // A full login, not just an open socket, and without a database since "zreport" isn't there at
  // first.
  return MariaDbAdmin(SocketPath(), mRootPassword, nullptr, error) != nullptr;
}

std::string MariaDbServer::Exec(const std::string& sql) const {
  std::string error;
  const auto c = MariaDbAdmin(SocketPath(), mRootPassword, mReady ? "zreport" : nullptr, error);
  if (!c) return error;
  if (mysql_real_query(c.get(), sql.data(), sql.size()) != 0) return mysql_error(c.get());
  // Each statement's result has to be fetched before the next one can be reached. For "A; B; C"
  // with B failing, the query call returns 0 for A, mysql_next_result returns an error for B and
  // ends the loop, and mysql_errno then yields B's message; C doesn't run.
  do {
    std::unique_ptr<MYSQL_RES, MyDeleter> result(mysql_store_result(c.get()));
  } while (mysql_next_result(c.get()) == 0);
  return mysql_errno(c.get()) ? mysql_error(c.get()) : "";
}

Rows MariaDbServer::Query(const std::string& sql) const {
  std::string error;
  const auto c = MariaDbAdmin(SocketPath(), mRootPassword, "zreport", error);
  Rows rows;
  if (!c || mysql_real_query(c.get(), sql.data(), sql.size()) != 0) return rows;
  const std::unique_ptr<MYSQL_RES, MyDeleter> result(mysql_store_result(c.get()));
  // Null for a statement that returns no rows, and also when fetching failed.
  if (!result) return rows;
  const unsigned int fields = mysql_num_fields(result.get());
  while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
    // The lengths hold for the current row only. With them, cells containing zero bytes are copied
    // whole.
    const unsigned long* lengths = mysql_fetch_lengths(result.get());
    auto& out = rows.emplace_back();
    for (unsigned int j = 0; j < fields; ++j) out.emplace_back(row[j] ? std::string(row[j], lengths[j]) : "");
  }
  return rows;
}

// The constructor runs once, even with several threads calling. A server that failed isn't tried
// again: later callers get the same object and see its failure().
PostgresServer& SharedPostgres() {
  static PostgresServer server;
  return server;
}

// Kept apart from the PostgreSQL one, so a test that needs one server doesn't wait for the other
// to start.
MariaDbServer& SharedMariaDb() {
  static MariaDbServer server;
  return server;
}

}  // namespace zrtest
