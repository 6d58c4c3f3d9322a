#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "LT/text/Utf8.h"
#include "data/ValueFormat.h"
#include "platform/shared/DecimalValue.h"
#include "platform/shared/DateValue.h"
#include "platform/shared/EngineLock.h"

namespace {

using fbl::zsql::FormatValue;

fbl::smart_ptr<fbl::I_Value> Long(int64_t v) {
  auto value = fbl::CreateValueLLong();
  value->put_LLong(v);
  return value;
}
fbl::smart_ptr<fbl::I_Value> Double(double v) {
  auto value = fbl::CreateValueDouble();
  value->put_Double(v);
  return value;
}
fbl::smart_ptr<fbl::I_Value> Text(const wchar_t* text) {
  fbl::smart_ptr<fbl::I_Value> value(new fbl::Value_string);
  value->put_String(text);
  return value;
}
fbl::smart_ptr<fbl::I_Value> Date(int year, int month, int day) {
  fbl::smart_ptr<fbl::I_Value> value(new fbl::Value_date);
  value->put_Long(static_cast<int32_t>(fbl::EncodeDate({year, month, day})));
  return value;
}
template <class V>
fbl::smart_ptr<fbl::I_Value> Parsed(const wchar_t* text) {
  fbl::smart_ptr<fbl::I_Value> value(new V);
  value->put_String(text);
  return value;
}

TEST(ValueFormat, PathsByValueKindAndFormatKind) {
  struct Case {
    int kind;
    fbl::smart_ptr<fbl::I_Value> value;
    const wchar_t* pattern;
    int format;
    const wchar_t* locale;
    const wchar_t* expected;  // null: no text
  };
  const Case cases[] = {
      // Whole numbers: format kind 1 when none is given.
      {8, Long(1234567), L"", 0, L"", L"1,234,567"},
      {4, Long(1234567), L"#,##0.00", 0, L"de-DE", L"1.234.567,00"},
      {12, Long(-3), L"0", 1, L"", L"-3"},
      {8, Long(1234), L"", 2, L"de-DE", L"1.234,00 \u20AC"},
      // ... or seconds since 1970 in UTC under a date format kind.
      {8, Long(0), L"yyyy-MM-dd HH:mm:ss", 12, L"", L"1970-01-01 00:00:00"},
      {10, Long(1706695200), L"", 14, L"", L"2024-01-31 10:00:00"},
      {10, Long(1706695200), L"d MMMM yyyy", 5, L"de-DE", L"31 Januar 2024"},
      {8, Long(-1), L"yyyy", 12, L"", nullptr},
      {10, Long(400000000000), L"yyyy", 14, L"", nullptr},  // past the year 9999
      {10, Long(int64_t{1} << 50), L"yyyy", 14, L"", nullptr},  // a year that would wrap the encoding
      // Floating point: format kind 1 when none is given.
      {13, Double(2.5), L"0.00", 0, L"", L"2.50"},
      {15, Double(0.256), L"0.0%", 3, L"de-DE", L"25,6%"},
      // Decimals: every digit as the database wrote it, unless a pattern is given.
      {0, Parsed<fbl::Value_decimal>(L"0.10"), L"", 0, L"", L"0.10"},
      {0, Parsed<fbl::Value_decimal>(L"0.0000000001"), L"", 0, L"", L"0.0000000001"},
      {0, Parsed<fbl::Value_decimal>(L"-12345678901234567890.1234567891"), L"", 0, L"", L"-12345678901234567890.1234567891"},
      {0, Parsed<fbl::Value_decimal>(L"2.5"), L"0.00", 0, L"", L"2.50"},
      // ... and with a pattern still every digit, rounded half to even as decimals.
      {0, Parsed<fbl::Value_decimal>(L"-12345678901234567890.125"), L"#,##0.00", 0, L"", L"-12,345,678,901,234,567,890.12"},
      {15, Parsed<fbl::Value_decimal>(L"2.675"), L"0.00", 0, L"de-DE", L"2,68"},
      {20, Text(L"12345678901234567.89"), L"#,##0.0", 0, L"", L"12,345,678,901,234,567.9"},
      // Dates and times: format kind 14 when none is given.
      {16, Parsed<fbl::Value_date>(L"2024-01-31"), L"", 0, L"", L"2024-01-31"},
      {16, Parsed<fbl::Value_date>(L"2024-01-31"), L"YYYY-MM-dd", 14, L"", L"2024-01-31"},
      {17, Parsed<fbl::Value_time>(L"10:00:00"), L"HH:mm", 0, L"", L"10:00"},
      {18, Parsed<fbl::Value_datetime>(L"2024-01-31 10:00:00"), L"", 0, L"", L"2024-01-31 10:00:00"},
      {18, Parsed<fbl::Value_datetime>(L"2024-01-31 10:00:00"), L"YYYY-MM-dd HH:mm:ss", 14, L"", L"2024-01-31 10:00:00"},
      {16, Text(L"abc"), L"", 0, L"", nullptr},  // a text's number is no date
      // Other kinds: by the format kind alone, dates and times read from the text.
      {20, Text(L"2024-01-31 10:00:00"), L"dd.MM.yyyy HH:mm", 12, L"", L"31.01.2024 10:00"},
      {20, Text(L"2024-01-31"), L"dd.MM.yyyy", 12, L"", L"31.01.2024"},
      {20, Text(L"10:00"), L"", 13, L"", L"10:00:00"},
      {20, Text(L"abc"), L"", 12, L"", nullptr},
      {20, Text(L"-5"), L"", 12, L"", nullptr},
      {20, Text(L"2024-01-31"), L"", 7, L"", nullptr},
      // A pattern alone decides too: a date text as a date, a number text as a number.
      {20, Text(L"2024-01-31"), L"yyyy", 0, L"", L"2024"},
      {24, Text(L"2024-03-05 10:30:00"), L"dd.MM.yyyy", 0, L"", L"05.03.2024"},
      {24, Text(L"1234.5"), L"#,##0.00", 0, L"", L"1,234.50"},
      {24, Text(L"West"), L"#,##0.00", 0, L"", nullptr},
      // A text that is no decimal number shows as itself, not as 0, even under a number kind.
      {20, Text(L"West"), L"", 1, L"", nullptr},
      {24, Text(L"0x1A"), L"#,##0.00", 0, L"", nullptr},
      {24, Text(L"nan"), L"0.00", 0, L"", nullptr},
      {20, Text(L"1e5"), L"#,##0", 0, L"", L"100,000"},
      {24, Text(L"  12.5  "), L"0.00", 0, L"", L"12.50"},  // a CHAR column's blanks
      // PostgreSQL keeps NaN and the infinities of its double and NUMERIC columns as text;
      // they show as ICU shows those doubles.
      {14, Text(L"NaN"), L"#,##0.00", 0, L"", L"NaN"},
      {14, Text(L"Infinity"), L"#,##0.00", 0, L"", L"\u221E"},
      {14, Text(L"-Infinity"), L"0.00E0", 0, L"", L"-\u221E"},
      {20, Text(L"1234.5"), L"#,##0.0", 1, L"", L"1,234.5"},
      {0, Double(3.5), L"", 1, L"", L"3.5"},
      // A column of no declared type (a computed one): the value's own kind.
      {0, Double(3.5), L"0.00", 0, L"", L"3.50"},
      {23, Long(1234), L"#,##0.00", 0, L"", L"1,234.00"},
      // SQLite's DATE and DATETIME columns hold ISO text.
      {16, Text(L"2024-03-05"), L"dd.MM.yyyy", 0, L"", L"05.03.2024"},
      {16, Text(L"2024-03-05"), L"dd.MM.yyyy", 5, L"", L"05.03.2024"},
      {18, Text(L"2024-03-05 10:30:00"), L"dd.MM.yyyy HH:mm", 0, L"", L"05.03.2024 10:30"},
      // Missing and null values.
      {8, fbl::CreateValueLLong(), L"0.00", 1, L"", nullptr},
      {16, fbl::smart_ptr<fbl::I_Value>(new fbl::Value_date), L"", 14, L"", nullptr},
      {8, nullptr, L"0", 1, L"", nullptr},
  };
  int index = 0;
  for (const Case& c : cases) {
    const auto text = FormatValue(c.kind, c.value, c.pattern, c.format, c.locale);
    if (!c.expected) {
      EXPECT_FALSE(text) << "case " << index << ": " << (text ? fbl::String(*text).getBufferA() : "");
    } else {
      EXPECT_EQ(text ? *text : L"<none>", c.expected) << "case " << index;
    }
    if (c.value) {
      EXPECT_EQ(c.value->get_RefsCount(), 1u) << "case " << index << ": the value is released";
    }
    ++index;
  }
  EXPECT_FALSE(fbl::gIsGlobalLockTaken);
}

TEST(ValueFormat, MappingTables) {
  const std::pair<unsigned, int> types[] = {{0, 0}, {1, 0}, {2, 3}, {8, 9}, {14, 15}, {15, 0},
                                            {16, 16}, {19, 19}, {30, 30}, {31, 0}, {1000, 0}};
  for (const auto& [code, kind] : types) EXPECT_EQ(fbl::zsql::CursorTypeToFormatType(code), kind) << code;
  const unsigned formats[] = {0, 2, 1, 3, 4, 8, 7, 9, 6, 11, 10, 11, 12, 13, 14};
  for (unsigned kind = 0; kind < 15; ++kind) EXPECT_EQ(fbl::zsql::MapFormatKind(kind), formats[kind]) << kind;
  EXPECT_EQ(fbl::zsql::MapFormatKind(15), 0u);
  EXPECT_EQ(fbl::zsql::MapFormatKind(0xFFFFFFFFu), 0u);
}

TEST(ValueFormat, SceneProperties) {
  auto flag = fbl::CreateValueBoolean();
  flag->put_Boolean(true);
  const LT::LSceneProperty fromBool = fbl::zsql::ValueToSceneProperty(flag);
  EXPECT_EQ(fromBool.GetType(), LT::LSceneProperty::kInt);
  EXPECT_EQ(fromBool.GetInt(), 1);
  const LT::LSceneProperty fromLong = fbl::zsql::ValueToSceneProperty(Long(-7));
  EXPECT_EQ(fromLong.GetType(), LT::LSceneProperty::kInt);
  EXPECT_EQ(fromLong.GetInt(), -7);
  // Summaries see exact digits, texts and dates as texts, other number forms as doubles.
  const struct {
    fbl::smart_ptr<fbl::I_Value> value;
    LT::LSceneProperty::Type type;
    const wchar_t* text;
  } cases[] = {
      {Text(L"2,5"), LT::LSceneProperty::kText, L"2,5"},
      {Text(L"1e3"), LT::LSceneProperty::kDouble, L"1000"},
      {Text(L"pear"), LT::LSceneProperty::kText, L"pear"},
      {Parsed<fbl::Value_llong>(L"-9223372036854775808"), LT::LSceneProperty::kText, L"-9223372036854775808"},
      {Parsed<fbl::Value_decimal>(L"12345678901234567890.1234567891"), LT::LSceneProperty::kText,
       L"12345678901234567890.1234567891"},
      {Double(0.5), LT::LSceneProperty::kDouble, L"0.5"},
      {Date(2024, 2, 29), LT::LSceneProperty::kText, L"2024-02-29"},
  };
  for (const auto& c : cases) {
    const LT::LSceneProperty property = fbl::zsql::ValueToSceneProperty(c.value);
    EXPECT_EQ(property.GetType(), c.type) << LT::ToUtf8String(c.text);
    EXPECT_EQ(property.GetString(), c.text);
  }
  // PostgreSQL's NaN and infinities, kept as text, are those doubles; SQLite's texts "inf" and
  // "nan" are no numbers (its SUM counts them 0).
  const LT::LSceneProperty nan = fbl::zsql::ValueToSceneProperty(Text(L"NaN"));
  EXPECT_EQ(nan.GetType(), LT::LSceneProperty::kDouble);
  EXPECT_TRUE(std::isnan(nan.GetDouble()));
  const LT::LSceneProperty below = fbl::zsql::ValueToSceneProperty(Text(L"-Infinity"));
  EXPECT_EQ(below.GetType(), LT::LSceneProperty::kDouble);
  EXPECT_EQ(below.GetDouble(), -HUGE_VAL);
  EXPECT_EQ(fbl::zsql::ValueToSceneProperty(Text(L"Infinity")).GetDouble(), HUGE_VAL);
  EXPECT_EQ(fbl::zsql::ValueToSceneProperty(Text(L"inf")).GetType(), LT::LSceneProperty::kText);
  EXPECT_TRUE(fbl::zsql::ValueToSceneProperty(nullptr).IsEmpty());
  EXPECT_EQ(flag->get_RefsCount(), 1u);
  EXPECT_FALSE(fbl::gIsGlobalLockTaken);
}

}  // namespace
