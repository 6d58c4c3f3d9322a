#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zrtest {

// Runs SQL on a SQLite file with SQLite itself (the file is made when missing), so tests
// prepare their databases without the code under test. Throws with SQLite's text on failure.
void RunSql(const std::filesystem::path& file, const std::string& sql);

// The rows a query gives, each column as SQLite's text of it (none for NULL). Throws with
// SQLite's text on failure.
using SqlRow = std::vector<std::optional<std::string>>;
std::vector<SqlRow> QuerySql(const std::filesystem::path& file, const std::string& sql);

}  // namespace zrtest
