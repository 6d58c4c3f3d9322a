#include <filesystem>

#include "LT/text/Utf8.h"
#include "data/OdbcConnector.h"
#include "engine/Report.h"
#include "include/zreport/DataSourceFactories.h"
#include "include/zreport/DataSourceURL.h"
#include "platform/client/ClientContext.h"
#include "platform/shared/ErrorCodes.h"
#include "platform/shared/Exceptions.h"
#include "project/ConnectionRequest.h"
#include "project/ZProjectZDB.h"

// From a resolved connection URL to its data source, and from there to a report. The server
// schemes of the product family may share the host's own connection instead of opening one.

namespace fbl::zsql {
namespace {

// A file opened only to read must exist: opening would otherwise fail with SQLite's terse text.
void RequireFile(const std::wstring& path) {
  std::error_code error;
  if (path.empty()) throw xReportError(kErrorFailed, L"The connection URL names no database file");
  // The path's UTF-8 bytes as they are: a wide path would go through the C++ locale, which
  // is "C" and refuses every character beyond ASCII.
  if (!std::filesystem::is_regular_file(std::filesystem::path(LT::ToUtf8String(path)), error)) {
    throw xReportError(kErrorFailed, String(L"database file not found: " + path));
  }
}

// The host's connection when a server project shares it with this server; null otherwise.
I_HostServerConnection* SharedConnection(const ConnectorRequest& r, I_ZProjectEx* project, int32_t kind) {
  if (!project || !project->get_RemoteFlag()) return nullptr;
  I_HostServerConnection* connection = GetClientContext().serverConnection;
  if (!connection || !connection->IsConnectedTo(ParamText(r.params, L"host"), r.port, kind)) return nullptr;
  return connection;
}

smart_ptr<I_DataSource> OverSharedNative(I_HostServerConnection& connection, const String& name) {
  if (!connection.HasDatabase(name)) throw xOSFileError(kErrorProjectNotOpen, name);
  smart_ptr<I_SqlDatabase> database = connection.GetSqlDatabase(name);
  if (!connection.IsDatabaseReady(name)) {
    connection.PrepareDatabase(database ? database->get_Database() : nullptr, name);
  }
  return Create_DataSource_Zorvane(connection.GetSqlDatabase(name));
}

smart_ptr<I_DataSource> ServerSource(const ConnectorRequest& r, I_ZProjectEx* project) {
  const bool native = r.kind == ConnectorKind::kZorvaneServer;
  const int32_t kind = (r.tls ? 1 : 0) + (native ? 0 : 2);
  const std::wstring& name = ParamText(r.params, L"dbname");
  if (I_HostServerConnection* shared = SharedConnection(r, project, kind)) {
    if (native) return OverSharedNative(*shared, name);
    return Create_DataSource_zSQLite_local(shared->SqliteDatabasePath(name).wstr());
  }
  const char* options = r.options ? r.options->c_str() : nullptr;
  const auto& text = [&r](const wchar_t* key) { return ParamText(r.params, key); };
  if (native) {
    return Create_DataSource_Zorvane(text(L"host"), text(L"user"), text(L"password"), name, r.port, r.timeout, options,
                                     r.tls);
  }
  return Create_DataSource_zSQLite_server(text(L"host"), text(L"user"), text(L"password"), name, r.port, r.timeout,
                                          options, r.tls);
}

smart_ptr<I_DataSource> OpenConnector(ConnectorRequest& r, I_ZProjectEx* project, bool readOnly) {
  switch (r.kind) {
    case ConnectorKind::kMSSQL: {
      const auto& text = [&r](const wchar_t* key) { return ParamText(r.params, key); };
      // "ssl=true" requires encryption: a server that offers none is refused.
      return Create_DataSource_MSSQL(text(L"host"), text(L"user"), text(L"password"), text(L"dbname"),
                                     text(L"port"), r.timeout, r.dataLimit, text(L"ssl") == L"true");
    }
    case ConnectorKind::kODBC: {
      smart_ptr<I_DataSource> source = Create_DataSource_ODBC(ParamText(r.params, L"dsn"), ParamText(r.params, L"user"),
                                                              ParamText(r.params, L"password"));
      // Where the server has no read-only switch, the session stays as the DSN gives it.
      if (readOnly) static_cast<ZCON_DataSource_ODBC&>(*source).RestrictToReading();
      return source;
    }
    case ConnectorKind::kMySQL: {
      smart_ptr<I_DataSource> source = Create_DataSource_MySQL(r.params);
      if (readOnly) {
        source->SqlSelect(L"SET SESSION TRANSACTION READ ONLY", kLocationClient, kLockReadOnly, kRandomAccess, nullptr);
      }
      return source;
    }
    case ConnectorKind::kPostgre:
      if (readOnly) {
        std::wstring& options = r.params[L"options"];
        options += std::wstring(options.empty() ? L"" : L" ") + L"-c default_transaction_read_only=on";
      }
      return Create_DataSource_Postgre(r.params);
    case ConnectorKind::kZSQLiteFile:
      if (readOnly) RequireFile(r.path);
      return Create_DataSource_zSQLite_local(r.path, readOnly);
    case ConnectorKind::kZorvaneFile:
      if (readOnly) RequireFile(r.path);
      return Create_DataSource_Zorvane(r.path, readOnly);
    case ConnectorKind::kZorvaneServer:
    case ConnectorKind::kZSQLiteServer: return ServerSource(r, project);
  }
  return nullptr;
}

}  // namespace

smart_ptr<I_DataSource> CreateDataSourceFromURL(const std::wstring& url, I_ZProjectEx* project, bool readOnly) {
  ConnectorRequest request = ResolveConnectionURL(url, project);
  return OpenConnector(request, project, readOnly);
}

I_ZReportEx* ZProjectZDB::MakeReportFromURL(const std::wstring& url, const std::wstring& query,
                                            smart_ptr<BindValues> binds, std::wstring&& definition) {
  smart_ptr<I_DataSource> source = CreateDataSourceFromURL(url, this);
  if (query.empty()) {
    return new ZReport(this, std::move(source), kLocationClient, kLockNone, kRandomAccess, std::move(binds),
                       std::move(definition));
  }
  return new ZReport(this, std::move(source), query, kLocationClient, kLockNone, kRandomAccess, std::move(binds),
                     std::move(definition));
}

}  // namespace fbl::zsql
