#include "host/ServerSources.h"

#include "host/HostError.h"
#include "host/Text.h"
#include "include/zreport/DataSourceFactories.h"
#include "include/zreport/SSHTunnel.h"

namespace zrhost {
namespace {

const std::string kPostgreSQL = "postgresql://";
const std::string kMySQL = "mysql://";

// The parameters of the URL; with ssh=true, pointed at the local end of a tunnel opened to
// the server's port (the scheme's default when the URL names none).
fbl::zsql::ConnectionParams ParamsAfter(const std::string& url, const std::string& scheme, uint16_t defaultPort) {
  fbl::zsql::ConnectionParams params = fbl::zsql::ParseURL(Widen(url.substr(scheme.size())));
  fbl::zsql::PrepareSSHTunnelIfNeed(nullptr, params, defaultPort);
  return params;
}

}  // namespace

fbl::smart_ptr<fbl::zsql::I_DataSource> OpenServerSource(const std::string& url) {
  if (url.rfind(kPostgreSQL, 0) == 0) {
    fbl::zsql::ConnectionParams params = ParamsAfter(url, kPostgreSQL, 5432);
    // A render only reads: every transaction of the session is read-only.
    std::wstring& options = params[L"options"];
    options += std::wstring(options.empty() ? L"" : L" ") + L"-c default_transaction_read_only=on";
    return fbl::zsql::Create_DataSource_Postgre(params);
  }
  if (url.rfind(kMySQL, 0) == 0) {
    fbl::smart_ptr<fbl::zsql::I_DataSource> source = fbl::zsql::Create_DataSource_MySQL(ParamsAfter(url, kMySQL, 3306));
    source->SqlSelect(L"SET SESSION TRANSACTION READ ONLY", fbl::zsql::kLocationClient, fbl::zsql::kLockReadOnly,
                      fbl::zsql::kRandomAccess, nullptr);
    return source;
  }
  return nullptr;
}

}  // namespace zrhost
