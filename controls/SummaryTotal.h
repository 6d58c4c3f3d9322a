#pragma once

#include <cstdint>

#include "LT/props/LSceneProperty.h"

// The running value of one summary: restarted, given the record's values one by one, read
// as its result. Every place that starts a summary again, adds to it or shows it goes
// through here, so a roll-back point copies the whole of it.
//
// Whole numbers add up exactly while the sum fits in 32 bits and go on as a double past
// that; a double among the values makes the sum a double. Minimum and maximum compare
// numbers as numbers and other values of one type as that type; between other types the
// higher type code counts as the larger.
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
};
