#pragma once

#include <cstdint>

#include "platform/kernel/Table.h"
#include "platform/shared/DiskLocation.h"
#include "platform/shared/Export.h"
#include "platform/shared/String.h"
#include "platform/shared/Unknown.h"

namespace fbl {

// The database behind a SQL database: where it lives, opening and closing, its tables.
class FBL_API I_Database : public I_Unknown {
 public:
  static constexpr uint32_t kInterfaceId = 401;

  virtual void put_Location(smart_ptr<I_Location> location) = 0;
  virtual smart_ptr<I_Location> get_Location() const = 0;
  // Opens the database that exists at the location ("RAM": a new in-memory one).
  virtual void Open() = 0;
  // Makes the database at the location, or opens it when it exists.
  virtual void Create() = 0;
  virtual void Close() = 0;
  virtual bool get_IsOpen() const = 0;
  // The last part of the location's path; empty without a location.
  virtual const String& get_Name() const = 0;
  // A new table. Tables of every kind and storage are SQLite tables here; a temporary one
  // lives as long as the connection.
  virtual smart_ptr<I_Table> CreateTable(const String& name, int32_t kind, int32_t storage, bool temporary) = 0;
  // Opens the database that exists at the location only to read it: a statement that would
  // write is refused before it runs.
  virtual void OpenReadOnly() = 0;
  // The open database takes no changes: opened only to read, or its file is write-protected.
  virtual bool get_IsReadOnly() const = 0;
  // Writes out what the database holds in memory; every change is already committed here.
  virtual void Flush() = 0;
  // Closes the database and removes its files; an in-memory database just goes.
  virtual void Drop() = 0;
};

}  // namespace fbl
