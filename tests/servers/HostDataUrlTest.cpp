// The zreport program on both servers: the same pages as from the SQLite file of the rows.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "LT/text/Utf8.h"
#include "ServerSides.h"
#include "e2e/E2eReport.h"
#include "e2e/HostProgram.h"
#include "support/ExternalTools.h"
#include "support/Loopback.h"
#include "support/SshServer.h"

namespace zrtest {
namespace {

const std::string kQuery = "SELECT region, item, amount FROM sales";

// Starts from the source root because the program runs in a temporary folder, where a path
// relative to the tests would not resolve.
std::string Example(const std::string& name) {
  return (std::filesystem::path(ZR_SOURCE_ROOT) / "examples" / name).string();
}

// Loads one script, sales.sql, into both the server and an SQLite file, so that pages rendered
// from either can be compared as text.
template <class Side>
class HostOnServer : public OnServer<Side> {
 protected:
  void SetUp() override {
    // The base must be set up first, since Exec below needs its server.
    OnServer<Side>::SetUp();
    ZR_REQUIRE_TOOLS("pdftotext");
    this->Exec("DROP TABLE IF EXISTS sales");
    this->Exec(ReadFile(Example("sales.sql")));
    MakeDatabase(Example("sales.sql"), dir.file("sales.db"));
  }

  // The program runs inside dir, so plain names such as "sales.db" or "out.pdf" refer to files
  // there.
  HostRun Render(const std::string& data, const std::string& query, const std::string& output) {
    return RunHost({"render", Example("sales.xml"), "--data", data, "--query", query, "-o", output}, dir.path());
  }

  // With -layout the text keeps the placement of the columns, so comparing two results also
  // compares where the values stand.
  std::string Text(const std::string& pdf) {
    return CommandOutput("pdftotext -layout " + ShellQuote(dir.file(pdf).string()) + " -");
  }

  // gtest builds a new fixture object for each test, so no output of another test is found here.
  TempDir dir;
};
TYPED_TEST_SUITE(HostOnServer, ServerSides, SideNames);

TYPED_TEST(HostOnServer, RendersTheSamePagesAsFromSQLite) {
  HostRun run = this->Render("sales.db", kQuery, "sqlite.pdf");
  ASSERT_EQ(run.status, 0) << run.err;
  run = this->Render(this->HostUrl(), kQuery, "server.pdf");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = this->Text("server.pdf");
  // Two pages that both lack the rows would compare equal; a known item rules that out.
  EXPECT_NE(text.find("Apples"), std::string::npos) << text;
  EXPECT_EQ(text, this->Text("sqlite.pdf"));
}

TYPED_TEST(HostOnServer, RendersTheSamePagesThroughAnSshTunnel) {
  ZR_REQUIRE_TOOLS("ssh-keygen", "/usr/sbin/sshd");
  const SshServer ssh;
  ASSERT_TRUE(ssh.ok()) << ssh.failure();
  // The baseline is the same server without the tunnel, so a difference can come only from the
  // tunnel.
  HostRun run = this->Render(this->HostUrl(), kQuery, "direct.pdf");
  ASSERT_EQ(run.status, 0) << run.err;
  // Several runs: the program's end once raced its tunnel's goodbyes and crashed now and then.
  for (int i = 0; i < 4; ++i) {
    run = this->Render(this->HostUrl() + " " + ssh.TunnelPairs(), kQuery, "tunnel.pdf");
    // A crash after the PDF is written would show only in the exit status.
    ASSERT_EQ(run.status, 0) << run.err << ssh.Log();
    const std::string text = this->Text("tunnel.pdf");
    EXPECT_NE(text.find("Apples"), std::string::npos) << text;
    EXPECT_EQ(text, this->Text("direct.pdf"));
  }
}

// Waits for a reloaded configuration to show the server's TLS switch as wanted.
bool TlsShows(const std::string& wanted) {
  // pg_reload_conf() only signals the server and returns before the new settings apply, hence the
  // polling: 100 tries 50 ms apart, about 5 seconds.
  for (int i = 0; i < 100; ++i) {
    if (SharedPostgres().Query("SHOW ssl") == Rows{{wanted}}) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The shared PostgreSQL server offers TLS, with a certificate for "localhost", while it lives.
class PostgresTls {
 public:
  // gtest's fatal assertions cannot be used in a constructor, so trouble is left in failure, which
  // the test must check before it relies on TLS.
  PostgresTls() {
    const std::filesystem::path folder = SharedPostgres().SocketDir();
    const std::string key = (folder / "tls-key.pem").string();
    cert = (folder / "tls-cert.pem").string();
    int status = 0;
    // -nodes leaves the key without a passphrase, which the server could not be asked for. The
    // certificate is self-signed, so the same file serves the client as sslrootcert.
    const std::string out = CommandOutput(
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=localhost "
        "-addext subjectAltName=DNS:localhost -keyout " + ShellQuote(key) + " -out " + ShellQuote(cert) + " 2>&1",
        &status);
    struct stat owner {};
    // PostgreSQL rejects a key file with the wrong owner or one open to others, so both files go
    // to the owner of the server's folder and the key gets mode 0600. stat() stands before the
    // chown calls because they use its result.
    if (status != 0 || stat(folder.c_str(), &owner) != 0 || chown(key.c_str(), owner.st_uid, owner.st_gid) != 0 ||
        chown(cert.c_str(), owner.st_uid, owner.st_gid) != 0 || chmod(key.c_str(), 0600) != 0) {
      failure = "no certificate: " + out;
      return;
    }
    // ALTER SYSTEM only writes the configuration, and the reload applies it, so the reload comes
    // last. The statements go one by one because ALTER SYSTEM cannot run inside a transaction
    // block.
    for (const std::string& sql : {"ALTER SYSTEM SET ssl_cert_file = '" + cert + "'",
                                   "ALTER SYSTEM SET ssl_key_file = '" + key + "'", std::string("ALTER SYSTEM SET ssl = on"),
                                   std::string("SELECT pg_reload_conf()")}) {
      // Exec's result is taken as error text, so failure stays empty when all statements succeed.
      failure += SharedPostgres().Exec(sql);
    }
    if (failure.empty() && !TlsShows("on")) failure = "the server did not turn TLS on";
  }
  // Later tests expect a server without TLS.
  ~PostgresTls() {
    for (const char* sql : {"ALTER SYSTEM RESET ssl", "ALTER SYSTEM RESET ssl_cert_file", "ALTER SYSTEM RESET ssl_key_file",
                            "SELECT pg_reload_conf()"}) {
      SharedPostgres().Exec(sql);
    }
    // Waits until the reload has taken effect, so that the next test does not start while TLS is
    // still on.
    EXPECT_TRUE(TlsShows("off"));
  }
  // A copy's destructor would switch TLS off while the other object still counts on it.
  PostgresTls(const PostgresTls&) = delete;
  PostgresTls& operator=(const PostgresTls&) = delete;

  std::string cert;
  std::string failure;
};

using HostOnPostgres = HostOnServer<PostgresSide>;

// Through a tunnel libpq checked the certificate against the tunnel's end, 127.0.0.1, so
// ssl=true never passed through one; it now connects there (hostaddr) and checks the name.
TEST_F(HostOnPostgres, ChecksTheNamedServersCertificateThroughAnSshTunnel) {
  ZR_REQUIRE_TOOLS("ssh-keygen", "/usr/sbin/sshd", "openssl");
  const SshServer ssh;
  ASSERT_TRUE(ssh.ok()) << ssh.failure();
  const PostgresTls tls;
  ASSERT_EQ(tls.failure, "");
  // The host must be the name in the certificate, localhost; an address would not match it.
  const std::string url = "postgresql://host=localhost port=" + std::to_string(server().port()) +
                          " user=zr password=" + server().password() + " dbname=zreport ssl=true sslrootcert=" + tls.cert;
  // The direct run shows that the certificate itself is accepted, so a failure of the next run
  // points to the tunnel.
  HostRun run = Render(url, kQuery, "direct.pdf");
  ASSERT_EQ(run.status, 0) << run.err;
  run = Render(url + " " + ssh.TunnelPairs(), kQuery, "tunnel.pdf");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(Text("tunnel.pdf").find("Apples"), std::string::npos);
  EXPECT_EQ(Text("tunnel.pdf"), Text("direct.pdf"));
}

// Dates and times that no date value holds (PostgreSQL's infinities, MySQL's times past a
// day and before zero) show as the server writes them; they once vanished as if NULL.
TYPED_TEST(HostOnServer, DatesNoDateValueHoldsShowAsTheServerWritesThem) {
  const bool pg = std::is_same_v<TypeParam, PostgresSide>;
  // MySQL's TIME runs from -838:59:59 to 838:59:59, so both ends are covered; PostgreSQL accepts
  // 24:00:00 as the end of a day.
  const std::vector<std::string> shown =
      pg ? std::vector<std::string>{"infinity", "-infinity", "24:00:00"}
         : std::vector<std::string>{"838:59:59", "-10:00:00", "-838:59:59"};
  const std::string query = pg ? "SELECT 'infinity'::date AS v, '-infinity'::timestamp AS w, '24:00:00'::time AS x"
                               : "SELECT CAST('838:59:59' AS TIME) AS v, CAST('-10:00:00' AS TIME) AS w, "
                                 "CAST('-838:59:59' AS TIME) AS x";
  E2eReport report(L"Dates");
  report.Band(L"reportbody", 24);
  for (const wchar_t* column : {L"v", L"w", L"x"}) {
    // The fields start 240 apart and are 200 wide, which leaves 40 between neighbours and keeps
    // their texts from running together.
    report.Add(L"field", column, column[0] == L'v' ? 60 : column[0] == L'w' ? 300 : 540, 0, 200, 20, {{L"field", column}});
  }
  report.Write(this->dir.file("dates.xml"));
  const HostRun run = RunHost({"render", "dates.xml", "--data", this->HostUrl(), "--query", query,
                               "-o", "dates.pdf"},
                              this->dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = this->Text("dates.pdf");
  for (const std::string& value : shown) EXPECT_NE(text.find(value), std::string::npos) << value << " in\n" << text;
}

TYPED_TEST(HostOnServer, QueriesOnlyReadAndFailuresAreExplained) {
  // A new sequence starts at 1, which the check below relies on.
  this->Exec("DROP SEQUENCE IF EXISTS ticks");
  this->Exec("CREATE SEQUENCE ticks");
  HostRun run = this->Render(this->HostUrl(),
                             "SELECT region, item, amount, " + std::string(TypeParam::kNextTick) + " AS tick FROM sales",
                             "out.pdf");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(TypeParam::kReadOnlyRefusal), std::string::npos) << run.err;
  // Rolling back does not undo a sequence's step, so getting 1 shows that the query was refused
  // before it took a value.
  EXPECT_EQ(this->server().Query("SELECT " + std::string(TypeParam::kNextTick)), (Rows{{"1"}}));  // never taken
  run = this->Render(this->HostUrl("wrong"), kQuery, "out.pdf");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(std::is_same_v<TypeParam, PostgresSide> ? "password authentication failed" : "Access denied"),
            std::string::npos)
      << run.err;
  // Nothing listens on the SSH port, so the run fails at the tunnel, before any database login.
  run = this->Render(this->HostUrl() + " ssh=true ssh_host=127.0.0.1 ssh_user=zr ssh_port=" +
                         std::to_string(FreeLoopbackPort()) + " ssh_password=hunter2",
                     kQuery, "out.pdf");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Connection failed"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Can not connect to remote SSH server"), std::string::npos) << run.err;
  // The error may describe the connection but must not repeat the SSH password given in the URL.
  EXPECT_EQ(run.err.find("hunter2"), std::string::npos) << run.err;
  // All three failed runs named this output, so none of them may leave a file behind.
  EXPECT_FALSE(std::filesystem::exists(this->dir.file("out.pdf")));
}

}  // namespace
}  // namespace zrtest
