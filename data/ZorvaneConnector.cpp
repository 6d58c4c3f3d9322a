/*
 * Opens a database of the engine, on a server, from a local file or as an object the caller
 * already has, and runs queries on it. SqlSelect wraps the engine's cursor in a cursor object that
 * collects names and fields once and afterwards reads values from the live cursor, with no copy of
 * the rows. mOpenedHere records who opened the database, and the destructor closes only what was
 * opened here. The cursor's read and move methods turn engine exceptions into empty results, while
 * opening and querying let them through.
 */
#include "data/ZorvaneConnector.h"

#include "LT/text/Utf8.h"
#include "data/ClientFailure.h"
#include "data/KernelFailureLog.h"
#include "platform/kernel/KernelScope.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/ErrorCodes.h"

namespace fbl::zsql {
namespace {

constexpr uint32_t kClientCacheSize = 0xA00000;
constexpr uint32_t kClientError = 533773;
constexpr uint32_t kMissingFile = 365826;

// Gives null for a missing database and for one without the interface, so callers test the result.
// The pointer is raw and is used only while the smart pointer is held.
I_Database* DatabaseObjectOf(const smart_ptr<I_SqlDatabase>& database) {
  return database ? static_cast<I_Database*>(database->QueryInterface(I_Database::kInterfaceId)) : nullptr;
}

}  // namespace

ZCON_DataSource_Zorvane::ZCON_DataSource_Zorvane(const std::wstring& host, const std::wstring& user,
                                                 const std::wstring& password, const std::wstring& database,
                                                 uint16_t port, uint16_t timeout, const char* options, bool useSSL) {
  StGlobalEngineLock lock;
  zclient::ZorvaneInitC(kClientCacheSize);
  // Tested before the connection is created, so an empty name costs no contact with the server.
  if (database.empty()) RaiseNoDatabaseName();
  mConnection = zclient::CreateConnection(host, user, password, "UTF-16", port, timeout, options);
  if (!mConnection) throw xException(kClientError, "Unknown error");
  try {
    if (useSSL) mConnection->UseSSL();
    // The answer depends on the number that StartClientCheck makes available, and it has to be
    // stored before Open. A caller that passes options skips the exchange.
    if (!options) {
      mConnection->StartClientCheck();
      mConnection->PutClientCheckAnswer(zclient::ClientCheckAnswer(mConnection->get_ClientCheckNumber()).c_str());
    }
    mConnection->Open();
    mDatabase = zclient::CreateSqlDatabase(mConnection);
    I_Database* object = DatabaseObjectOf(mDatabase);
    if (!object) throw xException(kClientError, "Unknown error");
    // On a server the location is just the database name. It must be set before Open, which takes
    // no argument to say what to open.
    object->put_Location(smart_ptr<I_Location>(new Location(String(database))));
    object->Open();
  } catch (...) {
    // The destructor will not run: leave no connection open behind.
    mConnection->Close(true);
    throw;
  }
  // Reached only when all steps succeeded, so the destructor closes a database that is really
  // open.
  mOpenedHere = true;
}

ZCON_DataSource_Zorvane::ZCON_DataSource_Zorvane(const std::wstring& path, bool readOnly) {
  smart_ptr<I_Disk_Location> location = CreateDiskLocation(LT::ToUtf8String(path).c_str());
  if (!location || !location->get_Exists()) throw xOSFileError(kMissingFile, String(path));
  smart_ptr<I_SqlDatabase> database = CreateLocalSQLDatabase(kStorageDisk, false);
  I_Database* object = DatabaseObjectOf(database);
  // Leaves mDatabase null; SqlSelect then gives no cursor and the name stays empty.
  if (!object) return;
  object->put_Location(location);
  if (readOnly) {
    object->OpenReadOnly();
  } else {
    object->Open();
  }
  // Stored only after the open succeeded, so the member never holds a local database that failed
  // to open.
  mDatabase = database;
  mOpenedHere = true;
}

ZCON_DataSource_Zorvane::ZCON_DataSource_Zorvane(smart_ptr<I_SqlDatabase> database)
    : mDatabase(std::move(database)) {
  StEnableKernel kernel;
  I_Database* object = DatabaseObjectOf(mDatabase);
  if (!object) throw xReportError(fbl::kErrorFailed, "Invalid input database");
  // A database that is already open stays its owner's: mOpenedHere remains false and the
  // destructor leaves it open. One that was closed is opened here and closed again at the end.
  if (!object->get_IsOpen()) {
    object->Open();
    mOpenedHere = true;
  }
}

ZCON_DataSource_Zorvane::~ZCON_DataSource_Zorvane() {
  if (mOpenedHere) CloseQuietly();
}

// The database is closed before the connection it was opened through. Both parts are optional: a
// local database has no connection. Kernel exceptions stop here because the caller is a
// destructor.
void ZCON_DataSource_Zorvane::CloseQuietly() {
  try {
    if (I_Database* object = DatabaseObjectOf(mDatabase)) object->Close();
    if (mConnection) mConnection->Close(true);
  } catch (const xException&) {
    // Nothing is left to report to at this point.
  }
}

const std::wstring& ZCON_DataSource_Zorvane::get_DatabaseName() const {
  if (mName.empty()) {
    if (I_Database* object = DatabaseObjectOf(mDatabase)) mName = object->get_Name().wstr();
  }
  return mName;
}

smart_ptr<I_DataSourceCursor> ZCON_DataSource_Zorvane::SqlSelect(const std::wstring& query, ECursorLocation location,
                                                                 ELockType lockType, ECursorDirection direction,
                                                                 smart_ptr<BindValues> binds) {
  if (!mDatabase) return nullptr;
  String text;
  {
    // The lock covers only the making of the engine string and is released before the query, so a
    // long query does not run under this lock.
    StGlobalEngineLock lock;
    text = String(query);
  }
  smart_ptr<I_Cursor> cursor;
  try {
    cursor = mDatabase->SqlSelect(text, location, lockType, direction, binds);
  } catch (const xException& error) {
    // The lock was released before the query, so it is taken again for the log entry. The
    // exception still reaches the caller.
    StGlobalEngineLock lock;
    LogKernelFailure(GetParentReport(), query, binds, error);
    throw;
  } catch (...) {
    if (I_ReportLink* report = GetParentReport()) report->LogError(L"Unknown error");
    throw;
  }
  if (!cursor) return nullptr;
  return smart_ptr<I_DataSourceCursor>(
      new ZCON_DataSource_ZorvaneCursor(smart_ptr<I_DataSource>(this), cursor, direction, location, lockType));
}

ZCON_DataSource_ZorvaneCursor::ZCON_DataSource_ZorvaneCursor(smart_ptr<I_DataSource> dataSource,
                                                             smart_ptr<I_Cursor> cursor, ECursorDirection direction,
                                                             ECursorLocation location, ELockType lockType)
    : mCursor(std::move(cursor)),
      mDataSource(std::move(dataSource)),
      mDirection(direction),
      mLocation(location),
      mLockType(lockType) {
  if (!mCursor) return;
  try {
    const uint16_t count = mCursor->get_FieldCount();
    // Fields are numbered from 1 and columns from 0. Names and fields are added in pairs, so one
    // index fits both: if field 2 of 3 is missing, column 0 is field 1 and column 1 is field 3.
    for (uint16_t k = 1; k <= count; ++k) {
      smart_ptr<I_Field> field = mCursor->get_Field(k);
      if (!field) continue;  // later columns move down by one
      std::wstring name;
      {
        StGlobalEngineLock lock;
        name = field->get_Name().wstr();
      }
      mNames.Add(std::move(name));
      mFields.push_back(std::move(field));
    }
    // The count is taken once here and is not refreshed when the cursor moves.
    mRecordCount = mCursor->get_RecordCount();
  } catch (const xException&) {
    mRecordCount = 0;  // the columns gathered so far stay
  }
}

I_Field* ZCON_DataSource_ZorvaneCursor::FieldAt(uint32_t column) const {
  return column < mFields.size() ? mFields[column].get() : nullptr;
}

// Null for a column out of range and for a field that holds no blob; the size and read methods
// turn both into 0.
I_FldBlob* ZCON_DataSource_ZorvaneCursor::BytesAt(uint32_t column) const {
  I_Field* field = FieldAt(column);
  return field ? static_cast<I_FldBlob*>(field->QueryInterface(I_FldBlob::kInterfaceId)) : nullptr;
}

uint32_t ZCON_DataSource_ZorvaneCursor::get_ColumnDataSize(uint32_t column) const {
  try {
    I_FldBlob* bytes = BytesAt(column);
    return bytes ? bytes->get_DataSize() : 0;
  } catch (const xException&) {
    return 0;
  }
}

int32_t ZCON_DataSource_ZorvaneCursor::get_ColumnIndex(const std::wstring& name) const { return mNames.IndexOf(name); }

const std::wstring& ZCON_DataSource_ZorvaneCursor::get_ColumnName(uint32_t column) const { return mNames.NameAt(column); }

uint32_t ZCON_DataSource_ZorvaneCursor::get_ColumnType(uint32_t column) const {
  I_Field* field = FieldAt(column);
  return field ? field->get_Type() : 0;
}

smart_ptr<const I_Value> ZCON_DataSource_ZorvaneCursor::get_ColumnValue(uint32_t column) {
  if (I_Field* field = FieldAt(column)) {
    try {
      return field->get_Value();
    } catch (const xException&) {
      // a value that cannot be read reads as an empty text
    }
  }
  // A column out of range ends here too, so the caller gets an empty text object and not a null
  // pointer in both cases.
  return smart_ptr<const I_Value>(new Value_string);
}

uint32_t ZCON_DataSource_ZorvaneCursor::get_Position() const { return mCursor ? mCursor->get_Position() : 0; }

// A failed move is not reported; get_Position tells where the cursor really stands.
void ZCON_DataSource_ZorvaneCursor::put_Position(uint32_t position) {
  if (!mCursor) return;
  try {
    mCursor->put_Position(position);
  } catch (const xException&) {
    // the engine keeps its position
  }
}

std::wstring ZCON_DataSource_ZorvaneCursor::get_Query() { return mCursor ? mCursor->get_Query().wstr() : std::wstring(); }

bool ZCON_DataSource_ZorvaneCursor::FirstRecord() {
  try {
    return mCursor && mCursor->FirstRecord();
  } catch (const xException&) {
    return false;
  }
}

// False means the end of the rows, a missing cursor or an engine error alike, so a reading loop
// stops in each case.
bool ZCON_DataSource_ZorvaneCursor::NextRecord() {
  try {
    return mCursor && mCursor->NextRecord();
  } catch (const xException&) {
    return false;
  }
}

// Returns what the blob field reports as read, with size as the limit passed for the buffer. A
// null buffer, a column without bytes and an engine error give 0, the same as an empty value.
uint32_t ZCON_DataSource_ZorvaneCursor::ReadColumnData(uint32_t column, char* buffer, uint32_t size) {
  try {
    I_FldBlob* bytes = BytesAt(column);
    return bytes && buffer ? bytes->ReadData(buffer, size) : 0;
  } catch (const xException&) {
    return 0;
  }
}

}  // namespace fbl::zsql
