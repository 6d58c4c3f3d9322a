#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace zrtest {

// What one run of the zreport program gave.
struct HostRun {
  int status = -1;  // the exit status; 128 + signal when it died of one
  std::string out;
  std::string err;
};

// Runs the zreport program with the arguments in `folder` (the working folder). A PDF that a
// successful render writes is checked with qpdf, which must find neither error nor warning.
HostRun RunHost(const std::vector<std::string>& args, const std::filesystem::path& folder);
// qpdf --check of the file: a test failure for anything it reports beyond a clean file.
void ExpectValidPdf(const std::filesystem::path& file);
// A SQLite file made from the SQL script by the program's own sql command.
std::filesystem::path MakeDatabase(const std::filesystem::path& script, const std::filesystem::path& file);
// How often `part` stands in `text`.
size_t Occurrences(const std::string& text, const std::string& part);
// A PNG of white pixels.
std::string WhitePng(int width, int height);
// The same from the text of the script, which is written beside the file first.
std::filesystem::path MakeDatabaseFromSql(const std::string& sql, const std::filesystem::path& file);
// A file of the examples folder (the example report and its data).
std::filesystem::path ExampleFile(const std::string& name);
// The e2e fixtures folder.
std::filesystem::path E2eFixture(const std::string& name);

}  // namespace zrtest
