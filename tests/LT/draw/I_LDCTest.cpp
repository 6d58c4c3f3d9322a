/*
 * Checks that the overloads taking points or a rectangle reach the forms with four numbers, in the
 * same order, through a fake context's call list.
 */
#include <gtest/gtest.h>

#include "support/FakeDC.h"

namespace {

TEST(I_LDC, RectangleAndPointFormsForwardToTheirFourNumberForms) {
  zrtest::FakeDC fake;
  LT::I_LDC& dc = fake;
  const LT::LRect r(1, 2, 3, 4);
  dc.DrawLine(LT::LPoint(1, 2), LT::LPoint(3, 4));
  dc.DrawRect(r);
  dc.FillRect(r);
  dc.Clip(r);
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"DrawLine 1 2 3 4", "DrawRect 1 2 3 4", "FillRect 1 2 3 4",
                                                  "Clip 1 2 3 4"}));
}

}  // namespace
