// The zreport program: a host of the engine on the command line.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "host/FontRelease.h"
#include "host/HostError.h"
#include "host/PrintersCommand.h"
#include "host/ProjectCommand.h"
#include "host/RenderCommand.h"
#include "host/SqlCommand.h"
#include "host/Usage.h"

namespace {

// Exit status for a wrong command line, kept apart from the 1 of a run that failed.
constexpr int kUsageStatus = 2;

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

#ifndef ZR_VERSION
// Must be a string literal: RunCommand joins it to "zreport " by setting the two side by side.
#define ZR_VERSION "unknown"
#endif

// --version counts only as the first word, while --help and -h count anywhere. Both are settled
// before a command parses its own arguments, so "render --help" prints the render help and runs
// nothing; "help render" prints the general text.
int RunCommand(const std::vector<std::string>& args) {
  if (args.empty()) throw zrhost::UsageError("no command given");
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "--version") {
    std::puts("zreport " ZR_VERSION);
    return 0;
  }
  for (const std::string& arg : args) {
    if (IsHelp(arg) || command == "help") {
      const bool render = command == "render" || command == "print";
      std::fputs((render ? zrhost::RenderUsageText() : zrhost::UsageText()).c_str(), stdout);
      return 0;
    }
  }
  if (command == "render") return zrhost::Render(zrhost::ParseRenderOptions(rest));
  if (command == "print") return zrhost::Render(zrhost::ParsePrintCommand(rest));
  if (command == "printers") return zrhost::ListPrinters(rest);
  if (command == "sql") return zrhost::RunSqlCommand(rest);
  if (command == "project") return zrhost::RunProjectCommand(rest);
  throw zrhost::UsageError("unknown command \"" + command + "\"");
}

}  // namespace

int main(int argc, char** argv) {
  zrhost::ReleaseFontsAtExit();
  // The engine classifies wide characters; numbers stay in the "C" locale.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  // Handlers are tried in order: a UsageError ends with status 2 and a pointer to the help, and
  // another standard exception falls through to status 1.
  try {
    return RunCommand(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const zrhost::UsageError& error) {
    std::fprintf(stderr, "zreport: %s (see zreport --help)\n", error.what());
    return kUsageStatus;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zreport: %s\n", error.what());
  }
  return 1;
}
