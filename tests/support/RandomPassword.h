#pragma once

#include <string>

namespace zrtest {

// A password made for one run ("pw-" and 24 random hex digits), so no test holds one built in.
std::string RandomPassword();

}  // namespace zrtest
