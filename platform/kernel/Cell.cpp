/*
 * Moves data between SQLite statements and value objects, with a Cell as the step between. Going
 * in, CellOfValue picks a storage class for a value and BindCell hands it to a statement's marker;
 * coming out, ReadCellInto takes a column and MakeValue builds the value the field's code asks
 * for. A Cell owns its bytes, so it outlives the next step of the statement it came from.
 */
#include "platform/kernel/Cell.h"

#include <limits>

#include "platform/kernel/ColumnTypes.h"
#include "platform/shared/DateValue.h"
#include "platform/shared/ValueBinary.h"

namespace fbl::kernel {
namespace {

bool IsTextCode(uint32_t code) {
  return code == kTypeString || code == kTypeVarChar || code == kTypeText;
}

bool IsRealCode(uint32_t code) { return code == kTypeFloat || code == kTypeDouble || code == kTypeNumeric; }

// Tells whether v lies in T's range, both ends included: for uint8_t 255 fits, 256 and -1 do not.
template <class T>
bool Fits(int64_t v) {
  return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
}

// The value class for a whole number in a field of `code`, or null when it does not fit.
smart_ptr<I_Value> WholeNumberFor(uint32_t code, int64_t v) {
  switch (code) {
    case kTypeBoolean: return CreateValueBoolean();
    case kTypeByte: return Fits<uint8_t>(v) ? CreateValueByte() : nullptr;
    case kTypeShort: return Fits<int16_t>(v) ? CreateValueShort() : nullptr;
    case kTypeLong: return Fits<int32_t>(v) ? CreateValueLong() : nullptr;
    case kTypeLLong: return CreateValueLLong();
    default: return nullptr;
  }
}

// A date, time or date-time value for a field of `code`; null for other codes.
smart_ptr<I_Value> DateValueFor(uint32_t code) {
  switch (code) {
    case kTypeDate: return smart_ptr<I_Value>(new Value_date);
    case kTypeTime: return smart_ptr<I_Value>(new Value_time);
    case kTypeDateTime: return smart_ptr<I_Value>(new Value_datetime);
    default: return nullptr;
  }
}

// The cell's bytes as a text value.
smart_ptr<I_Value> TextValueOf(const Cell& cell) {
  auto* text = new Value_string;
  smart_ptr<I_Value> value(text);
  text->TakeText(std::move(TextOfCell(cell).wstr()));
  return value;
}

// A value of the cell's own kind.
smart_ptr<I_Value> ValueOfStorage(const Cell& cell) {
  switch (cell.storage) {
    case SQLITE_INTEGER: {
      auto value = CreateValueLLong();
      value->put_LLong(cell.integer);
      return value;
    }
    case SQLITE_FLOAT: {
      auto value = CreateValueDouble();
      value->put_Double(cell.real);
      return value;
    }
    case SQLITE_BLOB:
      return smart_ptr<I_Value>(new Value_binary(cell.bytes.data(), static_cast<uint32_t>(cell.bytes.size())));
    case SQLITE_TEXT: return TextValueOf(cell);
    // NULL ends here as a null pointer, not as a null value object; MakeValue passes this on for
    // code 0.
    default: return nullptr;
  }
}

// A null value of the class a field of `code` holds.
smart_ptr<I_Value> NullValueFor(uint32_t code) {
  if (IsByteCode(code)) return smart_ptr<I_Value>(new Value_binary);
  if (IsRealCode(code)) return CreateValueDouble();
  // 0 fits the range of each whole-number type, so the answer depends on the code alone.
  if (auto whole = WholeNumberFor(code, 0)) return whole;
  if (auto date = DateValueFor(code)) return date;
  return smart_ptr<I_Value>(new Value_string);
}

}  // namespace

String TextOfCell(const Cell& cell) {
  return String(cell.bytes.data(), static_cast<int32_t>(cell.bytes.size()), "UTF-8");
}

Cell ReadCell(sqlite3_stmt* statement, int column) {
  Cell cell;
  ReadCellInto(statement, column, cell);
  return cell;
}

void ReadCellInto(sqlite3_stmt* statement, int column, Cell& cell) {
  // The type is asked for first, since SQLite leaves it undefined once a column call has converted
  // the value.
  cell.storage = sqlite3_column_type(statement, column);
  cell.integer = 0;
  cell.real = 0.0;
  cell.bytes.clear();
  switch (cell.storage) {
    case SQLITE_INTEGER: cell.integer = sqlite3_column_int64(statement, column); break;
    case SQLITE_FLOAT: cell.real = sqlite3_column_double(statement, column); break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      // The pointer is fetched before the length, so the length counts the UTF-8 bytes SQLite has
      // just made. SQLite owns the memory and may free it at the next step, hence the copy.
      const void* data = cell.storage == SQLITE_TEXT
                             ? static_cast<const void*>(sqlite3_column_text(statement, column))
                             : sqlite3_column_blob(statement, column);
      const int size = sqlite3_column_bytes(statement, column);
      // SQLite gives a null pointer for an empty blob; the cell then keeps its blob storage with
      // no bytes, which is not the same as NULL.
      if (data && size > 0) cell.bytes.assign(static_cast<const char*>(data), static_cast<size_t>(size));
      break;
    }
    default: break;
  }
}

void BindCell(sqlite3_stmt* statement, int index, const Cell& cell) {
  switch (cell.storage) {
    case SQLITE_INTEGER: sqlite3_bind_int64(statement, index, cell.integer); break;
    case SQLITE_FLOAT: sqlite3_bind_double(statement, index, cell.real); break;
    case SQLITE_TEXT:
      // SQLITE_TRANSIENT makes SQLite copy the bytes, so the cell may change or go before the
      // statement runs.
      sqlite3_bind_text64(statement, index, cell.bytes.data(), cell.bytes.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    case SQLITE_BLOB:
      sqlite3_bind_blob64(statement, index, cell.bytes.data(), cell.bytes.size(), SQLITE_TRANSIENT);
      break;
    default: sqlite3_bind_null(statement, index); break;
  }
}

Cell CellOfValue(const I_Value* value) {
  Cell cell;
  // A missing value and a null value both give the default cell, whose storage is SQLITE_NULL.
  if (!value || value->get_IsNull()) return cell;
  switch (value->get_Category()) {
    case vcInteger:
    case vcBoolean:
      cell.storage = SQLITE_INTEGER;
      cell.integer = value->get_LLong();
      break;
    case vcReal:
      cell.storage = SQLITE_FLOAT;
      cell.real = value->get_Double();
      break;
    case vcBinary: {
      cell.storage = SQLITE_BLOB;
      const auto* first = static_cast<const char*>(value->begin());
      if (first) cell.bytes.assign(first, value->get_ByteLength());
      break;
    }
    default:
      cell.storage = SQLITE_TEXT;
      cell.bytes = value->get_String(-1).getBufferA("UTF-8");
      break;
  }
  return cell;
}

smart_ptr<I_Value> MakeValue(const Cell& cell, uint32_t code) {
  // Tested before NULL, because code 0 must give a null pointer there, while other codes get a
  // null value of their class.
  if (code == kTypeEmpty) return ValueOfStorage(cell);
  if (cell.storage == SQLITE_NULL) return NullValueFor(code);
  if (IsByteCode(code)) {
    return smart_ptr<I_Value>(new Value_binary(cell.bytes.data(), static_cast<uint32_t>(cell.bytes.size())));
  }
  if (IsTextCode(code)) {
    if (cell.storage == SQLITE_TEXT || cell.storage == SQLITE_BLOB) return TextValueOf(cell);
    // A number found in a text field stays a number: 7 is not turned into text.
    return ValueOfStorage(cell);
  }
  if (cell.storage == SQLITE_INTEGER) {
    // 300 in a kTypeByte field gets null here, passes the tests below and comes out of the last
    // line as a 64-bit value.
    if (auto value = WholeNumberFor(code, cell.integer)) {
      value->put_LLong(cell.integer);
      return value;
    }
  }
  // A whole number in a real field is widened, so 7 comes out as 7.0.
  if (IsRealCode(code) && (cell.storage == SQLITE_INTEGER || cell.storage == SQLITE_FLOAT)) {
    auto value = CreateValueDouble();
    value->put_Double(cell.storage == SQLITE_FLOAT ? cell.real : static_cast<double>(cell.integer));
    return value;
  }
  if (cell.storage == SQLITE_TEXT) {
    // Dates are stored as ISO text; a text that is no date stays text.
    if (auto date = DateValueFor(code)) {
      date->put_String(TextOfCell(cell));
      if (!date->get_IsNull()) return date;
    }
  }
  if (code == kTypeBoolean && cell.storage == SQLITE_FLOAT) {
    auto value = CreateValueBoolean();
    value->put_Boolean(cell.real != 0.0);
    return value;
  }
  return ValueOfStorage(cell);
}

}  // namespace fbl::kernel
