/*
 * Builds a private unixODBC setup: driver sections with located library paths, data source
 * sections from the caller's list, and the two environment variables that point to them. The
 * folder is made on the first call and reused by later ones, while odbc.ini is built only from the
 * sources of the current call.
 */
#include "support/OdbcConfig.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "support/TempDir.h"

namespace zrtest {
namespace {

// The folder of the installed drivers (Debian's multiarch library folder).
std::string DriverPath(const std::string& file) {
  std::error_code error;
  // With the error code, a missing /usr/lib gives an empty loop instead of an exception, so the
  // fallback path is returned.
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib", error)) {
    const std::filesystem::path candidate = entry.path() / "odbc" / file;
    if (std::filesystem::exists(candidate, error)) return candidate.string();
  }
  return "/usr/lib/odbc/" + file;  // missing: the driver manager's error names it
}

std::string DriverSection(const char* name, const std::string& file) {
  return std::string("[") + name + "]\nDriver=" + DriverPath(file) + "\nThreading=0\n\n";
}

}  // namespace

void UseOdbcDataSources(const std::vector<OdbcDataSource>& sources) {
  static const std::unique_ptr<TempDir> folder = std::make_unique<TempDir>();
  WriteFile(folder->file("odbcinst.ini"), DriverSection(kSqliteOdbcDriver, "libsqlite3odbc.so") +
                                              DriverSection(kPostgresOdbcDriver, "psqlodbcw.so") +
                                              DriverSection(kMariaDbOdbcDriver, "libmaodbc.so"));
  std::string ini;
  for (const OdbcDataSource& source : sources) {
    // Driver holds a section name of odbcinst.ini, not a library path, so it must equal one of the
    // names written above.
    ini += "[" + source.name + "]\nDriver=" + source.driver + "\n";
    for (const auto& [key, value] : source.keys) ini += key + "=" + value + "\n";
    ini += "\n";
  }
  WriteFile(folder->file("odbc.ini"), ini);
  setenv("ODBCSYSINI", folder->path().c_str(), 1);
  setenv("ODBCINI", folder->file("odbc.ini").c_str(), 1);
}

}  // namespace zrtest
