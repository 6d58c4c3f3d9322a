#pragma once

#include <filesystem>
#include <string>

namespace zrtest {

// Runs SQL on a SQLite file with SQLite itself (the file is made when missing), so tests
// prepare their databases without the code under test. Throws with SQLite's text on failure.
void RunSql(const std::filesystem::path& file, const std::string& sql);

}  // namespace zrtest
