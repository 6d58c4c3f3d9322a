#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/shared/Export.h"
#include "platform/shared/String.h"
#include "platform/shared/Unknown.h"

namespace fbl {

// What kind of data a value holds, as callers tell them apart.
enum VALUE_CATEGORY : uint32_t {
  vcUnknown = 0,
  vcInteger = 1,
  vcBoolean = 2,
  vcReal = 3,
  vcString = 4,
  vcDate = 5,
  vcTime = 6,
  vcDateTime = 7,
  vcBinary = 8,
  vcText = 9,
};

// Value-type codes: the column types a cursor reports and the types of typed values.
enum VALUE_TYPE : uint32_t {
  kTypeEmpty = 0,
  kTypeBoolean = 2,
  kTypeByte = 3,
  kTypeShort = 4,
  kTypeLong = 8,
  kTypeLLong = 10,
  kTypeFloat = 12,
  kTypeDouble = 13,
  kTypeNumeric = 15,
  kTypeDate = 16,
  kTypeTime = 17,
  kTypeDateTime = 18,
  kTypeString = 19,
  kTypeVarChar = 20,
  kTypeFixedBinary = 21,
  kTypeVarBinary = 22,
  kTypeBLOB = 23,
  kTypeText = 24,
  kTypeImage = 25,
};

// A typed database value. A new value is null until it is set.
class FBL_API I_Value : public I_Unknown {
 public:
  virtual uint32_t get_Type() const = 0;
  virtual VALUE_CATEGORY get_Category() const = 0;
  virtual bool get_IsNull() const = 0;
  virtual void put_IsNull(bool isNull) = 0;
  // The text form; maxLength -1 gives all of it. Numbers use '.' whatever the locale.
  virtual String get_String(int32_t maxLength = -1) const = 0;
  virtual void put_String(const String& text) = 0;
  virtual bool get_Boolean() const = 0;
  virtual void put_Boolean(bool value) = 0;
  virtual int32_t get_Long() const = 0;
  virtual void put_Long(int32_t value) = 0;
  virtual int64_t get_LLong() const = 0;
  virtual void put_LLong(int64_t value) = 0;
  virtual double get_Double() const = 0;
  virtual void put_Double(double value) = 0;
  virtual uint32_t get_ByteLength() const = 0;
  // The value's storage, for converters that fill it directly.
  virtual void* begin() = 0;
  virtual const void* begin() const = 0;
};

// Base of the value classes: the counting, null state and the interface lookup.
class FBL_API Value_imp : public Unknown_imp<I_Value> {
 public:
  void* QueryInterface(uint32_t id) const override;
  bool get_IsNull() const override { return mIsNull; }
  void put_IsNull(bool isNull) override { mIsNull = isNull; }

 protected:
  bool mIsNull = true;
};

// Whole and floating-point numbers and booleans.
template <class T, uint32_t kType, VALUE_CATEGORY kCategory>
class FBL_API Value_Numeric final : public Value_imp {
 public:
  uint32_t get_Type() const override { return kType; }
  VALUE_CATEGORY get_Category() const override { return kCategory; }
  String get_String(int32_t maxLength = -1) const override;
  void put_String(const String& text) override;
  bool get_Boolean() const override { return !mIsNull && mValue != T(0); }
  void put_Boolean(bool value) override { Set(value ? 1.0 : 0.0); }
  int32_t get_Long() const override;
  void put_Long(int32_t value) override { Set(static_cast<double>(value)); }
  int64_t get_LLong() const override;
  void put_LLong(int64_t value) override;
  double get_Double() const override { return mIsNull ? 0.0 : static_cast<double>(mValue); }
  void put_Double(double value) override { Set(value); }
  uint32_t get_ByteLength() const override { return sizeof(T); }
  void* begin() override { return &mValue; }
  const void* begin() const override { return &mValue; }

 private:
  void Set(double value);
  T mValue{};
};

using Value_boolean = Value_Numeric<bool, kTypeBoolean, vcBoolean>;
using Value_byte = Value_Numeric<uint8_t, kTypeByte, vcInteger>;
using Value_short = Value_Numeric<int16_t, kTypeShort, vcInteger>;
using Value_long = Value_Numeric<int32_t, kTypeLong, vcInteger>;
using Value_llong = Value_Numeric<int64_t, kTypeLLong, vcInteger>;
using Value_double = Value_Numeric<double, kTypeDouble, vcReal>;
template <class T> struct NumericTraits;
template <> struct NumericTraits<bool> { static constexpr uint32_t kType = kTypeBoolean; static constexpr VALUE_CATEGORY kCategory = vcBoolean; };
template <> struct NumericTraits<uint8_t> { static constexpr uint32_t kType = kTypeByte; static constexpr VALUE_CATEGORY kCategory = vcInteger; };
template <> struct NumericTraits<int16_t> { static constexpr uint32_t kType = kTypeShort; static constexpr VALUE_CATEGORY kCategory = vcInteger; };
template <> struct NumericTraits<int32_t> { static constexpr uint32_t kType = kTypeLong; static constexpr VALUE_CATEGORY kCategory = vcInteger; };
template <> struct NumericTraits<int64_t> { static constexpr uint32_t kType = kTypeLLong; static constexpr VALUE_CATEGORY kCategory = vcInteger; };
template <> struct NumericTraits<double> { static constexpr uint32_t kType = kTypeDouble; static constexpr VALUE_CATEGORY kCategory = vcReal; };

// Every value here is nullable; the name is the one callers use for "a nullable T".
template <class T>
using Value_Numeric_Nullable = Value_Numeric<T, NumericTraits<T>::kType, NumericTraits<T>::kCategory>;

// A text value, cut to its maximum length (0: no limit) when set.
class FBL_API Value_string final : public Value_imp {
 public:
  explicit Value_string(uint32_t maxLength = 0) : mMaxLength(maxLength) {}

  uint32_t get_Type() const override { return kTypeString; }
  VALUE_CATEGORY get_Category() const override { return vcString; }
  String get_String(int32_t maxLength = -1) const override;
  void put_String(const String& text) override;
  // put_String taking the characters over instead of copying them.
  void TakeText(std::wstring&& text);
  bool get_Boolean() const override;
  void put_Boolean(bool value) override { put_String(value ? L"1" : L"0"); }
  int32_t get_Long() const override;
  void put_Long(int32_t value) override { put_String(String().append(static_cast<int64_t>(value))); }
  int64_t get_LLong() const override;
  void put_LLong(int64_t value) override { put_String(String().append(value)); }
  double get_Double() const override;
  void put_Double(double value) override { put_String(String().append(value)); }
  uint32_t get_ByteLength() const override { return static_cast<uint32_t>(mText.size() * sizeof(wchar_t)); }
  void* begin() override { return mText.data(); }
  const void* begin() const override { return mText.data(); }

 private:
  std::wstring mText;
  uint32_t mMaxLength;
};

FBL_API smart_ptr<I_Value> CreateValueBoolean();
FBL_API smart_ptr<I_Value> CreateValueByte();
FBL_API smart_ptr<I_Value> CreateValueShort();
FBL_API smart_ptr<I_Value> CreateValueLong();
FBL_API smart_ptr<I_Value> CreateValueLLong();
FBL_API smart_ptr<I_Value> CreateValueDouble();

// Reads a number from text without the process locale: leading blanks, sign, digits and one
// decimal point written '.' or ','; false when no digit starts the text.
FBL_API bool ParseNumberText(const std::wstring& text, double& out);

// double to int32/int64 truncating toward zero; NaN and values out of range give the
// most negative value, as the processor's truncating conversion does.
FBL_API int32_t TruncateToInt32(double value);
FBL_API int64_t TruncateToInt64(double value);

// A whole number clamped to the int32 range, for sums and sizes worked out in 64 bits.
inline int32_t SaturateToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace fbl
