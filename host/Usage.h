#pragma once

#include <string>

namespace zrhost {

// The text of --help.
std::string UsageText();

}  // namespace zrhost
