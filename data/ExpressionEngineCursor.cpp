/*
 * Adds computed columns to a source cursor by running SQL over a copy of its current record. The
 * constructor builds one SELECT for all expressions and Init makes the in-memory table it reads;
 * Init must succeed before rows are evaluated. Each successful move then goes through EvaluateRow,
 * which copies the record, runs the SELECT and keeps the result fields. Column numbers below the
 * source's count go to the source, and the rest index the aliases and result fields, so both must
 * stay in SELECT order.
 */
#include "data/ExpressionEngineCursor.h"

#include <vector>

#include "LT/text/LString.h"
#include "data/ColumnNames.h"
#include "data/KernelFailureLog.h"
#include "include/zreport/QueryLog.h"
#include "platform/kernel/KernelScope.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/ErrorCodes.h"

namespace fbl::zsql {
namespace {

constexpr const wchar_t* kTableName = L"#tmp_expression_table";
constexpr const wchar_t* kNoResult = L"Evaluation of expressions on Zorvane Reports engine has failed";

// The engine's identifiers in double quotes: the table name begins with '#', and a column
// name may be any text (blanks, keywords, quotes).
std::wstring Quoted(const std::wstring& name) {
  // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier early.
  std::wstring quoted = L"\"";
  for (wchar_t c : name) {
    if (c == L'"') quoted += L'"';
    quoted += c;
  }
  return quoted + L"\"";
}

smart_ptr<const I_Value> EmptyText() { return smart_ptr<const I_Value>(new Value_string(16)); }

}  // namespace

// An expression a+b named Total gives SELECT a+b AS "Total" FROM "#tmp_expression_table".
// Expressions go in as they are; only names are quoted. The map's order fixes both the SELECT
// items and mAliases, so position j means the same column in each.
ZCON_DataSource_ExpressionEngineCursor::ZCON_DataSource_ExpressionEngineCursor(
    smart_ptr<I_DataSourceCursor> source, const std::map<std::wstring, std::wstring>& expressions)
    : mSource(std::move(source)) {
  // The parameter has been moved from by now, so the member has to be used.
  if (mSource) mDataSource = mSource->get_DataSource();
  mSelect = L"SELECT ";
  for (const auto& [name, expression] : expressions) {
    if (!mAliases.empty()) mSelect += L", ";
    mSelect += expression + L" AS " + Quoted(name);
    mAliases.push_back(UpperCaseName(name));
  }
  mSelect += L" FROM " + Quoted(kTableName);
}

ZCON_DataSource_ExpressionEngineCursor::~ZCON_DataSource_ExpressionEngineCursor() {
  // The fields and the result come from a SELECT over the table, so they are released before it is
  // dropped.
  mResultFields.clear();
  mResult = nullptr;
  if (!mDatabase) return;
  try {
    StEnableKernel kernel;
    mDatabase->SqlExecute(L"DROP TABLE " + Quoted(kTableName), nullptr);
  } catch (const xException&) {
    // the database goes with the cursor anyway
  }
}

bool ZCON_DataSource_ExpressionEngineCursor::Init(const smart_ptr<I_Unknown>& project) {
  if (!mSource || !project) return false;
  StEnableKernel kernel;
  try {
    mDatabase = CreateSqlDatabase(kStorageRAM, false);
    if (!mDatabase) return false;
    smart_ptr<I_Database> object = mDatabase->get_Database();
    if (!object) return false;
    object->put_Location(CreateDiskLocation("RAM"));
    object->Create();
    mTable = object->CreateTable(kTableName, 0, 0, true);
    if (!mTable) return false;
    const uint32_t count = mSource->get_ColumnCount();
    for (uint32_t c = 0; c < count; ++c) {
      const uint32_t type = mSource->get_ColumnType(c);
      // Fields are created in source order, which CopyRow relies on to pair field k with column k
      // - 1. A column of type 0 is stored as a string.
      mTable->CreateField(mSource->get_ColumnName(c), type == 0 ? kTypeString : type, 0, nullptr);
    }
  } catch (const xException&) {
    // Source columns the engine cannot hold side by side (names that differ only in case).
    mTable = nullptr;
    return false;
  }
  return true;
}

uint32_t ZCON_DataSource_ExpressionEngineCursor::get_ColumnCount() const {
  return mSource ? SourceColumns() + static_cast<uint32_t>(mAliases.size()) : 0;
}

uint32_t ZCON_DataSource_ExpressionEngineCursor::get_ColumnDataSize(uint32_t column) const {
  return mSource ? mSource->get_ColumnDataSize(column) : 0;
}

// Source columns win over an expression of the same name. With three source columns, the second
// expression has index 4.
int32_t ZCON_DataSource_ExpressionEngineCursor::get_ColumnIndex(const std::wstring& name) const {
  if (!mSource) return -1;
  const int32_t own = mSource->get_ColumnIndex(name);
  if (own >= 0) return own;
  const std::wstring upper = UpperCaseName(name);
  for (size_t j = 0; j < mAliases.size(); ++j) {
    if (mAliases[j] == upper) return static_cast<int32_t>(SourceColumns() + j);
  }
  return own;
}

// Expression names come back upper-cased, unlike source names, which pass through unchanged.
const std::wstring& ZCON_DataSource_ExpressionEngineCursor::get_ColumnName(uint32_t column) const {
  const uint32_t s = SourceColumns();
  if (mSource && column < s) return mSource->get_ColumnName(column);
  if (mSource && column - s < mAliases.size()) return mAliases[column - s];
  return LT::GetEmptyString();
}

// The pointer stays owned by mResultFields and must not be kept across a move to another record,
// as EvaluateRow clears that list. Before the first evaluation, or after a failed one, the result
// is null.
I_Field* ZCON_DataSource_ExpressionEngineCursor::ExpressionField(uint32_t column) const {
  const uint32_t s = SourceColumns();
  if (!mSource || column < s || column - s >= mResultFields.size()) return nullptr;
  return mResultFields[column - s].get();
}

uint32_t ZCON_DataSource_ExpressionEngineCursor::get_ColumnType(uint32_t column) const {
  if (mSource && column < SourceColumns()) return mSource->get_ColumnType(column);
  I_Field* field = ExpressionField(column);
  // The type is known only from a result, so an expression column reports 0 until a row has been
  // evaluated.
  if (!field) return 0;
  try {
    StEnableKernel kernel;
    return field->get_Type();
  } catch (const xException&) {
    return 0;
  }
}

smart_ptr<const I_Value> ZCON_DataSource_ExpressionEngineCursor::get_ColumnValue(uint32_t column) {
  if (!mSource) return nullptr;
  smart_ptr<const I_Value> value;
  if (column < SourceColumns()) {
    value = mSource->get_ColumnValue(column);
  } else if (I_Field* field = ExpressionField(column)) {
    try {
      StEnableKernel kernel;
      value = field->get_Value();
    } catch (const xException&) {
      // read as empty below
    }
  }
  // With a source present the caller always gets a value object: a null from the source, a missing
  // result field and a failed read all become empty text.
  return value ? value : EmptyText();
}

ECursorDirection ZCON_DataSource_ExpressionEngineCursor::get_CursorDirection() {
  return mSource ? mSource->get_CursorDirection() : kRandomAccess;
}

ECursorLocation ZCON_DataSource_ExpressionEngineCursor::get_CursorLocation() {
  return mSource ? mSource->get_CursorLocation() : kLocationClient;
}

ELockType ZCON_DataSource_ExpressionEngineCursor::get_CursorLockType() {
  return mSource ? mSource->get_CursorLockType() : kLockReadOnly;
}

void ZCON_DataSource_ExpressionEngineCursor::put_Position(uint32_t position) {
  if (!mSource) return;
  mSource->put_Position(position);
  EvaluateRow();
}

bool ZCON_DataSource_ExpressionEngineCursor::FirstRecord() {
  if (!mSource || !mSource->FirstRecord()) return false;
  EvaluateRow();
  return true;
}

bool ZCON_DataSource_ExpressionEngineCursor::NextRecord() {
  // When the source has no further record, nothing is evaluated and the last record's results stay
  // readable.
  if (!mSource || !mSource->NextRecord()) return false;
  EvaluateRow();
  return true;
}

uint32_t ZCON_DataSource_ExpressionEngineCursor::ReadColumnData(uint32_t column, char* buffer, uint32_t size) {
  return mSource && column < SourceColumns() ? mSource->ReadColumnData(column, buffer, size) : 0;
}

void ZCON_DataSource_ExpressionEngineCursor::CopyRow() {
  try {
    // The old row goes first, so that the SELECT sees just the current record.
    mTable->DeleteAllRecords(nullptr);
    // A null source value is not written below, so the record is blanked beforehand to keep an
    // older value from standing in for it.
    mTable->SetBlank(2);
    const uint16_t count = mTable->get_FieldCount();
    for (uint16_t k = 1; k <= count; ++k) {
      smart_ptr<I_Field> field = mTable->get_Field(k);
      if (!field) continue;
      // Table fields count from 1, source columns from 0.
      const uint32_t c = k - 1u;
      if (mSource->get_ColumnType(c) == kTypeBLOB) {
        auto* bytes = static_cast<I_FldBlob*>(field->QueryInterface(I_FldBlob::kInterfaceId));
        if (!bytes) continue;
        const uint32_t size = mSource->get_ColumnDataSize(c);
        if (size == 0) {
          field->SetBlank(1, 2);
          continue;
        }
        std::vector<char> buffer(size);
        // The length written is the count ReadColumnData returns, which may be less than the
        // buffer's size.
        bytes->WriteData(buffer.data(), mSource->ReadColumnData(c, buffer.data(), size));
      } else if (smart_ptr<const I_Value> value = mSource->get_ColumnValue(c)) {
        field->put_Value(value);  // the field copies the value's content
      }
    }
    mTable->AddRecord();
  } catch (const xException&) {
    // The copy ends here; the SELECT then finds no row, which is reported below.
  }
}

void ZCON_DataSource_ExpressionEngineCursor::CollectFields() {
  try {
    // No row leaves mResultFields empty, which EvaluateRow takes as a failed evaluation.
    if (!mResult || !mResult->FirstRecord()) return;
    const uint16_t count = mResult->get_FieldCount();
    for (uint16_t k = 1; k <= count; ++k) {
      if (smart_ptr<I_Field> field = mResult->get_Field(k)) mResultFields.push_back(std::move(field));
    }
  } catch (const xException&) {
    // the fields gathered so far stay
  }
}

void ZCON_DataSource_ExpressionEngineCursor::LogOnce(I_ReportLink* report, const std::wstring& text,
                                                     bool withQuery) {
  // Without this flag a bad expression would add an entry for each record. A call without a report
  // does not set it, so a report linked later still gets its entry.
  if (!report || mLogged) return;
  mLogged = true;
  if (withQuery) LogQueryInfo(report, mSelect, nullptr);
  report->LogError(text);
}

// Runs after each move of the source. CopyRow and CollectFields swallow kernel exceptions
// themselves, so those caught here come chiefly from the SELECT; they are logged and passed on to
// whoever moved the cursor.
void ZCON_DataSource_ExpressionEngineCursor::EvaluateRow() {
  if (!mSource || !mTable) return;
  // The previous record's results go first, so a failed evaluation never shows them again.
  mResult = nullptr;
  mResultFields.clear();
  // Looked up for each record, because the source's parent report can change between moves.
  I_ReportLink* report = mDataSource ? mDataSource->GetParentReport() : nullptr;
  try {
    StEnableKernel kernel;
    CopyRow();
    mResult = mDatabase->SqlSelect(mSelect, kLocationClient, kLockReadOnly, kForwardOnly, nullptr);
    CollectFields();
  } catch (const xException& error) {
    LogOnce(report, ErrorEntry("Expression evaluation error: ", error), true);
    throw;
  } catch (...) {
    LogOnce(report, L"Unknown expression evaluation error", false);
    throw;
  }
  if (!mResultFields.empty()) return;
  // With no report to log to, an exception is the only way to tell the caller. With one, the entry
  // is logged and the move succeeds, the expression columns reading as empty text.
  if (!report) throw xReportError(fbl::kErrorFailed, kNoResult);
  LogOnce(report, kNoResult, false);
}

smart_ptr<I_DataSourceCursor> CreateExpressionEngineCursor(smart_ptr<I_Unknown> project,
                                                           smart_ptr<I_DataSourceCursor> source,
                                                           const std::map<std::wstring, std::wstring>& expressions) {
  smart_ptr<ZCON_DataSource_ExpressionEngineCursor> cursor(
      new ZCON_DataSource_ExpressionEngineCursor(std::move(source), expressions));
  if (!cursor->Init(project)) return nullptr;
  // The reference count lives in the object, so this second pointer shares ownership and the
  // cursor outlives the local one. When Init fails, the local pointer is the sole owner and
  // destroys it.
  return smart_ptr<I_DataSourceCursor>(cursor.get());
}

}  // namespace fbl::zsql
