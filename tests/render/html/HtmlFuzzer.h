#pragma once

#include <cstdint>
#include <string>

namespace zrtest {

// Random and hostile HTML from a seed, always the same for the same seed: tag soup of every
// kind of element, styles with extreme and broken values, huge spans and picture sizes,
// pictures from every kind of address, invalid UTF-8, deep nesting near and past the bounds,
// and sometimes a text cut short or plain random bytes.
std::string MakeFuzzHtml(uint64_t seed);

}  // namespace zrtest
