/*
 * Checks the two measures of the free rows between a control and the nearest one above it. The
 * measured control goes first into the area list, the others follow in the order given, and both
 * functions run on the same list.
 */
#include <gtest/gtest.h>

#include <memory>

#include "controls/ControlTestSupport.h"
#include "controls/GapMeasures.h"

namespace {

using namespace zrtest;

struct Box {
  int x, y, w, h;
};

TEST(GapMeasures, NearestControlAbove) {
  struct Case {
    const char* name;
    std::vector<Box> others;  // in area order; the measured control is (50, 15, 20, 5)
    int gap, overlapping;
  };
  // The gap is 15 less the other's y + h: 15 - (3 + 9) = 3. A result of -1 also means that nothing
  // was found, so an overlap by one row (15 - 16) is replaced by a later control's gap.
  const Case cases[] = {
      {"alone", {}, -1, -1},
      {"ten rows above", {{50, 0, 20, 10}}, 5, 5},
      {"nearest of two", {{50, 0, 20, 10}, {0, 3, 10, 9}}, 3, 3},
      {"last row on the top row: -1, then a later one", {{50, 0, 20, 16}, {50, 0, 20, 12}}, 3, 3},
      {"last row on the top row alone", {{50, 0, 20, 16}}, -1, -1},
      {"last row just above the top", {{50, 0, 20, 15}}, 0, 0},
      {"below does not count", {{50, 30, 20, 5}}, -1, -1},
      {"left of it counts for both", {{0, 0, 10, 10}}, 5, 5},
      {"at its right edge only for the first", {{70, 0, 10, 10}}, 5, -1},
      {"starting inside it", {{69, 0, 100, 10}}, 5, 5},
  };
  FakeControlReport report;
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<TestControl>> owned;
    std::vector<LT::I_LControl*> area;
    auto add = [&](const Box& b) {
      owned.push_back(std::make_unique<TestControl>(
          &report, Props({{L"position", LT::LSceneProperty(std::to_wstring(b.x) + L";" + std::to_wstring(b.y))},
                          {L"size", LT::LSceneProperty(std::to_wstring(b.w) + L";" + std::to_wstring(b.h))}})));
      area.push_back(owned.back().get());
    };
    // Must come first, because area[0] is what gets measured.
    add({50, 15, 20, 5});
    for (const Box& b : c.others) add(b);
    EXPECT_EQ(GetMinGapAbove(area, area[0]), c.gap) << c.name;
    EXPECT_EQ(GetMinGapAboveOverlapping(area, area[0]), c.overlapping) << c.name;
  }
}

}  // namespace
