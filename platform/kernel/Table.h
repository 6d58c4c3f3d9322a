#pragma once

#include <cstdint>

#include "platform/kernel/Field.h"
#include "platform/shared/Export.h"
#include "platform/shared/String.h"
#include "platform/shared/Unknown.h"

namespace fbl {

// A table that is filled record by record: fields are added, a blank record is prepared,
// its fields are set, and the record is added.
class FBL_API I_Table : public I_Unknown {
 public:
  virtual const String& get_Name() const = 0;
  // A new field of a value-type code. The flags and the method (a computed field's formula)
  // must be 0 and null here: this kernel stores plain fields only.
  virtual smart_ptr<I_Field> CreateField(const String& name, uint32_t type, uint16_t flags,
                                         smart_ptr<I_Unknown> method) = 0;
  // Deletes the records of a selection; without one (null), all records.
  virtual void DeleteAllRecords(smart_ptr<I_Unknown> selection) = 0;
  // Starts a new record with every field empty; the mode matters to kernels with defaults.
  virtual void SetBlank(int32_t mode) = 0;
  virtual uint16_t get_FieldCount() const = 0;
  // Field by number, from 1; null out of range.
  virtual smart_ptr<I_Field> get_Field(uint16_t number) const = 0;
  // Stores the prepared record.
  virtual void AddRecord() = 0;
};

}  // namespace fbl
