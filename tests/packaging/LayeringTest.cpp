/*
 * Checks the layer rule twice: on a table of folder pairs, then on the real source tree. The first
 * test shows that the rule itself is right, so a failure of the second alone points at an include.
 */
#include <gtest/gtest.h>

#include "IncludeLayers.h"

namespace zrtest {
namespace {

TEST(LayeringTest, IncludesRunDownOrSideways) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  // Pairs are tried in both directions where order matters; rapidxml.hpp has no rank and is not
  // judged.
  const Case cases[] = {
      {"LT", "platform", true},      {"LT", "LT", true},          {"platform", "LT", false},
      {"LT", "include", false},      {"data", "include", true},   {"include", "data", false},
      {"render", "LT", true},        {"LT", "render", false},     {"data", "controls", false},
      {"controls", "engine", false}, {"script", "controls", true}, {"controls", "script", false},
      {"engine", "script", true},    {"engine", "project", false}, {"project", "engine", true},
      {"engine", "host", false},     {"host", "engine", true},    {"LT", "rapidxml.hpp", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IncludeAllowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
  }
}

// ZR_SOURCE_ROOT is set by the build. The lines found are joined, so one failure lists them all.
TEST(LayeringTest, NoSourceIncludesALayerAboveIt) {
  const auto upward = UpwardIncludes(ZR_SOURCE_ROOT);
  std::string list;
  for (const auto& line : upward) list += "\n  " + line;
  EXPECT_TRUE(upward.empty()) << "includes that run upward (give the lower layer an interface of "
                                 "its own, implemented above):"
                              << list;
}

}  // namespace
}  // namespace zrtest
