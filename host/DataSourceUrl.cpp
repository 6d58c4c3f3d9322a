#include "host/DataSourceUrl.h"

#include "host/HostError.h"
#include "host/Text.h"
#include "include/zreport/DataSourceURL.h"
#include "platform/shared/Exceptions.h"

namespace zrhost {
namespace {

constexpr uint32_t kUnknownScheme = 611592;

}  // namespace

fbl::smart_ptr<fbl::zsql::I_DataSource> OpenDataSource(const std::string& url) {
  const bool hasScheme = url.find("://") != std::string::npos;
  try {
    return fbl::zsql::CreateDataSourceFromURL(Widen(hasScheme ? url : "sqlite://" + url), nullptr, true);
  } catch (const fbl::xReportError& error) {
    // Only an unknown scheme is reworded with the list of accepted forms; other library errors
    // reach the caller unchanged.
    if (error.get_ErrorCode() != kUnknownScheme) throw;
    throw HostError("data source \"" + url.substr(0, url.find("://")) +
                    "://\" is not supported; use sqlite://FILE, zsqlite_local://FILE, zorvane://FILE, "
                    "postgresql://PAIRS, mysql://PAIRS, mssql://PAIRS, odbc://PAIRS, zserver://PAIRS, "
                    "zsqlite_server://PAIRS or the path of a SQLite file");
  }
}

}  // namespace zrhost
