#include "HostProgram.h"

#include <gtest/gtest.h>

#include "support/ExternalTools.h"
#include "support/TempDir.h"

namespace zrtest {

HostRun RunHost(const std::vector<std::string>& args, const std::filesystem::path& folder) {
  // Sanitizer builds of the program would report fontconfig's process-long caches at exit.
  const std::string suppressions = std::string(ZR_SOURCE_ROOT) + "/tests/e2e/lsan-suppressions.txt";
  std::string line = "cd " + ShellQuote(folder.string()) + " && LSAN_OPTIONS=suppressions=" +
                     ShellQuote(suppressions) + " " + ShellQuote(ZR_HOST_PROGRAM);
  for (const std::string& arg : args) line += " " + ShellQuote(arg);
  const std::filesystem::path errFile = folder / ".zreport-stderr";
  line += " 2>" + ShellQuote(errFile.string()) + " </dev/null";
  HostRun run;
  run.out = CommandOutput(line, &run.status);
  run.err = ReadFile(errFile);
  std::filesystem::remove(errFile);
  return run;
}

std::filesystem::path MakeDatabase(const std::filesystem::path& script, const std::filesystem::path& file) {
  const HostRun run = RunHost({"sql", file.string(), script.string()}, file.parent_path());
  EXPECT_EQ(run.status, 0) << run.err;
  return file;
}

std::filesystem::path E2eFixture(const std::string& name) {
  return std::filesystem::path(ZR_TEST_FIXTURES) / "e2e" / name;
}

}  // namespace zrtest
