/*
 * Runs one SELECT over the project table, finds a row by name or by position, copies its
 * definition out and builds a ZReport from it over a URL, a database or a ready cursor. Row
 * positions start at 1, and 0 stands for "not found". DefinitionByName and GetReportRow take no
 * engine lock themselves: the Make methods that call them already hold it. The definition is read
 * before a data source is made, so a missing report fails before any connection is opened.
 */
#include <utility>

#include "data/ZorvaneConnector.h"
#include "engine/Report.h"
#include "include/zreport/DataSourceFactories.h"
#include "platform/kernel/KernelScope.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/ErrorCodes.h"
#include "platform/shared/Exceptions.h"
#include "project/ProjectStatements.h"
#include "project/ZProjectZDB.h"

// The report list (reports and labels ordered by name) and the reports a project makes from
// it. Each report holds a reference to the project, so the project lives as long as its
// reports do.

namespace fbl::zsql {
namespace {

String Decimal(uint32_t n) { return String().append(static_cast<int64_t>(n)); }

}  // namespace

// Callers get a non-null cursor or an exception. The open check stays outside the try, so "not
// open" keeps its own error code instead of turning into kErrorReportList.
smart_ptr<I_Cursor> ZProjectZDB::SelectReports() {
  if (!get_IsOpen()) ThrowNotOpen();
  smart_ptr<I_Cursor> cursor;
  try {
    cursor = Select(kSelectReports);
  } catch (const xException& e) {
    throw xReportError(kErrorReportList, e.get_ErrorString());
  } catch (...) {
    throw xReportError(kErrorReportList, L"unknown");
  }
  if (!cursor) throw xReportError(kErrorReportList, L"unknown");
  return cursor;
}

// The match is exact, and with equal names the first row wins: for "A", "B", "B" a search for "B"
// gives 2. A failure while reading also gives 0, so callers can't tell it from a missing name.
uint32_t ZProjectZDB::FindReportRow(I_Cursor& reports, const String& name) {
  StGlobalEngineLock lock;
  try {
    // The field is fetched once; its value follows the cursor from row to row.
    smart_ptr<I_Field> field = FieldNamed(&reports, L"Name");
    if (!field) return 0;
    for (bool more = reports.FirstRecord(); more; more = reports.NextRecord()) {
      smart_ptr<I_Value> value = field->get_Value();
      if (value && value->get_String().compare(name) == 0) return reports.get_Position();
    }
  } catch (...) {
  }
  return 0;
}

// A missing Data column reads as an empty definition, which GetReportRow turns into an error and
// MakeReportWithCursor into null.
std::wstring ZProjectZDB::ReadReportData(I_Cursor& reports) {
  StGlobalEngineLock lock;
  smart_ptr<I_Field> data = FieldNamed(&reports, L"Data");
  return data ? FieldText(*data).wstr() : std::wstring();
}

// A null holder makes this run the SELECT itself; a filled one is reused. The holder is released
// once the text is copied, so no list cursor stays open while the report is built.
std::wstring ZProjectZDB::GetReportRow(smart_ptr<I_Cursor>& holder, uint32_t position) {
  StEnableKernel kernel;
  // get_IsOpen tells only the project's own flag and pointers, so the database is asked too: a
  // server's database belongs to the host, which may have closed it. The order also keeps a null
  // mDatabase from being used.
  if (!get_IsOpen() || !mDatabase->get_IsOpen()) ThrowNotOpen();
  if (!holder) holder = SelectReports();
  // With 3 reports, positions 1 to 3 pass, while 0 and 4 throw.
  if (position == 0 || position > holder->get_RecordCount()) {
    holder.reset();
    throw xReportError(kErrorReportPosition, Decimal(position), get_DatabaseName());
  }
  holder->put_Position(position);
  std::wstring definition = ReadReportData(*holder);
  holder.reset();
  if (definition.empty()) throw xReportError(kErrorEmptyDefinition);
  return definition;
}

uint32_t ZProjectZDB::get_ReportCount() {
  StGlobalEngineLock lock;
  StEnableKernel kernel;
  return SelectReports()->get_RecordCount();
}

// A position without a row gives an empty name, but a closed project or a failed SELECT still
// throws.
String ZProjectZDB::get_ReportName(uint32_t position) {
  StGlobalEngineLock lock;
  StEnableKernel kernel;
  smart_ptr<I_Cursor> reports = SelectReports();
  smart_ptr<I_Field> name = FieldNamed(reports.get(), L"Name");
  if (!name || position == 0 || !reports->put_Position(position)) return String();
  smart_ptr<I_Value> value = name->get_Value();
  return value ? value->get_String() : String();
}

std::wstring ZProjectZDB::DefinitionByName(const String& name) {
  StEnableKernel kernel;
  smart_ptr<I_Cursor> reports = SelectReports();
  const uint32_t row = FindReportRow(*reports, name);
  if (row == 0) throw xReportError(kErrorReportNotInProject, name, get_DatabaseName());
  // The row number counts only within the cursor it was found in, so that same cursor is passed
  // on.
  return GetReportRow(reports, row);
}

smart_ptr<I_ZReportEx> ZProjectZDB::MakeReportByName(const String& name, const String& url, const String& query,
                                                     smart_ptr<BindValues> binds) {
  StGlobalEngineLock lock;
  std::wstring definition = DefinitionByName(name);
  return smart_ptr<I_ZReportEx>(MakeReportFromURL(url.wstr(), query.wstr(), std::move(binds), std::move(definition)));
}

smart_ptr<I_ZReportEx> ZProjectZDB::MakeReportByIndex(uint32_t position, const String& url, const String& query,
                                                      smart_ptr<BindValues> binds) {
  StGlobalEngineLock lock;
  smart_ptr<I_Cursor> holder;
  std::wstring definition = GetReportRow(holder, position);
  return smart_ptr<I_ZReportEx>(MakeReportFromURL(url.wstr(), query.wstr(), std::move(binds), std::move(definition)));
}

// Expects the caller to hold the engine lock. The null check comes after the caller's look-up, so
// an unknown report is reported ahead of a missing database.
smart_ptr<I_ZReportEx> ZProjectZDB::MakeReportOverDatabase(std::wstring&& definition,
                                                          smart_ptr<I_SqlDatabase> database, const String& query,
                                                          ECursorLocation location, ELockType lockType,
                                                          ECursorDirection direction, smart_ptr<BindValues> binds) {
  if (!database) throw xReportError(kErrorFailed, L"Invalid input database");
  smart_ptr<I_DataSource> source = Create_DataSource_Zorvane(std::move(database));
  // The lock is given up only while the ZReport is constructed; the source above is still made
  // under it.
  StGlobalEngineUnlock unlock;
  if (query.isEmpty()) {
    return smart_ptr<I_ZReportEx>(
        new ZReport(this, std::move(source), location, lockType, direction, std::move(binds), std::move(definition)));
  }
  return smart_ptr<I_ZReportEx>(new ZReport(this, std::move(source), query.wstr(), location, lockType, direction,
                                            std::move(binds), std::move(definition)));
}

smart_ptr<I_ZReportEx> ZProjectZDB::MakeQueryReportByName(const String& name, smart_ptr<I_SqlDatabase> database,
                                                          const String& query, ECursorLocation location,
                                                          ELockType lockType, ECursorDirection direction,
                                                          smart_ptr<BindValues> binds) {
  StGlobalEngineLock lock;
  return MakeReportOverDatabase(DefinitionByName(name), std::move(database), query, location, lockType, direction,
                                std::move(binds));
}

smart_ptr<I_ZReportEx> ZProjectZDB::MakeQueryReportByIndex(uint32_t position, smart_ptr<I_SqlDatabase> database,
                                                           const String& query, ECursorLocation location,
                                                           ELockType lockType, ECursorDirection direction,
                                                           smart_ptr<BindValues> binds) {
  StGlobalEngineLock lock;
  smart_ptr<I_Cursor> holder;
  return MakeReportOverDatabase(GetReportRow(holder, position), std::move(database), query, location, lockType,
                                direction, std::move(binds));
}

// Unlike the other Make methods, this returns null for an unknown name or an empty definition, and
// for a null cursor. It throws only when the project is not open, the list can't be read or the
// cursor has no SQL database.
smart_ptr<I_ZReportEx> ZProjectZDB::MakeReportWithCursor(const String& name, smart_ptr<I_Cursor> cursor) {
  StGlobalEngineLock lock;
  if (!get_IsOpen()) ThrowNotOpen();
  if (!cursor) return nullptr;
  std::wstring definition;
  {
    // This block ends the kernel scope and frees the list cursor before the caller's cursor is
    // touched.
    StEnableKernel kernel;
    smart_ptr<I_Cursor> reports = SelectReports();
    const uint32_t row = FindReportRow(*reports, name);
    if (row == 0 || row > reports->get_RecordCount()) return nullptr;
    reports->put_Position(row);
    definition = ReadReportData(*reports);
  }
  if (definition.empty()) return nullptr;
  // The database must be asked for here, because the cursor is moved into the adapter below.
  smart_ptr<I_Unknown> owner = cursor->get_Database();
  auto* database = owner ? static_cast<I_SqlDatabase*>(owner->QueryInterface(kIID_SqlDatabase)) : nullptr;
  if (!database) throw xReportError(kErrorFailed, L"Invalid input database");
  smart_ptr<I_DataSource> source = Create_DataSource_Zorvane(smart_ptr<I_SqlDatabase>(database));
  smart_ptr<I_DataSourceCursor> adapter(
      new ZCON_DataSource_ZorvaneCursor(source, std::move(cursor), kRandomAccess, kLocationClient, kLockNone));
  StGlobalEngineUnlock unlock;
  return smart_ptr<I_ZReportEx>(new ZReport(this, std::move(adapter), std::move(definition), nullptr));
}

}  // namespace fbl::zsql
