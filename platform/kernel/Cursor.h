#pragma once

#include <cstdint>

#include "platform/kernel/Field.h"
#include "platform/shared/Export.h"
#include "platform/shared/String.h"
#include "platform/shared/Unknown.h"

namespace fbl::zsql {

// The result of a query: its records are numbered from 1, and its fields read the current one.
class FBL_API I_Cursor : public I_Unknown {
 public:
  virtual uint16_t get_FieldCount() const = 0;
  // Field by number, from 1; null out of range.
  virtual smart_ptr<I_Field> get_Field(uint16_t number) const = 0;
  virtual uint32_t get_RecordCount() const = 0;
  // Moves to the first record; true when there is one.
  virtual bool FirstRecord() = 0;
  // Moves on by one; true while the new position holds a record.
  virtual bool NextRecord() = 0;
  virtual uint32_t get_Position() const = 0;
  // Moves to any number; true when a record is there (fields read nothing otherwise).
  virtual bool put_Position(uint32_t position) = 0;
  virtual String get_Query() const = 0;
  // The database the cursor was opened on; its QueryInterface(kIID_SqlDatabase) gives the SQL
  // database. Null when the cursor does not know it.
  virtual smart_ptr<I_Unknown> get_Database() const { return nullptr; }
};

// The id under which a database object answers with its SQL database.
constexpr uint32_t kIID_SqlDatabase = 1905;

}  // namespace fbl::zsql
