#pragma once

#include <cstdint>
#include <optional>

#include "LT/props/LSceneProperty.h"
#include "LT/text/DecimalText.h"

// The running value of one summary: restarted, given the record's values one by one, read
// as its result. Every place that starts a summary again, adds to it or shows it goes
// through here, so a roll-back point copies the whole of it.
//
// Whole numbers and decimal texts ("12.50", the digits of a BIGINT or NUMERIC) add up
// exactly, as the database's own SUM does, and a result of them is an int when it fits 32
// bits and its digits as text otherwise; an average of them is rounded to six places or the
// values' own, whichever is more. A double among the values, or a total past 37 digits, makes
// the sum a double. Other texts count as the number they start with, as SQLite counts them
// ("pear" as 0). Minimum and maximum compare numbers as numbers and
// other values of one type as that type; between other types the higher type code counts as
// the larger.
class ZSummaryTotal {
 public:
  enum Type : int32_t { kAverage = 0, kCount = 1, kMaximum = 2, kMinimum = 3, kSum = 4 };

  explicit ZSummaryTotal(int32_t type = kSum) : mType(type) {}

  int32_t GetType() const { return mType; }
  void SetType(int32_t type) { mType = type; }

  void Restart();
  // A value of a record; nulls are not given.
  void Add(const LT::LSceneProperty& value);
  uint64_t Count() const { return mCount; }
  // The count, sum, average, least or largest value; empty before any value (an average of
  // no records has none).
  LT::LSceneProperty Result() const;

 private:
  int32_t mType;
  uint64_t mCount = 0;
  LT::LSceneProperty mTotal;  // the sum for an average; empty until a value is added
  // The exact sum while every value added was a whole number or a decimal text.
  std::optional<LT::LDecimal> mExact;
  bool mInexact = false;
};
