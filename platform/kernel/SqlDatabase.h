#pragma once

#include <cstdint>

#include "platform/shared/BindValues.h"
#include "platform/kernel/Cursor.h"
#include "platform/kernel/Database.h"
#include "platform/shared/CursorOptions.h"
#include "platform/shared/Export.h"
#include "platform/shared/String.h"
#include "platform/shared/Unknown.h"

namespace fbl::zsql {

// A database that runs SQL. Bind values take the markers ":1", ":2", ... (value n is ":n+1",
// wherever and however often it stands in the text).
class FBL_API I_SqlDatabase : public I_Unknown {
 public:
  // The database object, the same object as QueryInterface(I_Database::kInterfaceId).
  virtual smart_ptr<I_Database> get_Database() const = 0;
  // Runs a query and gives its records; null for a statement that gives no columns. The
  // options are kept by the cursor, which can move anywhere whatever was asked.
  virtual smart_ptr<I_Cursor> SqlSelect(const String& query, ECursorLocation location, ELockType lockType,
                                        ECursorDirection direction, smart_ptr<BindValues> binds) = 0;
  // Runs a statement that gives no records; the number of rows it changed.
  virtual uint32_t SqlExecute(const String& statement, smart_ptr<BindValues> binds) = 0;
};

// Storage types: a database file on disk, or an in-memory database.
enum EStorageType : int32_t {
  kStorageDisk = 1,
  kStorageRAM = 2,
};

// A new SQL database whose database object still needs a location and Open or Create;
// null for an unknown storage type. The flag selects nothing in this kernel.
FBL_API smart_ptr<I_SqlDatabase> CreateSqlDatabase(int32_t storageType, bool flag);
FBL_API smart_ptr<I_SqlDatabase> CreateLocalSQLDatabase(int32_t storageType, bool flag);

}  // namespace fbl::zsql
