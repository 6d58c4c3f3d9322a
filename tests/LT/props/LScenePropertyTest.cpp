/*
 * Checks how a property of one type reads as a boolean, an integer and a text, and that the list
 * of property keys is well formed. The conversions run from one table of values, each read in two
 * orders, to show that reading never changes the value or its type.
 */
#include <cmath>
#include <cwctype>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "LT/props/LSceneProperty.h"
#include "LT/props/PropertyKeys.h"
#include "support/LocaleGuard.h"

namespace {

using LT::LSceneProperty;

struct ConversionCase {
  LSceneProperty value;
  bool asBool;
  int32_t asInt;
  std::wstring asText;
};

TEST(LSceneProperty, ConversionsByType) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Numbers are cut towards zero, so -2.7 gives -2, while 1e12 and nan give the smallest int32.
  // Texts follow two separate rules: as integers their leading number counts, so "1 " gives 1, but
  // as booleans only "1" and the three spellings of true listed here match, without spaces.
  const ConversionCase cases[] = {
      {LSceneProperty(), false, 0, L""},
      {LSceneProperty(true), true, 1, L"1"},
      {LSceneProperty(false), false, 0, L"0"},
      {LSceneProperty(1.5), true, 1, L"1.5"},
      {LSceneProperty(-2.7), true, -2, L"-2.7"},
      {LSceneProperty(1e12), true, std::numeric_limits<int32_t>::min(), L"1000000000000"},
      {LSceneProperty(nan), true, std::numeric_limits<int32_t>::min(), L"nan"},
      {LSceneProperty(int32_t{256}), true, 256, L"256"},
      {LSceneProperty(int32_t{-5}), true, -5, L"-5"},
      {LSceneProperty(L"true"), true, 0, L"true"},
      {LSceneProperty(L"TRUE"), true, 0, L"TRUE"},
      {LSceneProperty(L"True"), true, 0, L"True"},
      {LSceneProperty(L"1"), true, 1, L"1"},
      {LSceneProperty(L"1 "), false, 1, L"1 "},
      {LSceneProperty(L"5"), false, 5, L"5"},
      {LSceneProperty(L"yes"), false, 0, L"yes"},
      {LSceneProperty(L"01"), false, 1, L"01"},
      {LSceneProperty(L" true"), false, 0, L" true"},
      {LSceneProperty(L"2"), false, 2, L"2"},
  };
  for (const auto& c : cases) {
    // Every order of the three conversions gives the same answers and leaves the value alone.
    for (int order = 0; order < 2; ++order) {
      // A new copy for each order, so that nothing the first order did to the value can affect the
      // second.
      LSceneProperty v = c.value;
      const auto type = v.GetType();
      if (order == 0) {
        EXPECT_EQ(v.GetBool(), c.asBool) << c.asText;
        EXPECT_EQ(v.GetInt(), c.asInt) << c.asText;
      } else {
        EXPECT_EQ(v.GetInt(), c.asInt) << c.asText;
        EXPECT_EQ(v.GetBool(), c.asBool) << c.asText;
      }
      EXPECT_EQ(v.GetString(), c.asText);
      EXPECT_EQ(v.GetBool(), c.asBool) << c.asText;
      EXPECT_EQ(v.GetInt(), c.asInt) << c.asText;
      EXPECT_EQ(v.GetType(), type);
    }
  }
}

TEST(LSceneProperty, DoubleTextFollowsLocale) {
  ZR_WITH_LOCALE(guard, zrtest::kCommaLocale);
  // The text for people follows the decimal sign of the locale, here a comma.
  EXPECT_EQ(LSceneProperty(1.5).GetString(), L"1,5");
}

TEST(LSceneProperty, SharedEmptyPropertyStaysEmpty) {
  const LSceneProperty& empty = LT::GetEmptyProperty();
  // Compares addresses: both calls must return the same object, not just equal ones.
  EXPECT_EQ(&empty, &LT::GetEmptyProperty());
  EXPECT_FALSE(empty.GetBool());
  EXPECT_EQ(empty.GetInt(), 0);
  EXPECT_EQ(empty.GetString(), L"");
  EXPECT_EQ(empty.GetType(), LSceneProperty::kEmpty);
}

TEST(PropertyKeys, NamesAreUniqueAndExact) {
  std::set<std::wstring_view> seen;
  for (std::wstring_view k : LT::key::All()) {
    // The second part of insert's result is false when the key was there already.
    EXPECT_TRUE(seen.insert(k).second) << "duplicate key";
    // Keys are limited to letters, digits, underscore and caret.
    for (wchar_t c : k) EXPECT_TRUE(std::iswalnum(static_cast<wint_t>(c)) || c == L'_' || c == L'^');
  }
  EXPECT_TRUE(seen.count(L"print"));
  EXPECT_FALSE(seen.count(L"Print")) << "keys compare exactly";
  EXPECT_TRUE(seen.count(L"^cond"));
  EXPECT_EQ(LT::key::caret_cond, L"^cond");
  EXPECT_EQ(LT::key::xmp_data, L"xmp_data");
}

}  // namespace
