#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "include/zreport/ConnectionURL.h"
#include "include/zreport/Project.h"

namespace fbl::zsql {

enum class ConnectorKind { kMSSQL, kMySQL, kODBC, kPostgre, kZSQLiteFile, kZorvaneFile, kZorvaneServer, kZSQLiteServer };

// What a connection URL asks of its connector, with the scheme's defaults applied and the
// tunnel, when asked for, already open (params "host" and "port" then lead to it).
struct ConnectorRequest {
  ConnectorKind kind = ConnectorKind::kZSQLiteFile;
  ConnectionParams params;
  std::wstring path;                   // the file schemes
  uint16_t port = 0;                   // "zserver://", "zsqlite_server://"
  uint16_t timeout = 0;                // "mssql://", "zserver://", "zsqlite_server://"
  int32_t dataLimit = 0;               // "mssql://"
  bool tls = false;                    // "zserver://", "zsqlite_server://"
  std::optional<std::string> options;  // "zserver://", "zsqlite_server://": UTF-8, none when empty
};

// Reads the URL's scheme and pairs and runs the SSH tunnel set-up for the schemes that take
// one. Raises xReportError 611592 for an unknown scheme, 611604 for a port or time-out out of
// range, and the tunnel's 611593.
ConnectorRequest ResolveConnectionURL(const std::wstring& url, I_ZProjectEx* project);

// The value of a key, or the empty text; the map is never changed by reading it.
const std::wstring& ParamText(const ConnectionParams& params, const std::wstring& key);

}  // namespace fbl::zsql
