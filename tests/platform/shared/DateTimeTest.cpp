/*
 * Checks how dates and times are packed into integers, read from text and held by the Value
 * classes. A date and a time take 32 bits each, and a date-time joins them in 64 with the date
 * weighing more, so plain integer comparison follows the calendar. The parsers write these
 * encodings through an out pointer and return whether the text was valid. The Value classes store
 * the same encodings, turn them back into text and carry microseconds separately.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/shared/DateTime.h"
#include "platform/shared/DateValue.h"

namespace {

using fbl::DTFormat;

fbl::DTFormat Format(char separator, DTFormat::Order order) {
  DTFormat f;
  f.mDateSeparator = separator;
  f.mDateOrder = order;
  return f;
}

TEST(DateTime, EncodingKeepsRealYearsAndMonthsAndSortsInCalendarOrder) {
  const uint32_t date = fbl::EncodeDate({2024, 1, 31});
  // The day takes the low 5 bits, the month the next 4 and the year the rest: 2024 * 512 + 1 * 32
  // + 31 = 1036351.
  EXPECT_EQ(date, (2024u << 9) | (1u << 5) | 31u);
  const uint32_t time = fbl::EncodeTime({23, 59, 58, 999});
  // Milliseconds take the low 15 bits, then come 6 bits each for seconds and minutes and 5 for
  // hours. 23 << 27 needs the top bit, so the encoding must stay unsigned.
  EXPECT_EQ(time, (23u << 27) | (59u << 21) | (58u << 15) | 999u);
  const fbl::DateParts d = fbl::DecodeDate(date);
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 31);
  const fbl::TimeParts t = fbl::DecodeTime(time);
  // Puts the four parts side by side as decimal digits, 23 59 58 999, so that one comparison
  // covers them all.
  EXPECT_EQ(t.hours * 10000000 + t.minutes * 100000 + t.seconds * 1000 + t.milliseconds, 235958999);
  EXPECT_EQ(fbl::DateOf(fbl::EncodeDateTime(date, time)), date);
  EXPECT_EQ(fbl::TimeOf(fbl::EncodeDateTime(date, time)), time);
  // The earlier day has the later time of day, so this fails if the time ever outweighs the date.
  EXPECT_LT(fbl::EncodeDateTime(fbl::EncodeDate({2023, 12, 31}), time),
            fbl::EncodeDateTime(fbl::EncodeDate({2024, 1, 1}), 0));
  // Days count from Sunday as 0.
  EXPECT_EQ(fbl::DayOfWeek({2024, 1, 31}), 3);  // a Wednesday
  EXPECT_EQ(fbl::DayOfWeek({2000, 2, 29}), 2);
}

// The separator must be the one in the format, and nothing but blanks may surround the date.
// Two-digit years split between 19 and 20: 19 is read as 2019, 20 as 1920. 1900 is no leap year
// although it divides by 4, so its 29 February is refused.
TEST(DateTime, ParsersReadDatesByOrderAndRejectWhatIsNone) {
  DTFormat iso;
  fbl::GetCurrentDateTimeFormat(iso);
  EXPECT_EQ(iso.mDateSeparator, '-');
  EXPECT_EQ(iso.mDateOrder, DTFormat::kYearMonthDay);
  struct Case {
    const char* text;
    DTFormat format;
    bool ok;
    fbl::DateParts date;
  };
  const Case cases[] = {
      {"2024-01-31", iso, true, {2024, 1, 31}},
      {"  2024-1-5 ", iso, true, {2024, 1, 5}},
      {"2024-02-29", iso, true, {2024, 2, 29}},
      {"2023-02-29", iso, false, {}},
      {"1900-02-29", iso, false, {}},
      {"2024-13-01", iso, false, {}},
      {"2024-00-10", iso, false, {}},
      {"2024-01-32", iso, false, {}},
      {"2024-01", iso, false, {}},
      {"2024-01-31x", iso, false, {}},
      {"2024-01-31 10:00", iso, false, {}},
      {"20240-01-31", iso, false, {}},
      {"abc", iso, false, {}},
      {"", iso, false, {}},
      {"31.01.2024", Format('.', DTFormat::kDayMonthYear), true, {2024, 1, 31}},
      {"01/31/2024", Format('/', DTFormat::kMonthDayYear), true, {2024, 1, 31}},
      {"31.01.19", Format('.', DTFormat::kDayMonthYear), true, {2019, 1, 31}},
      {"31.01.20", Format('.', DTFormat::kDayMonthYear), true, {1920, 1, 31}},
      {"31/01/2024", Format('.', DTFormat::kDayMonthYear), false, {}},
  };
  for (const Case& c : cases) {
    // The 7 is a marker: a refused text must leave the output as it was.
    uint32_t out = 7;
    EXPECT_EQ(fbl::Convert_str_date_aa_fast(c.text, c.format, &out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? fbl::EncodeDate(c.date) : 7u) << c.text;
  }
  uint32_t out = 0;
  EXPECT_FALSE(fbl::Convert_str_date_aa_fast(nullptr, iso, &out));
}

TEST(DateTime, ParsersReadTimesAndDateTimes) {
  DTFormat iso;
  fbl::GetCurrentDateTimeFormat(iso);
  struct Case {
    const char* text;
    bool ok;
    fbl::TimeParts time;
  };
  // Hours and minutes are the least a time needs. The fraction is read as decimal places, so .5 is
  // 500 ms, and digits past the third are cut, not rounded.
  const Case times[] = {
      {"10:00", true, {10, 0, 0, 0}},        {"9:05:07", true, {9, 5, 7, 0}},
      {"23:59:59.5", true, {23, 59, 59, 500}}, {"10:00:00.123456", true, {10, 0, 0, 123}},
      {"24:00", false, {}},                  {"10:60", false, {}},
      {"10:00:60", false, {}},               {"10", false, {}},
      {"10:00pm", false, {}},
  };
  for (const Case& c : times) {
    uint32_t out = 0;
    EXPECT_EQ(fbl::Convert_str_time_aa_fast(c.text, iso, &out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out, fbl::EncodeTime(c.time)) << c.text;
    }
  }

  const uint32_t day = fbl::EncodeDate({2024, 1, 31});
  struct DtCase {
    const char* text;
    bool ok;
    uint64_t value;
  };
  // A blank or a T may part date and time, and a date alone means midnight. A time alone or a zone
  // offset is refused.
  const DtCase dateTimes[] = {
      {"2024-01-31 10:00:00", true, fbl::EncodeDateTime(day, fbl::EncodeTime({10, 0, 0, 0}))},
      {"2024-01-31T10:30", true, fbl::EncodeDateTime(day, fbl::EncodeTime({10, 30, 0, 0}))},
      {"2024-01-31", true, fbl::EncodeDateTime(day, 0)},
      {"2024-01-31 10:00:00+01", false, 0},
      {"2024-01-31 25:00", false, 0},
      {"10:00:00", false, 0},
  };
  for (const DtCase& c : dateTimes) {
    uint64_t out = 0;
    EXPECT_EQ(fbl::Convert_str_datetime_aa_fast(c.text, iso, &out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out, c.value) << c.text;
    }
  }
}

TEST(DateTime, ValuesHoldTheirEncodingAndIsoText) {
  fbl::Value_date date;
  EXPECT_TRUE(date.get_IsNull());
  EXPECT_EQ(date.get_Category(), fbl::vcDate);
  EXPECT_EQ(date.get_Type(), fbl::kTypeDate);
  date.put_String(L"2024-01-31");
  EXPECT_FALSE(date.get_IsNull());
  EXPECT_EQ(date.get_String(), fbl::String(L"2024-01-31"));
  EXPECT_EQ(date.get_LLong(), fbl::EncodeDate({2024, 1, 31}));
  // Text that is no date does not keep the old value; it turns the value to null.
  date.put_String(L"not a date");
  EXPECT_TRUE(date.get_IsNull());

  // The parsers fill the storage that begin() gives.
  fbl::DTFormat iso;
  fbl::GetCurrentDateTimeFormat(iso);
  fbl::Value_time time;
  ASSERT_TRUE(fbl::Convert_str_time_aa_fast("07:08:09.010", iso, static_cast<uint32_t*>(time.begin())));
  // The parser sees only the storage pointer and cannot touch the null flag, so the caller clears
  // it after a successful parse.
  time.put_IsNull(false);
  EXPECT_EQ(time.get_Category(), fbl::vcTime);
  EXPECT_EQ(time.get_String(), fbl::String(L"07:08:09.010"));

  fbl::Value_datetime stamp;
  stamp.put_LLong(static_cast<int64_t>(fbl::EncodeDateTime(fbl::EncodeDate({1999, 12, 31}), fbl::EncodeTime({23, 0, 0, 0}))));
  EXPECT_EQ(stamp.get_Type(), fbl::kTypeDateTime);
  EXPECT_EQ(stamp.get_Category(), fbl::vcDateTime);
  EXPECT_EQ(stamp.get_String(), fbl::String(L"1999-12-31 23:00:00"));
  // The argument limits the length of the text, and the first 10 characters are the date.
  EXPECT_EQ(stamp.get_String(10), fbl::String(L"1999-12-31"));
  EXPECT_EQ(stamp.get_ByteLength(), 8u);
}

// Microseconds beyond the milliseconds have no room in the encoding: the value keeps them
// beside it and its text gives them back, so the server gets exactly what it gave.
TEST(DateTime, ValuesKeepMicrosecondsBesideTheEncoding) {
  // In .1234 the places count from the point: 123 ms and 400 microseconds. The text shows six
  // places when there are microseconds, three when there are only milliseconds and none for a
  // whole second.
  const struct {
    const wchar_t* text;
    const wchar_t* shown;
    uint32_t micros;
  } cases[] = {
      {L"2024-02-29 13:14:15.123456", L"2024-02-29 13:14:15.123456", 456},
      {L"2024-02-29 13:14:15.000001", L"2024-02-29 13:14:15.000001", 1},
      {L"2024-02-29 13:14:15.1234567", L"2024-02-29 13:14:15.123456", 456},  // a seventh digit is dropped
      {L"2024-02-29 13:14:15.1234", L"2024-02-29 13:14:15.123400", 400},
      {L"2024-02-29 13:14:15.250", L"2024-02-29 13:14:15.250", 0},
      {L"2024-02-29 13:14:15.250000", L"2024-02-29 13:14:15.250", 0},
      {L"2024-02-29 13:14:15", L"2024-02-29 13:14:15", 0},
  };
  for (const auto& c : cases) {
    fbl::Value_datetime value;
    value.put_String(fbl::String(c.text));
    EXPECT_EQ(value.get_String(-1).wstr(), c.shown) << c.text;
    EXPECT_EQ(value.get_SubMillisecondMicros(), c.micros) << c.text;
    fbl::Value_datetime wholeMilliseconds;
    // The first 23 characters end with the third decimal place: 19 for date and time to the
    // second, one for the point and three digits. Shorter texts are taken whole.
    wholeMilliseconds.put_String(fbl::String(std::wstring(c.text).substr(0, 23)));
    EXPECT_EQ(value.get_LLong(), wholeMilliseconds.get_LLong()) << "the encoding keeps its milliseconds";
  }
  fbl::Value_time time;
  time.put_String(fbl::String(L"23:59:59.999999"));
  EXPECT_EQ(time.get_String(-1).wstr(), L"23:59:59.999999");
  time.put_LLong(time.get_LLong());  // set by its encoding: no microseconds of its own
  EXPECT_EQ(time.get_String(-1).wstr(), L"23:59:59.999");
  // A text without a fraction, even a date alone, has no microseconds and is not an error.
  EXPECT_EQ(fbl::SubMillisecondMicros("10:20"), 0u);
  EXPECT_EQ(fbl::SubMillisecondMicros("2024-01-02"), 0u);
}

}  // namespace
