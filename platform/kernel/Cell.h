#pragma once

#include <cstdint>
#include <string>

#include <sqlite3.h>

#include "platform/shared/Unknown.h"
#include "platform/shared/Value.h"

namespace fbl::kernel {

// One stored SQLite value, kept apart from the statement that read it.
struct Cell {
  int storage = SQLITE_NULL;  // SQLite's storage class
  int64_t integer = 0;
  double real = 0.0;
  std::string bytes;  // UTF-8 text or the bytes of a blob
};

Cell ReadCell(sqlite3_stmt* statement, int column);
// The cell's bytes read as UTF-8 text.
String TextOfCell(const Cell& cell);
// ReadCell into a cell kept by the caller, whose bytes keep their room.
void ReadCellInto(sqlite3_stmt* statement, int column, Cell& cell);
void BindCell(sqlite3_stmt* statement, int index, const Cell& cell);

// The cell a value stores as: null values are NULL, numbers numbers, bytes a blob, and every
// other value its text.
Cell CellOfValue(const I_Value* value);

// The value of a cell for a field of the given code. The code picks the value class where the
// cell fits it; a cell that does not fit (text in a number field) keeps its own kind, so no
// data is lost. Code 0 takes the kind from the cell alone and gives null for NULL.
smart_ptr<I_Value> MakeValue(const Cell& cell, uint32_t code);

}  // namespace fbl::kernel
