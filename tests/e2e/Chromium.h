#pragma once

#include <filesystem>
#include <string>

namespace zrtest {

// The start of a headless Chromium command line that keeps to the given profile folder and
// to loopback (no background traffic); the caller adds its own switches and the page.
std::string HeadlessChromium(const std::filesystem::path& profile);

}  // namespace zrtest
