/*
 * Runs an SQL script against one database file and prints how many statements ran and how many
 * rows changed. The script is read whole, split into statements and executed in order until one
 * fails. Failures leave as HostError, worded with the statement or the file they concern.
 */
#include "host/SqlCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/EngineSession.h"
#include "host/HostError.h"
#include "host/SqlScript.h"
#include "host/Text.h"
#include "platform/kernel/SqlDatabase.h"

namespace zrhost {
namespace {

std::string ReadScript(const std::string& path) {
  std::ostringstream text;
  if (path == "-") {
    text << std::cin.rdbuf();
    return text.str();
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) throw HostError("cannot read the SQL script " + path + ": " + std::strerror(errno));
  text << file.rdbuf();
  return text.str();
}

// The first line of a statement, to say which one failed.
std::string Headline(const std::string& statement) {
  // SplitSqlScript drops blank statements, so a first non-blank character exists. Without a line
  // break the count is huge and substr stops at the end.
  const size_t begin = statement.find_first_not_of(" \t\r\n");
  std::string line = statement.substr(begin, statement.find('\n', begin) - begin);
  // A line of 61 bytes becomes its first 57 and three dots, 60 in all.
  return line.size() > 60 ? line.substr(0, 57) + "..." : line;
}

void RunScript(const std::string& databasePath, const std::string& script) {
  // Declared first, so it is destroyed after the database objects below.
  EngineSession engine;
  fbl::smart_ptr<fbl::zsql::I_SqlDatabase> database =
      fbl::zsql::CreateLocalSQLDatabase(fbl::zsql::kStorageDisk, false);
  fbl::smart_ptr<fbl::I_Database> file = database->get_Database();
  file->put_Location(fbl::smart_ptr<fbl::I_Location>(fbl::CreateDiskLocation(databasePath.c_str())));
  file->Create();
  const std::vector<std::string> statements = SplitSqlScript(script);
  uint64_t changed = 0;
  for (size_t i = 0; i < statements.size(); ++i) {
    try {
      changed += database->SqlExecute(Widen(statements[i]), nullptr);
    } catch (const std::exception& error) {
      // Numbers start at 1 and count only the statements the splitter kept.
      throw HostError("statement " + std::to_string(i + 1) + " (" + Headline(statements[i]) +
                      ") failed: " + DescribeError(error));
    }
  }
  file->Close();
  std::printf("%s: %zu statements, %ju rows changed\n", databasePath.c_str(), statements.size(),
              static_cast<uintmax_t>(changed));
}

}  // namespace

int RunSqlCommand(const std::vector<std::string>& args) {
  if (args.size() != 2) throw UsageError("sql takes a database file and a script file");
  try {
    // ReadScript finishes before RunScript begins, so an unreadable script leaves the database
    // file untouched.
    RunScript(args[0], ReadScript(args[1]));
    return 0;
  } catch (const HostError&) {
    // Passed on as worded, without the database path that the next clause puts in front.
    throw;
  } catch (const std::exception& error) {
    throw HostError(args[0] + ": " + DescribeError(error));
  }
}

}  // namespace zrhost
