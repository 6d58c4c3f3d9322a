#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// Fails the current test, and ends it, when one of the programs is missing: every tool a test
// needs comes with the set-up script, so a machine without one must not pass silently.
#define ZR_REQUIRE_TOOLS(...)                                   \
  for (const char* zrTool : std::initializer_list<const char*>{__VA_ARGS__}) \
  ASSERT_TRUE(::zrtest::HasTool(zrTool)) << zrTool << " is missing: scripts/install-deps installs it"

namespace zrtest {

// Whether a program of that name is on the PATH.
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
