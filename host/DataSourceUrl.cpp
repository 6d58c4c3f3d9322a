#include "host/DataSourceUrl.h"

#include <filesystem>

#include "host/HostError.h"
#include "host/ServerSources.h"
#include "host/Text.h"
#include "include/zreport/DataSourceFactories.h"

namespace zrhost {
namespace {

enum class Connector { zSQLite, Zorvane };

struct FileScheme {
  const char* prefix;
  Connector connector;
};

constexpr FileScheme kFileSchemes[] = {
    {"sqlite://", Connector::zSQLite},
    {"zsqlite_local://", Connector::zSQLite},
    {"zorvane://", Connector::Zorvane},
};

fbl::smart_ptr<fbl::zsql::I_DataSource> OpenFile(const std::string& path, Connector connector) {
  std::error_code error;
  if (path.empty()) throw HostError("the data source names no database file");
  if (!std::filesystem::is_regular_file(path, error)) throw HostError("database file not found: " + path);
  const std::wstring widePath = Widen(path);
  // A render only reads: the file is opened so that nothing can change it.
  return connector == Connector::Zorvane ? fbl::zsql::Create_DataSource_Zorvane(widePath, true)
                                         : fbl::zsql::Create_DataSource_zSQLite_local(widePath, true);
}

}  // namespace

fbl::smart_ptr<fbl::zsql::I_DataSource> OpenDataSource(const std::string& url) {
  for (const FileScheme& scheme : kFileSchemes) {
    const std::string prefix = scheme.prefix;
    if (url.rfind(prefix, 0) == 0) return OpenFile(url.substr(prefix.size()), scheme.connector);
  }
  if (auto server = OpenServerSource(url)) return server;
  if (const size_t separator = url.find("://"); separator != std::string::npos) {
    throw HostError("data source \"" + url.substr(0, separator) +
                    "://\" is not supported by this program; use sqlite://FILE, zsqlite_local://FILE, "
                    "zorvane://FILE, postgresql://PAIRS, mysql://PAIRS or the path of a SQLite file");
  }
  return OpenFile(url, Connector::zSQLite);
}

}  // namespace zrhost
