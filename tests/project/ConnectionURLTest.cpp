/*
 * Pins how a data source URL becomes a connector request: the scheme picks the connector and its
 * defaults, and the key=value pairs after it override them or are passed on as parameters. Most
 * checks resolve the URL without connecting and compare the request or the error text. The SSH
 * case goes as far as attempting a tunnel, and the last one goes through the function that creates
 * the data source.
 */
#include <gtest/gtest.h>

#include <string>

#include "include/zreport/DataSourceURL.h"
#include "platform/shared/Exceptions.h"
#include "project/ConnectionRequest.h"
#include "support/Loopback.h"

namespace {

using fbl::zsql::ConnectorKind;
using fbl::zsql::ConnectorRequest;
using fbl::zsql::ResolveConnectionURL;

// The error a URL raises: its code and texts; empty when it raises none.
std::wstring ErrorOf(const std::wstring& url) {
  // The request is dropped because just the failure matters. An exception that is not an
  // xException escapes and fails the calling test.
  try {
    ResolveConnectionURL(url, nullptr);
  } catch (const fbl::xException& e) {
    return std::to_wstring(e.get_ErrorCode()) + L" " + e.get_ErrorString().wstr();
  }
  return L"";
}

// Flattens the parameters into one string so a missing, renamed or extra key shows up in a single
// comparison. The expected strings list keys alphabetically, whatever their order in the URL.
std::wstring Keys(const ConnectorRequest& r) {
  std::wstring keys;
  for (const auto& [key, value] : r.params) keys += key + L"=" + value + L";";
  return keys;
}

TEST(ConnectionURL, SchemesChooseTheirConnectorWithTheirDefaults) {
  // With ssl=true the default port moves, from 15432 to 15434 or from 15532 to 15534, but a port
  // in the URL wins. The PostgreSQL row shows keys being rewritten: timeout becomes
  // connect_timeout, socket replaces host, and the ssh keys disappear. The MySQL and ODBC rows
  // keep their ssh keys.
  struct Case {
    const wchar_t* url;
    ConnectorKind kind;
    uint16_t port;
    uint16_t timeout;
    bool tls;
    std::wstring keys;
  } cases[] = {
      {L"zserver://host=h ssl=true", ConnectorKind::kZorvaneServer, 15434, 300, true, L"host=h;ssl=true;"},
      {L"zserver://host=h ssl=true port=1234 timeout=9", ConnectorKind::kZorvaneServer, 1234, 9, true,
       L"host=h;port=1234;ssl=true;timeout=9;"},
      {L"zserver://host=h ssl=false", ConnectorKind::kZorvaneServer, 15432, 300, false, L"host=h;ssl=false;"},
      {L"zsqlite_server://host=h", ConnectorKind::kZSQLiteServer, 15532, 300, false, L"host=h;"},
      {L"zsqlite_server://host=h ssl=true", ConnectorKind::kZSQLiteServer, 15534, 300, true, L"host=h;ssl=true;"},
      // Reading a key never adds it: the connector sees only what the URL said.
      {L"mssql://host=h", ConnectorKind::kMSSQL, 0, 60, false, L"host=h;"},
      {L"postgresql://host=h timeout=7 socket=/run/pg ssh=false ssh_host=s ssh_user=u ssh_known_hosts=k dbname=d",
       ConnectorKind::kPostgre, 0, 0, false, L"connect_timeout=7;dbname=d;host=/run/pg;"},
      {L"mysql://host=h ssh=false ssh_host=s", ConnectorKind::kMySQL, 0, 0, false, L"host=h;ssh=false;ssh_host=s;"},
      {L"odbc://dsn=x ssh=false ssh_host=127.0.0.1", ConnectorKind::kODBC, 0, 0, false,
       L"dsn=x;ssh=false;ssh_host=127.0.0.1;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const ConnectorRequest r = ResolveConnectionURL(c.url, nullptr);
    EXPECT_EQ(static_cast<int>(r.kind), static_cast<int>(c.kind));
    EXPECT_EQ(r.port, c.port);
    EXPECT_EQ(r.timeout, c.timeout);
    EXPECT_EQ(r.tls, c.tls);
    EXPECT_EQ(Keys(r), c.keys);
  }
  EXPECT_EQ(ResolveConnectionURL(L"mssql://datalimit=10", nullptr).dataLimit, 10);
  EXPECT_EQ(ResolveConnectionURL(L"mssql://", nullptr).dataLimit, 65535);
  EXPECT_FALSE(ResolveConnectionURL(L"zserver://host=h", nullptr).options);
  // The quotes delimit the value and are not part of it. The options are held as UTF-8, so U+00E9
  // turns into the two bytes C3 A9.
  EXPECT_EQ(*ResolveConnectionURL(L"zserver://options='a=\u00e9'", nullptr).options, "a=\xc3\xa9");
  // For file schemes the text after :// is one path and is not split at spaces; the third slash
  // already belongs to the absolute path.
  for (const wchar_t* file : {L"sqlite:///tmp/a b.db", L"zsqlite_local:///tmp/a b.db", L"zorvane:///tmp/a b.db"}) {
    EXPECT_EQ(ResolveConnectionURL(file, nullptr).path, L"/tmp/a b.db") << file;
  }
}

TEST(ConnectionURL, BadSchemesPortsAndTimeoutsAreErrors) {
  // Code 611592 stands for a scheme that is not recognised, and schemes are case-sensitive; 611604
  // stands for a bad parameter value. Port 65536 is the first number past 16 bits, and 0 is
  // refused as well.
  struct Case {
    const wchar_t* url;
    std::wstring error;  // the start of the error
  } cases[] = {
      {L"MSSQL://host=x", L"611592 MSSQL"},
      {L"/data/sales.db", L"611592"},
      {L"zserver://host=h port=70000", L"611604 Invalid connection parameter port=70000"},
      {L"zserver://host=h port=abc", L"611604 Invalid connection parameter port=abc"},
      {L"zsqlite_server://host=h timeout=-1", L"611604 Invalid connection parameter timeout=-1"},
      {L"postgresql://host=h port=0", L"611604 Invalid connection parameter port=0"},
      {L"mssql://host=h datalimit=99999999999", L"611604 Invalid connection parameter datalimit"},
      {L"mysql://host=h port=65536", L"611604 Invalid connection parameter port=65536"},
      // Anything but true or false would connect in the clear without a word.
      {L"zserver://host=h ssl=TRUE", L"611604 Invalid connection parameter ssl=TRUE: expected true or false"},
      {L"postgresql://host=h ssl=yes", L"611604 Invalid connection parameter ssl=yes: expected true or false"},
      // No tunnel leads to an ODBC source: asking for one must not connect directly.
      {L"odbc://dsn=x ssh=true ssh_host=127.0.0.1", L"611604 Invalid connection parameter ssh=true: an odbc://"},
  };
  for (const Case& c : cases) {
    // Comparing just the start leaves the rest of the message free to change. A URL that is
    // wrongly accepted yields an empty string, which matches no row.
    EXPECT_EQ(ErrorOf(c.url).substr(0, c.error.size()), c.error) << c.url << ": " << ErrorOf(c.url);
  }
}

// ssh=true runs the tunnel set-up for the schemes that take one: with nothing listening at the
// SSH port it fails with the tunnel's error instead of reaching the database directly.
TEST(ConnectionURL, SshAsksForTheTunnel) {
  // The short ssh_timeout keeps the test from hanging if the connection attempt is not refused at
  // once.
  const int closed = zrtest::FreeLoopbackPort();
  const std::wstring ssh = L" ssh=true ssh_host=127.0.0.1 ssh_port=" + std::to_wstring(closed) + L" ssh_user=u ssh_timeout=2";
  for (const wchar_t* scheme : {L"postgresql://host=127.0.0.1", L"mysql://host=127.0.0.1", L"zserver://host=127.0.0.1"}) {
    // The first six characters are the error code; the text after it is not pinned.
    EXPECT_EQ(ErrorOf(scheme + ssh).substr(0, 6), L"611593") << scheme;
  }
}

TEST(ConnectionURL, ReadOnlyFilesMustExist) {
  try {
    // The last argument asks for read-only access, where a missing file has to be reported rather
    // than created.
    fbl::zsql::CreateDataSourceFromURL(L"sqlite:///no/such/file.db", nullptr, true);
    ADD_FAILURE() << "opened";
  } catch (const fbl::xReportError& e) {
    EXPECT_EQ(e.get_ErrorString().wstr(), L"database file not found: /no/such/file.db");
  }
}

}  // namespace
