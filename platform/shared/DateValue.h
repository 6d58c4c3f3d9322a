#pragma once

#include <cstdint>

#include "platform/shared/DateTime.h"
#include "platform/shared/Value.h"

namespace fbl {

// A date, time or date-time value holding its encoding (DateTime.h). get_Long/get_LLong give
// the encoding and put_Long/put_LLong set it; begin() is the encoding's storage, for the
// Convert_str_* parsers. The text form is ISO; a text that is not one leaves the value null.
// A time's microseconds beyond its milliseconds (a server's TIMESTAMP(6)) have no room in the
// encoding: they are kept beside it, shown by the text and read from it, so the value goes
// back to the server as exactly what came (a link on it finds its own row). Setting the
// value any other way clears them.
template <class Codec>
class FBL_API Value_encoded final : public Value_imp {
 public:
  using Storage = typename Codec::Storage;

  uint32_t get_Type() const override { return Codec::kType; }
  VALUE_CATEGORY get_Category() const override { return Codec::kCategory; }
  String get_String(int32_t maxLength = -1) const override;
  void put_String(const String& text) override;
  bool get_Boolean() const override { return !mIsNull && mValue != 0; }
  void put_Boolean(bool value) override { Set(value ? 1 : 0); }
  int32_t get_Long() const override { return mIsNull ? 0 : static_cast<int32_t>(mValue); }
  void put_Long(int32_t value) override { Set(static_cast<Storage>(static_cast<uint32_t>(value))); }
  int64_t get_LLong() const override { return mIsNull ? 0 : static_cast<int64_t>(mValue); }
  void put_LLong(int64_t value) override { Set(static_cast<Storage>(value)); }
  double get_Double() const override { return mIsNull ? 0.0 : static_cast<double>(mValue); }
  void put_Double(double value) override { Set(static_cast<Storage>(TruncateToInt64(value))); }
  uint32_t get_ByteLength() const override { return sizeof(Storage); }
  void* begin() override { return &mValue; }
  const void* begin() const override { return &mValue; }

  // 0..999; always 0 for a date.
  uint32_t get_SubMillisecondMicros() const { return mMicros; }
  void put_SubMillisecondMicros(uint32_t micros) {
    if (Codec::kType != kTypeDate && micros <= 999) mMicros = static_cast<uint16_t>(micros);
  }

 private:
  void Set(Storage value) {
    mValue = value;
    mIsNull = false;
    mMicros = 0;
  }
  Storage mValue = 0;
  uint16_t mMicros = 0;
};

struct DateCodec {
  using Storage = uint32_t;
  static constexpr uint32_t kType = kTypeDate;
  static constexpr VALUE_CATEGORY kCategory = vcDate;
};
struct TimeCodec {
  using Storage = uint32_t;
  static constexpr uint32_t kType = kTypeTime;
  static constexpr VALUE_CATEGORY kCategory = vcTime;
};
struct DateTimeCodec {
  using Storage = uint64_t;
  static constexpr uint32_t kType = kTypeDateTime;
  static constexpr VALUE_CATEGORY kCategory = vcDateTime;
};

using Value_date = Value_encoded<DateCodec>;
using Value_time = Value_encoded<TimeCodec>;
using Value_datetime = Value_encoded<DateTimeCodec>;

}  // namespace fbl
