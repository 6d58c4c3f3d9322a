#pragma once

#include <string>

namespace zrtest {

// Whether a program of that name is on the PATH (tests that need one skip without it).
bool HasTool(const std::string& name);
// Runs a shell command line; its exit status (-1 when it could not run).
int RunCommand(const std::string& commandLine);
// Runs a shell command line and gives what it wrote to standard output; status receives
// the exit status (-1 when it could not run).
std::string CommandOutput(const std::string& commandLine, int* status = nullptr);
// The value a report such as pdfinfo's prints after a label, without the blanks that align it;
// empty when the label is missing.
std::string ReportField(const std::string& report, const std::string& label);
// Single-quoted for the shell.
std::string ShellQuote(const std::string& text);

}  // namespace zrtest
