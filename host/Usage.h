#pragma once

#include <string>

namespace zrhost {

// The text of --help.
std::string UsageText();
// The text of render --help: the render command alone.
std::string RenderUsageText();

}  // namespace zrhost
