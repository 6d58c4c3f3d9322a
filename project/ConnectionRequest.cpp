/*
 * Turns a connection URL into the settings its connector needs. The scheme prefix picks the kind;
 * a file scheme keeps the rest as a path, while the others parse it into params that a function
 * for the scheme then completes. Those functions share the params map and change it in place: the
 * SSH tunnel set-up redirects host and port in it, so what is read before that call and what after
 * it matters.
 */
#include "project/ConnectionRequest.h"

#include <iterator>
#include <limits>

#include "LT/text/Utf8.h"
#include "data/ConnectionNumber.h"
#include "data/ConnectionSwitch.h"
#include "include/zreport/SSHTunnel.h"
#include "platform/shared/ErrorCodes.h"
#include "platform/shared/Exceptions.h"

namespace fbl::zsql {
namespace {

const std::wstring kEmpty;

// The range 1 to 65535 makes the cast lossless; port 0 is refused, whereas a time-out may be 0.
uint16_t ReadPort(const ConnectionParams& params, uint16_t fallback) {
  return static_cast<uint16_t>(ReadConnectionNumber(params, L"port", fallback, 1, 65535));
}

uint16_t ReadTimeout(const ConnectionParams& params, uint16_t fallback) {
  return static_cast<uint16_t>(ReadConnectionNumber(params, L"timeout", fallback, 0, 65535));
}

// An ODBC data source reaches its server as odbc.ini says, so no tunnel can lead there; a
// tunnel asked for must not be skipped in silence, leaving the connection direct.
void RefuseTunnel(const ConnectionParams& params) {
  // Only a missing, empty or "false" value passes; any other text counts as asking for a tunnel.
  const std::wstring& ssh = ParamText(params, L"ssh");
  if (ssh.empty() || ssh == L"false") return;
  throw xReportError(kErrorFailed, String(L"Invalid connection parameter ssh=" + ssh +
                                          L": an odbc:// source connects as its DSN says, not through an SSH tunnel"));
}

void Move(ConnectionParams& params, const std::wstring& from, const std::wstring& to) {
  const auto found = params.find(from);
  if (found == params.end()) return;
  // A value already stored under the new key is replaced; without the old key nothing changes.
  params[to] = found->second;
  params.erase(from);
}

void MSSQL(ConnectorRequest& r, I_ZProjectEx* project) {
  PrepareSSHTunnelIfNeed(project, r.params, 1433);
  r.timeout = ReadTimeout(r.params, 60);
  r.dataLimit = static_cast<int32_t>(ReadConnectionNumber(r.params, L"datalimit", 65535, 0, std::numeric_limits<int32_t>::max()));
  if (r.params.count(L"port")) ReadPort(r.params, 1433);  // passed on as text, but checked
}

void Postgre(ConnectorRequest& r, I_ZProjectEx* project) {
  // A copy, not a reference: the tunnel set-up rewrites "host" in the map, and the name is needed
  // afterwards.
  const std::wstring named = ParamText(r.params, L"host");
  // The port is read as an argument, so a bad one raises before the tunnel opens.
  PrepareSSHTunnelIfNeed(project, r.params, ReadPort(r.params, 5432));
  // Through a tunnel the server is still the one named: libpq connects to the tunnel's end
  // (hostaddr) and checks the certificate against the name, which 127.0.0.1 would never pass.
  if (ParamText(r.params, L"ssh") == L"true" && !named.empty()) {
    r.params[L"hostaddr"] = r.params[L"host"];
    r.params[L"host"] = named;
  }
  Move(r.params, L"timeout", L"connect_timeout");
  // libpq takes a socket directory through "host", so a given socket replaces the host name.
  Move(r.params, L"socket", L"host");
  // The tunnel's keys are ours, not libpq's.
  for (auto it = r.params.begin(); it != r.params.end();) {
    // The prefix test catches every key starting with "ssh" and leaves "sslmode" alone. erase
    // returns the next element, which keeps the iterator valid while the map shrinks. The "ssh"
    // test above has to run before this loop.
    it = it->first.rfind(L"ssh", 0) == 0 ? r.params.erase(it) : std::next(it);
  }
}

void Server(ConnectorRequest& r, I_ZProjectEx* project, uint16_t basePort) {
  r.tls = ReadSwitch(r.params, L"ssl");
  // TLS has its own default port, two above the plain one: 15432 becomes 15434, and 15532 becomes
  // 15534.
  const uint16_t defaultPort = static_cast<uint16_t>(basePort + (r.tls ? 2 : 0));
  PrepareSSHTunnelIfNeed(project, r.params, defaultPort);
  // Read after the tunnel set-up, so that r.port is the tunnel's end when there is one.
  r.port = ReadPort(r.params, defaultPort);
  r.timeout = ReadTimeout(r.params, 300);
  const std::wstring& options = ParamText(r.params, L"options");
  if (!options.empty()) r.options = LT::ToUtf8String(options);
}

struct Scheme {
  const wchar_t* prefix;
  ConnectorKind kind;
};

// In the order they are tried.
constexpr Scheme kSchemes[] = {
    {L"mssql://", ConnectorKind::kMSSQL},          {L"mysql://", ConnectorKind::kMySQL},
    {L"odbc://", ConnectorKind::kODBC},            {L"postgresql://", ConnectorKind::kPostgre},
    {L"sqlite://", ConnectorKind::kZSQLiteFile},   {L"zorvane://", ConnectorKind::kZorvaneFile},
    {L"zserver://", ConnectorKind::kZorvaneServer}, {L"zsqlite_local://", ConnectorKind::kZSQLiteFile},
    {L"zsqlite_server://", ConnectorKind::kZSQLiteServer},
};

}  // namespace

// The reference points into the map or to the shared empty text; copy it if the key may be changed
// or erased while it is in use.
const std::wstring& ParamText(const ConnectionParams& params, const std::wstring& key) {
  const auto found = params.find(key);
  return found == params.end() ? kEmpty : found->second;
}

ConnectorRequest ResolveConnectionURL(const std::wstring& url, I_ZProjectEx* project) {
  for (const Scheme& scheme : kSchemes) {
    const std::wstring prefix = scheme.prefix;
    if (url.rfind(prefix, 0) != 0) continue;
    ConnectorRequest r;
    r.kind = scheme.kind;
    const std::wstring rest = url.substr(prefix.size());
    if (r.kind == ConnectorKind::kZSQLiteFile || r.kind == ConnectorKind::kZorvaneFile) {
      r.path = rest;
      return r;
    }
    r.params = ParseURL(rest);
    ReadSwitch(r.params, L"ssl");  // refused here already, before a tunnel opens
    switch (r.kind) {
      case ConnectorKind::kMSSQL: MSSQL(r, project); break;
      case ConnectorKind::kMySQL: PrepareSSHTunnelIfNeed(project, r.params, ReadPort(r.params, 3306)); break;
      case ConnectorKind::kPostgre: Postgre(r, project); break;
      case ConnectorKind::kZorvaneServer: Server(r, project, 15432); break;
      case ConnectorKind::kZSQLiteServer: Server(r, project, 15532); break;
      default: RefuseTunnel(r.params); break;  // ODBC
    }
    return r;
  }
  const size_t separator = url.find(L"://");
  throw xReportError(kErrorUnknownScheme, String(separator == std::wstring::npos ? std::wstring() : url.substr(0, separator)));
}

}  // namespace fbl::zsql
