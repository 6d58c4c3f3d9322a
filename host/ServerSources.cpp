#include "host/ServerSources.h"

#include "host/HostError.h"
#include "host/Text.h"
#include "include/zreport/DataSourceFactories.h"

namespace zrhost {
namespace {

const std::string kPostgreSQL = "postgresql://";
const std::string kMySQL = "mysql://";

fbl::zsql::ConnectionParams ParamsAfter(const std::string& url, const std::string& scheme) {
  fbl::zsql::ConnectionParams params = fbl::zsql::ParseURL(Widen(url.substr(scheme.size())));
  if (const auto ssh = params.find(L"ssh"); ssh != params.end() && ssh->second == L"true") {
    throw HostError("SSH tunnels (ssh=true) are not supported by this program; connect to the server directly");
  }
  return params;
}

}  // namespace

fbl::smart_ptr<fbl::zsql::I_DataSource> OpenServerSource(const std::string& url) {
  if (url.rfind(kPostgreSQL, 0) == 0) {
    fbl::zsql::ConnectionParams params = ParamsAfter(url, kPostgreSQL);
    // A render only reads: every transaction of the session is read-only.
    std::wstring& options = params[L"options"];
    options += std::wstring(options.empty() ? L"" : L" ") + L"-c default_transaction_read_only=on";
    return fbl::zsql::Create_DataSource_Postgre(params);
  }
  if (url.rfind(kMySQL, 0) == 0) {
    fbl::smart_ptr<fbl::zsql::I_DataSource> source = fbl::zsql::Create_DataSource_MySQL(ParamsAfter(url, kMySQL));
    source->SqlSelect(L"SET SESSION TRANSACTION READ ONLY", fbl::zsql::kLocationClient, fbl::zsql::kLockReadOnly,
                      fbl::zsql::kRandomAccess, nullptr);
    return source;
  }
  return nullptr;
}

}  // namespace zrhost
