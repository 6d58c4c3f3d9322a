/*
 * Runs shell command lines for the tests and picks single values out of the reports that such
 * programs print. HasTool goes through ShellQuote and RunCommand, while CommandOutput reads a pipe
 * until it ends. A child that did not exit normally, for example one killed by a signal, counts as
 * -1 in both runners.
 */
#include "support/ExternalTools.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace zrtest {

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      // Ends the quoted part, adds an escaped quote and opens a new part, so a'b becomes 'a'\''b'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string ReportField(const std::string& report, const std::string& label) {
  const size_t at = report.find(label);
  if (at == std::string::npos) return "";
  const size_t start = report.find_first_not_of(' ', at + label.size());
  if (start == std::string::npos) return "";
  // For a label followed by blanks alone, start already sits on the newline and the value is
  // empty.
  const size_t end = report.find('\n', start);
  return report.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool HasTool(const std::string& name) {
  return RunCommand("command -v " + ShellQuote(name) + " >/dev/null 2>&1") == 0;
}

int RunCommand(const std::string& commandLine) {
  const int status = std::system(commandLine.c_str());
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string CommandOutput(const std::string& commandLine, int* status) {
  std::string out;
  FILE* pipe = popen(commandLine.c_str(), "r");
  if (!pipe) {
    if (status) *status = -1;
    return out;
  }
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int result = pclose(pipe);
  if (status) *status = (result == -1 || !WIFEXITED(result)) ? -1 : WEXITSTATUS(result);
  return out;
}

}  // namespace zrtest
