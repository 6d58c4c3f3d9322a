/*
 * Exercises the value objects behind I_Value: their null state, type tags, text forms and
 * conversions between text, whole numbers and doubles. A case typically stores through one setter
 * and reads back through the getter of another type, so the conversion itself is under test. The
 * final case calls the truncation functions directly and pins the same out-of-range result that a
 * double value gives.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/shared/Value.h"
#include "support/LocaleGuard.h"

namespace {

using fbl::smart_ptr;
using fbl::I_Value;
using fbl::String;

TEST(Value, NewValuesAreNullUntilSet) {
  const smart_ptr<I_Value> values[] = {fbl::CreateValueBoolean(), fbl::CreateValueByte(),
                                       fbl::CreateValueShort(),   fbl::CreateValueLong(),
                                       fbl::CreateValueLLong(),   fbl::CreateValueDouble(),
                                       smart_ptr<I_Value>(new fbl::Value_string)};
  for (const auto& v : values) {
    ASSERT_TRUE(v);
    // A count of 1 means the array holds the sole reference, which is why the loop binds by
    // reference; copying the smart pointer would raise it.
    EXPECT_EQ(v->get_RefsCount(), 1u);
    EXPECT_TRUE(v->get_IsNull());
    EXPECT_EQ(v->get_String(), String());
    EXPECT_EQ(v->get_Long(), 0);
    EXPECT_DOUBLE_EQ(v->get_Double(), 0.0);
    EXPECT_FALSE(v->get_Boolean());
  }
}

TEST(Value, TypesAndCategories) {
  struct Case {
    smart_ptr<I_Value> value;
    uint32_t type;
    fbl::VALUE_CATEGORY category;
  };
  const Case cases[] = {
      {fbl::CreateValueBoolean(), fbl::kTypeBoolean, fbl::vcBoolean},
      {fbl::CreateValueByte(), fbl::kTypeByte, fbl::vcInteger},
      {fbl::CreateValueShort(), fbl::kTypeShort, fbl::vcInteger},
      {fbl::CreateValueLong(), fbl::kTypeLong, fbl::vcInteger},
      {fbl::CreateValueLLong(), fbl::kTypeLLong, fbl::vcInteger},
      {fbl::CreateValueDouble(), fbl::kTypeDouble, fbl::vcReal},
      {smart_ptr<I_Value>(new fbl::Value_string), fbl::kTypeString, fbl::vcString},
      {smart_ptr<I_Value>(new fbl::Value_Numeric_Nullable<bool>), fbl::kTypeBoolean, fbl::vcBoolean},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value->get_Type(), c.type);
    EXPECT_EQ(c.value->get_Category(), c.category);
  }
}

TEST(Value, TextFormsUsePointWhateverTheLocale) {
  ZR_WITH_LOCALE(guard, zrtest::kCommaLocale);
  auto d = fbl::CreateValueDouble();
  d->put_Double(1234.5);
  EXPECT_EQ(d->get_String(), String(L"1234.5"));
  // A comma is accepted as the decimal mark on input, although output has a point.
  d->put_String(String(L"2,25"));
  EXPECT_DOUBLE_EQ(d->get_Double(), 2.25);
  auto b = fbl::CreateValueBoolean();
  b->put_Boolean(true);
  EXPECT_EQ(b->get_String(), String(L"1"));
  b->put_String(String(L"false"));
  EXPECT_EQ(b->get_String(), String(L"0"));
}

TEST(Value, WholeNumbersSaturateAndKeepAllDigits) {
  auto big = fbl::CreateValueLLong();
  big->put_String(String(L"9007199254740993"));  // 2^53 + 1: a double would lose it
  EXPECT_EQ(big->get_LLong(), 9007199254740993LL);
  // Reading a whole number through a narrower getter clamps it, here to 2147483647.
  EXPECT_EQ(big->get_Long(), std::numeric_limits<int32_t>::max());
  auto small = fbl::CreateValueShort();
  small->put_Long(100000);
  EXPECT_EQ(small->get_Long(), 32767);
  // The fraction is cut toward zero, so -12.9 gives -12 and not -13.
  small->put_String(String(L"-12.9"));
  EXPECT_EQ(small->get_Long(), -12);
  auto d = fbl::CreateValueDouble();
  d->put_Double(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(d->get_Long(), std::numeric_limits<int32_t>::min());
  d->put_Double(3e10);
  // Doubles do not clamp: 3e10 is positive, yet reads as the int32 minimum, as NaN does. It fits
  // in 64 bits, so get_LLong is exact.
  EXPECT_EQ(d->get_Long(), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(d->get_LLong(), 30000000000LL);
  auto l = fbl::CreateValueLong();
  l->put_String(String(L"abc"));
  EXPECT_TRUE(l->get_IsNull()) << "a text without a number sets no number";
}

TEST(Value, StringValuesCutToTheirLimitAndReadAsNumbers) {
  fbl::Value_string limited(3);
  limited.put_String(String(L"abcdef"));
  EXPECT_EQ(limited.get_String(), String(L"abc"));
  // The argument shortens this one read further, below the limit of 3 applied when storing.
  EXPECT_EQ(limited.get_String(2), String(L"ab"));
  fbl::Value_string number;
  // Leading space is skipped and parsing stops at the x, leaving 42.5.
  number.put_String(String(L" 42.5xyz"));
  EXPECT_DOUBLE_EQ(number.get_Double(), 42.5);
  EXPECT_EQ(number.get_Long(), 42);
  EXPECT_TRUE(number.get_Boolean());
  number.put_String(String(L"0"));
  EXPECT_FALSE(number.get_Boolean());
  number.put_String(String(L"TRUE"));
  EXPECT_TRUE(number.get_Boolean());
  number.put_IsNull(true);
  EXPECT_EQ(number.get_String(), String());
}

TEST(Value, Truncation) {
  EXPECT_EQ(fbl::TruncateToInt32(-2.7), -2);
  EXPECT_EQ(fbl::TruncateToInt32(2147483647.9), 2147483647);
  EXPECT_EQ(fbl::TruncateToInt32(2147483648.0), std::numeric_limits<int32_t>::min());
  // Truncation comes before the range check: -2147483648.5 becomes -2147483648, which still fits.
  // That value equals the out-of-range result, so callers cannot tell the two apart.
  EXPECT_EQ(fbl::TruncateToInt32(-2147483648.5), -2147483647 - 1);
  EXPECT_EQ(fbl::TruncateToInt32(-std::numeric_limits<double>::infinity()), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(fbl::TruncateToInt64(1e19), std::numeric_limits<int64_t>::min());
}

}  // namespace
