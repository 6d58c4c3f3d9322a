/*
 * Runs queries on an SQLite database, local or behind a server connection, and copies the whole
 * result into column caches. SqlSelect prepares, binds and executes a statement, then hands the
 * engine's cursor to a new cursor object, whose constructor adds the columns and steps through the
 * rows. A plain cell goes straight into its column through CacheCell, while bytes, and rows that
 * could not be read as cells, go through get_Value. The engine's cursor and statement stay held
 * until the cursor object is destroyed.
 */
#include "data/ZSQLiteConnector.h"
#include "data/TextCells.h"

#include <algorithm>
#include <cwctype>
#include <unordered_map>

#include "LT/text/Utf8.h"
#include "data/KernelFailureLog.h"
#include "platform/kernel/Cell.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/ValueBinary.h"

namespace fbl::zsql {
namespace {

constexpr uint32_t kClientCacheSize = 0xA00000;
constexpr uint32_t kMissingFile = 365826;
// Busy retries and the wait between them when another writer holds the file.
constexpr uint32_t kBusyRetries = 10;
constexpr uint32_t kBusyWaitMs = 50;

// TypeNameOf returns references to these strings, so they must outlive its calls. Each spelling is
// also a key of kCodeByTypeName; a name without a key there would be typed as text.
const std::wstring kTypeNameBLOB = L"BLOB";
const std::wstring kTypeNameInteger = L"Integer";
const std::wstring kTypeNameNumeric = L"Numeric";
const std::wstring kTypeNameReal = L"Real";
const std::wstring kTypeNameText = L"Text";

// Numeric has the text code: a column declared DECIMAL(10,2) matches no exact name and no affinity
// word, becomes Numeric and is typed as text, not as a double.
const std::unordered_map<std::wstring, uint32_t> kCodeByTypeName = {
    {L"BLOB", kTypeBLOB},     {L"Boolean", kTypeBoolean}, {L"Date", kTypeDate},
    {L"DateTime", kTypeDateTime}, {L"Double", kTypeDouble}, {L"Integer", kTypeLong},
    {L"Numeric", kTypeText},  {L"Real", kTypeDouble},     {L"Text", kTypeText},
};

const std::unordered_map<std::wstring, std::wstring>& ExactTypeNames() {
  static const std::unordered_map<std::wstring, std::wstring> names = {
      {L"blob", L"BLOB"},         {L"boolean", L"Boolean"}, {L"date", L"Date"},
      {L"datetime", L"DateTime"}, {L"double", L"Double"},   {L"integer", L"Integer"},
      {L"numeric", L"Numeric"},   {L"real", L"Real"},       {L"text", L"Text"},
  };
  return names;
}

bool Contains(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

// SQLite's column-affinity rules, after the exact names.
const std::wstring& TypeNameOf(const std::wstring& declared) {
  std::wstring lower(declared);
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  const auto& exact = ExactTypeNames();
  if (auto found = exact.find(lower); found != exact.end()) return found->second;
  // The first match wins, so the order of these tests matters: "charint" holds both "char" and
  // "int" and becomes Integer. The letters count anywhere in the name, so "point" is an Integer
  // too.
  if (Contains(lower, L"int")) return kTypeNameInteger;
  if (Contains(lower, L"char") || Contains(lower, L"clob") || Contains(lower, L"text")) return kTypeNameText;
  // A column that declares no type, such as a computed one, gets here as an empty text.
  if (Contains(lower, L"blob") || lower.empty()) return kTypeNameBLOB;
  if (Contains(lower, L"real") || Contains(lower, L"floa") || Contains(lower, L"doub")) return kTypeNameReal;
  return kTypeNameNumeric;
}

std::wstring QueryOf(const smart_ptr<I_SqliteCursor>& cursor) {
  smart_ptr<I_SqliteStatement> statement = cursor ? cursor->get_Statement() : nullptr;
  return statement ? statement->get_Query().wstr() : std::wstring();
}

// Either argument may be null. The database is closed before the connection it may be reached
// through. The destructor calls this, and an exception leaving a destructor would end the program,
// so kernel exceptions stop here.
void CloseQuietly(const smart_ptr<I_SqliteDatabase>& database, const smart_ptr<I_Connection>& connection) {
  try {
    if (database) database->Close();
    if (connection) connection->Close(true);
  } catch (const xException&) {
    // Nothing is left to report to at this point.
  }
}

// Without a byte of 0xC0 or more, the UTF-8 decoder makes each byte the character of its
// value: most texts are stored from their bytes as they are.
bool HasNoLeadBytes(const std::string& bytes) {
  // The cast matters where char is signed: the byte 0xC3 would be negative there and pass as less
  // than 0xC0.
  return std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<uint8_t>(b) < 0xC0; });
}

// Caches a number, text or NULL cell as the column would cache the value get_Value makes of
// it, without making the value; false for bytes, which go the value's way.
bool CacheCell(const kernel::Cell& cell, ZCellColumn& column) {
  // Returns before the column is touched, so the caller can append the value itself without giving
  // the record two entries.
  if (cell.storage == SQLITE_BLOB) return false;
  // Once the column has byte entries, this record needs one as well, an empty one. Before the
  // first bytes nothing is added, because PadBytes fills that gap later.
  if (column.ByteRowCount() > 0) column.AppendBytes(nullptr, 0);
  switch (cell.storage) {
    case SQLITE_INTEGER: column.AppendWhole(cell.integer); break;
    case SQLITE_FLOAT: column.AppendReal(cell.real); break;
    case SQLITE_TEXT:
      if (HasNoLeadBytes(cell.bytes)) {
        column.AppendByteText(cell.bytes);
      } else {
        column.AppendText(kernel::TextOfCell(cell).wstr());
      }
      break;
    default: column.Append(nullptr); break;
  }
  return true;
}

}  // namespace

uint32_t CodeOfSqliteDeclaredType(const std::wstring& declared) {
  const auto found = kCodeByTypeName.find(TypeNameOf(declared));
  return found == kCodeByTypeName.end() ? kTypeText : found->second;
}

ZCON_DataSource_zSQLite::ZCON_DataSource_zSQLite(const std::wstring& host, const std::wstring& user,
                                                 const std::wstring& password, const std::wstring& database,
                                                 uint16_t port, uint16_t timeout, const char* options, bool useSSL) {
  zclient::ZorvaneInitC(kClientCacheSize);
  mConnection = zclient::CreateConnection(host, user, password, "UTF-16", port, timeout, options);
  if (!mConnection) return;
  if (useSSL) mConnection->UseSSL();
  // The check is started, its number read and the answer stored in this order, and before Open. A
  // caller that passes options skips the exchange.
  if (!options) {
    mConnection->StartClientCheck();
    mConnection->PutClientCheckAnswer(zclient::ClientCheckAnswer(mConnection->get_ClientCheckNumber()).c_str());
  }
  mConnection->Open();
  try {
    mDatabase = zclient::CreateSqliteDatabase(mConnection, CreateDiskLocation(LT::ToUtf8String(database).c_str()),
                                              kBusyRetries, kBusyWaitMs);
    if (mDatabase) mDatabase->Open();
  } catch (...) {
    // The destructor will not run: leave no connection open behind.
    CloseQuietly(nullptr, mConnection);
    throw;
  }
}

ZCON_DataSource_zSQLite::ZCON_DataSource_zSQLite(const std::wstring& path, bool readOnly) {
  smart_ptr<I_Disk_Location> location = CreateDiskLocation(LT::ToUtf8String(path).c_str());
  // Tested before a database object is made, so a wrong path is reported as a missing file with
  // its name.
  if (!location || !location->get_Exists()) throw xOSFileError(kMissingFile, String(path));
  mDatabase = CreateSqliteDatabase(location, kBusyRetries, kBusyWaitMs, readOnly);
  mDatabase->Open();
}

ZCON_DataSource_zSQLite::~ZCON_DataSource_zSQLite() { CloseQuietly(mDatabase, mConnection); }

const std::wstring& ZCON_DataSource_zSQLite::get_DatabaseName() const {
  // The name is fetched on first use and kept, which is why mName is mutable. The returned
  // reference points into this object and is valid only as long as it lives.
  if (mName.empty() && mDatabase) mName = mDatabase->get_Name().wstr();
  return mName;
}

smart_ptr<I_DataSourceCursor> ZCON_DataSource_zSQLite::SqlSelect(const std::wstring& query, ECursorLocation location,
                                                                 ELockType, ECursorDirection,
                                                                 smart_ptr<BindValues> binds) {
  if (!mDatabase) return nullptr;
  smart_ptr<I_SqliteStatement> statement;
  smart_ptr<I_SqliteCursor> cursor;
  try {
    statement = mDatabase->PrepareStatement(String(query));
    // SQLite refuses new bindings on a statement that was stepped and not reset, so Reset comes
    // before Bind.
    statement->Reset();
    statement->Bind(binds);
    cursor = statement->ExecuteForCursor(location);
    if (!cursor) {
      mDatabase->ReleaseStatement(statement);
      return nullptr;
    }
    // The constructor reads every row, so an error while stepping also surfaces here. The local
    // cursor is passed as a copy and stays set; if a kernel error leaves the constructor, the
    // handler below does the release, since the destructor of an unfinished object does not run.
    return smart_ptr<I_DataSourceCursor>(new ZCON_DataSource_zSQLiteCursor(smart_ptr<I_DataSource>(this), cursor));
  } catch (const xException& error) {
    if (statement) {
      // Same order as in the cursor's destructor: the cursor goes back to its statement before the
      // statement goes back to the database.
      if (cursor) statement->ReleaseCursor(cursor);
      mDatabase->ReleaseStatement(statement);
    }
    LogKernelFailure(GetParentReport(), query, binds, error);
    throw;
  } catch (...) {
    if (I_ReportLink* report = GetParentReport()) report->LogError(L"Unknown error");
    throw;
  }
}

// The base class is initialised before the member, so QueryOf reads the cursor while it is still
// set, and only then is it moved into mSqliteCursor.
ZCON_DataSource_zSQLiteCursor::ZCON_DataSource_zSQLiteCursor(smart_ptr<I_DataSource> dataSource,
                                                             smart_ptr<I_SqliteCursor> cursor)
    : ZCON_DataSource_Cursor(std::move(dataSource), QueryOf(cursor)), mSqliteCursor(std::move(cursor)) {
  if (mSqliteCursor) CacheData();
}

ZCON_DataSource_zSQLiteCursor::~ZCON_DataSource_zSQLiteCursor() {
  // The local pointer keeps the statement alive through both releases. Without a cursor or a
  // statement there is nothing to give back.
  if (smart_ptr<I_SqliteStatement> statement = mSqliteCursor ? mSqliteCursor->get_Statement() : nullptr) {
    statement->ReleaseCursor(mSqliteCursor);
    statement->get_Database()->ReleaseStatement(statement);
  }
}

void ZCON_DataSource_zSQLiteCursor::CacheData() {
  mRecordCount = 0;
  const uint32_t count = mSqliteCursor->get_ColumnCount();
  // The columns must all exist before CacheRecords runs, as it walks mColumns and uses the same
  // index for the cells of a row.
  for (uint32_t i = 0; i < count; ++i) {
    AddColumn(mSqliteCursor->get_ColumnName(i).wstr(),
              CodeOfSqliteDeclaredType(mSqliteCursor->get_ColumnDeclType(i).wstr()));
  }
  CacheRecords();
}

// Appends one entry per column for each row. Bytes are kept beside the values in a list of their
// own that starts with the first bytes seen: if these come in record 3, PadBytes(2) accounts for
// records 1 and 2, and the bytes become the third entry.
void ZCON_DataSource_zSQLiteCursor::CacheRecords() {
  const smart_ptr<I_Value> placeholder = BytesCell();
  std::vector<char> buffer;
  std::vector<kernel::Cell> cells;  // kept over the rows: their bytes keep their room
  while (mSqliteCursor->Step()) {
    ++mRecordCount;
    // A row that was not read, or has fewer cells than there are columns, is taken through
    // get_Value for its whole width, so cells[c] is never read out of range.
    const bool read = mSqliteCursor->ReadRowInto(cells) && cells.size() >= mColumns.size();
    for (uint32_t c = 0; c < mColumns.size(); ++c) {
      Column& column = mColumns[c];
      if (read && CacheCell(cells[c], column)) continue;
      smart_ptr<I_Value> value = mSqliteCursor->get_Value(c);
      const bool bytes = value && value->get_Type() == kTypeFixedBinary;
      const auto* binary =
          bytes ? static_cast<const I_ValueBinary*>(value->QueryInterface(I_ValueBinary::kInterfaceId)) : nullptr;
      if (binary) {
        // Rows before the column's first bytes, and rows without bytes after it, keep an empty
        // entry, so entry n always belongs to record n.
        column.PadBytes(mRecordCount - 1);
        // The buffer is reused over rows and must have the size of this value before the copy
        // writes into it.
        buffer.resize(value->get_ByteLength());
        binary->CopyBytesOut(buffer.data(), static_cast<uint32_t>(buffer.size()));
        column.AppendBytes(buffer.data(), buffer.size());
      } else if (column.ByteRowCount() > 0) {
        column.AppendBytes(nullptr, 0);
      }
      // The value list gets the shared placeholder for bytes, so the cell is not NULL although its
      // content is in the byte list.
      column.Append(bytes ? placeholder : value);
    }
  }
}

}  // namespace fbl::zsql
