// Run errors of a generation: a nested run counts into the one around it, and a run of many
// different errors logs a bounded number of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/ScriptErrorTally.h"

namespace {

TEST(ScriptErrorTally, NestedRunsCountIntoTheOuterOneAndDifferentErrorsAreBounded) {
  ZScriptErrorTally tally;
  EXPECT_TRUE(tally.Count(L"", L"Throw: x")) << "outside a run every error is logged";
  EXPECT_TRUE(tally.Count(L"", L"Throw: x"));

  tally.Open();
  EXPECT_TRUE(tally.Count(L"expression 'A'", L"TypeError: e"));
  tally.Open();  // a sub-report's run
  EXPECT_FALSE(tally.Count(L"expression 'A'", L"TypeError: e"));
  EXPECT_TRUE(tally.Count(L"expression 'B'", L"TypeError: e")) << "another control's error is its own";
  EXPECT_TRUE(tally.Close().empty()) << "the inner run ends inside the outer one";
  EXPECT_FALSE(tally.Count(L"expression 'A'", L"TypeError: e"));
  size_t logged = 0;
  for (int i = 0; i < 100; ++i) logged += tally.Count(L"", L"Throw: record " + std::to_wstring(i));
  EXPECT_EQ(logged, ZScriptErrorTally::kDistinct - 2);
  const std::vector<std::wstring> lines = tally.Close();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], L"The script of expression 'A' failed 3 times in this run with \"TypeError: e\"; it is logged once");
  EXPECT_EQ(lines[1], L"52 more script errors of this run are not logged: more than 50 different ones came");

  tally.Open();
  EXPECT_TRUE(tally.Count(L"expression 'A'", L"TypeError: e")) << "the next run starts afresh";
  EXPECT_TRUE(tally.Close().empty());
}

}  // namespace
