#include "support/BarCodeReaders.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/ExternalTools.h"

namespace zrtest {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::vector<std::string> ZbarCodes(const std::string& picture) {
  if (!HasTool("zbarimg")) {
    ADD_FAILURE() << "zbarimg (zbar-tools) is missing";
    return {};
  }
  // EAN/UPC add-ons are off by default. Exit status 4 means nothing was found; the dbus
  // chatter on standard error is not ours.
  return Lines(CommandOutput("zbarimg -q -Sean2.enable -Sean5.enable " + ShellQuote(picture) + " 2>/dev/null"));
}

std::vector<std::string> ZxingCodes(const std::string& picture) {
  return Lines(CommandOutput(ShellQuote(ZR_ZXING_DECODE) + " " + ShellQuote(picture)));
}

}  // namespace zrtest
