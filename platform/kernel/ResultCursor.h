#pragma once

#include <sqlite3.h>

#include "platform/kernel/Cursor.h"
#include "platform/shared/String.h"
#include "platform/shared/Unknown.h"

namespace fbl::kernel {

// Reads every row of a prepared, bound statement into a cursor (all of it, so the record
// count is known and any position can be reached); null when the statement has no columns.
smart_ptr<zsql::I_Cursor> ReadResult(sqlite3_stmt* statement, const String& query,
                                     smart_ptr<I_Unknown> database = nullptr);

}  // namespace fbl::kernel
