#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zrtest {

// One case of the host fuzzer: a definition mutated from a seed definition, the query whose
// values it shows, the output format, and what was done, to say with the seed on a failure.
struct FuzzCase {
  std::string definition;  // bytes: may hold invalid UTF-8 or be cut short on purpose
  std::string query;
  std::string format;      // the --format name
  std::string extension;   // of the output file
  std::vector<std::string> steps;
};

// The case a seed gives, always the same for the same seed and base definition: a few
// mutations of values (hostile numbers, invalid UTF-8, macros), added controls of every kind,
// removed and duplicated controls, sometimes a cut; hostile data values in the query; one of
// the output formats.
FuzzCase MakeFuzzCase(uint64_t seed, const std::string& base);

}  // namespace zrtest
