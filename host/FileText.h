#pragma once

#include <string>

namespace zrhost {

// The bytes of a file; raises HostError "cannot read the WHAT PATH: reason" when it cannot.
std::string ReadFileText(const std::string& path, const std::string& what);

}  // namespace zrhost
