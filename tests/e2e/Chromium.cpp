/*
 * Builds a shell command prefix for headless Chromium, stopped after 120 seconds; root gets
 * --no-sandbox, since Chromium refuses to run sandboxed as root.
 */
#include "Chromium.h"

#include <unistd.h>

#include "support/ExternalTools.h"

namespace zrtest {

std::string HeadlessChromium(const std::filesystem::path& profile) {
  std::string line = "timeout 120 chromium --headless --disable-gpu --hide-scrollbars --disable-background-networking "
                     "--disable-component-update --disable-sync --no-first-run --user-data-dir=" +
                     ShellQuote(profile.string());
  if (geteuid() == 0) line += " --no-sandbox";
  return line;
}

}  // namespace zrtest
