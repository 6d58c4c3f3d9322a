#pragma once

#include <cstdint>
#include <vector>

#include "platform/shared/Export.h"
#include "platform/shared/Value.h"

namespace fbl {

// The byte interface of a byte value, reached with QueryInterface(kInterfaceId).
class FBL_API I_ValueBinary {
 public:
  static constexpr uint32_t kInterfaceId = 2202;

  // Copies the first min(length, get_ByteLength()) bytes into buffer.
  virtual void CopyBytesOut(char* buffer, uint32_t length) const = 0;

 protected:
  ~I_ValueBinary() = default;
};

// A byte string. Its text form is the bytes in lower-case hexadecimal, and a text it is given
// is read the same way, so text and bytes convert both ways without loss.
class FBL_API Value_binary final : public Value_imp, public I_ValueBinary {
 public:
  Value_binary() = default;
  Value_binary(const void* bytes, uint32_t size) { put_Bytes(bytes, size); }

  void* QueryInterface(uint32_t id) const override;
  uint32_t get_Type() const override { return kTypeFixedBinary; }
  VALUE_CATEGORY get_Category() const override { return vcBinary; }
  String get_String(int32_t maxLength = -1) const override;
  void put_String(const String& text) override;
  // Bytes have no number: these read as 0 and a number stored here leaves the value null.
  bool get_Boolean() const override { return false; }
  void put_Boolean(bool) override { Clear(); }
  int32_t get_Long() const override { return 0; }
  void put_Long(int32_t) override { Clear(); }
  int64_t get_LLong() const override { return 0; }
  void put_LLong(int64_t) override { Clear(); }
  double get_Double() const override { return 0.0; }
  void put_Double(double) override { Clear(); }
  uint32_t get_ByteLength() const override { return static_cast<uint32_t>(mBytes.size()); }
  void* begin() override { return mBytes.data(); }
  const void* begin() const override { return mBytes.data(); }

  void CopyBytesOut(char* buffer, uint32_t length) const override;
  void put_Bytes(const void* bytes, uint32_t size);

 private:
  void Clear();
  std::vector<char> mBytes;
};

}  // namespace fbl
