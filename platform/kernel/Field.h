#pragma once

#include <cstdint>

#include "platform/shared/Export.h"
#include "platform/shared/String.h"
#include "platform/shared/Unknown.h"
#include "platform/shared/Value.h"

namespace fbl {

// A column of a table or of a cursor, reading and writing the value of its current record.
class FBL_API I_Field : public I_Unknown {
 public:
  virtual const String& get_Name() const = 0;
  virtual uint32_t get_Type() const = 0;
  // The value in the current record; null when there is no current record.
  virtual smart_ptr<I_Value> get_Value() const = 0;
  virtual void put_Value(smart_ptr<const I_Value> value) = 0;
  // Makes the value empty (NULL). The arguments say how in kernels with several kinds of
  // emptiness; here there is one.
  virtual void SetBlank(int32_t how, int32_t scope) = 0;
};

// The bytes of a field that holds byte strings, reached with QueryInterface(kInterfaceId).
class FBL_API I_FldBlob {
 public:
  static constexpr uint32_t kInterfaceId = 603;

  virtual uint32_t get_DataSize() const = 0;
  // Copies at most size bytes of the current value and returns how many.
  virtual uint32_t ReadData(char* buffer, uint32_t size) const = 0;
  virtual void WriteData(const char* buffer, uint32_t size) = 0;

 protected:
  ~I_FldBlob() = default;
};

}  // namespace fbl
