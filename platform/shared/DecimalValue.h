#pragma once

#include <string>

#include "platform/shared/Value.h"

namespace fbl {

// A decimal number as a database gives it (NUMERIC, DECIMAL): its text is kept digit for
// digit, so that it shows as the database wrote it ("0.10", 30 digits) and totals can be
// exact; as a number it reads as the nearest double. A text that is no plain decimal number
// is kept as the double it reads as; one without a number leaves the value null.
class FBL_API Value_decimal final : public Value_imp {
 public:
  uint32_t get_Type() const override { return kTypeNumeric; }
  VALUE_CATEGORY get_Category() const override { return vcReal; }
  String get_String(int32_t maxLength = -1) const override;
  void put_String(const String& text) override;
  bool get_Boolean() const override { return !mIsNull && mValue != 0.0; }
  void put_Boolean(bool value) override { put_Double(value ? 1.0 : 0.0); }
  int32_t get_Long() const override { return mIsNull ? 0 : TruncateToInt32(mValue); }
  void put_Long(int32_t value) override { put_LLong(value); }
  int64_t get_LLong() const override { return mIsNull ? 0 : TruncateToInt64(mValue); }
  void put_LLong(int64_t value) override;
  double get_Double() const override { return mIsNull ? 0.0 : mValue; }
  void put_Double(double value) override;
  uint32_t get_ByteLength() const override { return sizeof(mValue); }
  void* begin() override { return &mValue; }
  const void* begin() const override { return &mValue; }

 private:
  double mValue = 0.0;
  std::wstring mText;
};

FBL_API smart_ptr<I_Value> CreateValueDecimal();

// Sign, digits and at most one '.': the form the servers write decimals in.
bool IsPlainDecimal(const std::wstring& text);

}  // namespace fbl
