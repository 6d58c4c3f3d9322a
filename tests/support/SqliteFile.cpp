/*
 * Wraps the SQLite C API in two calls that each open the file, run the SQL, close the connection
 * and throw on failure. The error text is copied before the close, because it belongs to the
 * connection.
 */
#include "support/SqliteFile.h"

#include <stdexcept>

#include <sqlite3.h>

namespace zrtest {

void RunSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open(file.c_str(), &db);
  char* error = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // error stays null when the open itself failed, so the connection's own message is used then.
  const std::string text = error ? error : sqlite3_errmsg(db);
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("SQLite: " + text);
}

std::vector<SqlRow> QuerySql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  // Read-only, so a missing file is an error here rather than a new empty database.
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
  std::vector<SqlRow> rows;
  while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
    SqlRow& row = rows.emplace_back();
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
      row.push_back(text ? std::optional<std::string>(text) : std::nullopt);
    }
    // Turns SQLITE_ROW back into SQLITE_OK so the loop steps again; a full run therefore ends with
    // SQLITE_DONE, the only success below.
    rc = SQLITE_OK;
  }
  const std::string error = sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  if (rc != SQLITE_DONE) throw std::runtime_error("SQLite: " + error);
  return rows;
}

}  // namespace zrtest
