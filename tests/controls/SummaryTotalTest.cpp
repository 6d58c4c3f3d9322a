/*
 * Adds lists of values to a ZSummaryTotal and checks the type of its result as well as the value.
 * Whole numbers and decimal texts are summed exactly; a double, or a text that is not a number,
 * makes the sum a double. An exact sum comes back as an int when it fits 32 bits and as text
 * otherwise, so callers must expect either. Restart drops the values but not the kind of total.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/ControlTestSupport.h"
#include "controls/SummaryTotal.h"

namespace {

using namespace zrtest;
using Property = LT::LSceneProperty;

TEST(SummaryTotal, ResultOfEachKind) {
  struct Case {
    const char* name;
    int32_t type;
    std::vector<Property> values;
    Property result;
  };
  // 2147483647 + 1 + 2 leaves the int32 range and becomes the text "2147483650", while 5000000000
  // - 4999999999 comes back as the int 1. The digits 9007199254740993 are 2^53 + 1, which a double
  // cannot hold, so that sum shows exact adding. An exact average is text even when it would fit
  // an int. Minimum and maximum return the winning value in its own type and compare numeric texts
  // by value: as plain strings "10.5" would come before "9.75". The lowest int is written as
  // -2147483647 - 1 because 2147483648 is no int literal.
  const Case cases[] = {
      {"past int32 a sum goes on exactly", ZSummaryTotal::kSum, {Int(2147483647), Int(1), Int(2)}, Text(L"2147483650")},
      {"below the int32 range too", ZSummaryTotal::kSum, {Int(-2147483647 - 1), Int(-1)}, Text(L"-2147483649")},
      {"a sum that fits stays whole", ZSummaryTotal::kSum, {Int(2147483647), Int(-5), Int(3)}, Int(2147483645)},
      {"an int then a double", ZSummaryTotal::kSum, {Int(1), Double(2.5)}, Double(3.5)},
      {"a double then an int", ZSummaryTotal::kSum, {Double(2.5), Int(1)}, Double(3.5)},
      {"texts count as the number they start with", ZSummaryTotal::kSum, {Text(L"12 apples"), Text(L"pear")},
       Double(12.0)},
      {"an average of texts likewise", ZSummaryTotal::kAverage, {Text(L"pear"), Text(L"3 figs")}, Double(1.5)},
      {"nothing to sum", ZSummaryTotal::kSum, {}, Empty()},
      {"average of zero records", ZSummaryTotal::kAverage, {}, Empty()},
      {"average of whole numbers", ZSummaryTotal::kAverage, {Int(1), Int(2)}, Text(L"1.5")},
      {"average past int32", ZSummaryTotal::kAverage, {Int(2147483647), Int(2147483647)}, Text(L"2147483647")},
      {"average to a double's digits", ZSummaryTotal::kAverage, {Int(1), Int(0), Int(1)}, Text(L"0.6666666666666667")},
      {"long average to six places", ZSummaryTotal::kAverage, {Text(L"4000000000000000000"), Int(1), Int(1)}, Text(L"1333333333333333334")},
      {"average of decimals to a double's digits", ZSummaryTotal::kAverage, {Text(L"10.10"), Text(L"0.25"), Text(L"0")}, Text(L"3.45")},
      {"average to the values' places", ZSummaryTotal::kAverage, {Text(L"0.10"), Text(L"0.25")}, Text(L"0.175")},
      {"average of a double", ZSummaryTotal::kAverage, {Int(1), Double(2.0)}, Double(1.5)},
      {"whole-number digits add exactly", ZSummaryTotal::kSum,
       {Text(L"9007199254740993"), Int(1), Text(L"-9223372036854775808")}, Text(L"-9214364837600034814")},
      {"decimal texts add exactly", ZSummaryTotal::kSum, {Text(L"0.10"), Text(L"0.20"), Text(L"0.30")}, Text(L"0.60")},
      {"an exact sum within int32 is an int", ZSummaryTotal::kSum, {Text(L"5000000000"), Text(L"-4999999999")}, Int(1)},
      {"a double makes decimals inexact", ZSummaryTotal::kSum, {Text(L"0.5"), Double(0.25)}, Double(0.75)},
      {"minimum of decimal texts by value", ZSummaryTotal::kMinimum, {Text(L"10.5"), Text(L"9.75"), Int(11)}, Text(L"9.75")},
      {"maximum of large whole numbers", ZSummaryTotal::kMaximum,
       {Text(L"9223372036854775807"), Text(L"9223372036854775806")}, Text(L"9223372036854775807")},
      {"minimum of ISO dates", ZSummaryTotal::kMinimum, {Text(L"2024-01-05"), Text(L"2023-12-31")}, Text(L"2023-12-31")},
      {"count of values of any type", ZSummaryTotal::kCount, {Int(1), Text(L"x"), Double(0.5)}, Int(3)},
      {"count of none", ZSummaryTotal::kCount, {}, Int(0)},
      {"minimum of ints", ZSummaryTotal::kMinimum, {Int(5), Int(-3), Int(2)}, Int(-3)},
      {"maximum of ints", ZSummaryTotal::kMaximum, {Int(5), Int(-3), Int(2)}, Int(5)},
      {"minimum across int and double", ZSummaryTotal::kMinimum, {Int(5), Double(2.5), Int(3)}, Double(2.5)},
      {"maximum across int and double", ZSummaryTotal::kMaximum, {Double(4.5), Int(5), Double(-1.0)}, Int(5)},
      {"minimum of texts", ZSummaryTotal::kMinimum, {Text(L"pear"), Text(L"apple"), Text(L"fig")}, Text(L"apple")},
      {"maximum of texts", ZSummaryTotal::kMaximum, {Text(L"pear"), Text(L"apple"), Text(L"fig")}, Text(L"pear")},
      {"a text counts above a number", ZSummaryTotal::kMaximum, {Int(3), Text(L"a"), Double(9.0)}, Text(L"a")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZSummaryTotal total(c.type);
    for (const Property& value : c.values) total.Add(value);
    const Property result = total.Result();
    // Every added value counts, including a text such as "pear" that adds nothing to a sum but
    // still divides an average: (0 + 3) / 2 = 1.5.
    EXPECT_EQ(total.Count(), c.values.size());
    // The type comes first and ends the case on a mismatch, since an int and a text holding the
    // same digits would otherwise pass the string comparison below.
    ASSERT_EQ(result.GetType(), c.result.GetType());
    EXPECT_EQ(result.GetString(), c.result.GetString());
    if (result.GetType() == Property::kDouble) { EXPECT_DOUBLE_EQ(result.GetDouble(), c.result.GetDouble()); }
  }
}

// A restart forgets the values; the type stays.
TEST(SummaryTotal, RestartStartsFromNothing) {
  ZSummaryTotal total(ZSummaryTotal::kMinimum);
  total.Add(Int(1));
  total.Restart();
  EXPECT_TRUE(total.Result().IsEmpty());
  EXPECT_EQ(total.Count(), 0u);
  // Both new values are larger than the 1 added before the restart, so a minimum of 7 shows that
  // the old value is really gone.
  total.Add(Int(7));
  total.Add(Int(9));
  EXPECT_EQ(total.Result().GetInt(), 7);
  EXPECT_EQ(total.GetType(), ZSummaryTotal::kMinimum);
}

}  // namespace
