/*
 * Checks the objects through which a report's scripts reach data: the cursor, the data source, $F
 * for a field and $E for an expression. Most tests build a report that owns its data source, put
 * its cursor on the first record and evaluate short scripts against it. The script's cursor and $F
 * share one position, so a script that moves the cursor changes what $F reads next. A report made
 * over a ready cursor is the contrast: it has no datasource object, yet $E still works.
 */
#include <gtest/gtest.h>

#include "tests/script/ScriptSupport.h"

namespace {

using zrtest::Evaluate;
using zrtest::ReportPtr;

// Column indexes in the tests follow this list from 0, so item is 1 and amount is 2. The order by
// rowid makes Apples the first record.
constexpr wchar_t kQuery[] = L"SELECT region, item, amount, paid FROM sales ORDER BY rowid";

class DataScripts : public ::testing::Test {
 protected:
  // A report over a data source of its own, with the main query run and on its first record.
  ReportPtr SourceReport(const std::wstring& query = kQuery) {
    // Passing the data source and the query text, not an open cursor, is what gives the script its
    // report.datasource.
    ReportPtr report(new ZReport(nullptr, sales.OpenSQLite(), query, fbl::zsql::kLocationClient,
                                 fbl::zsql::kLockReadOnly, fbl::zsql::kRandomAccess, nullptr,
                                 zrtest::SalesDefinition().Xml()));
    // Fields have values only on a record, so the cursor is moved to the first one before any
    // script reads them.
    zrtest::Engine(report).get_Cursor()->FirstRecord();
    report->TakeLogs();
    return report;
  }
  std::wstring Value(const ReportPtr& report, const std::wstring& text) { return Evaluate(report, text).value; }

  zrtest::SalesDatabase sales;
};

TEST_F(DataScripts, CursorObjectsHaveTheirMembersOnly) {
  ReportPtr report = SourceReport();
  EXPECT_EQ(Value(report, L"$F('item')"), L"Apples");
  // With no prototype the cursor inherits nothing from Object, so toString is undefined and the
  // listed keys are all there is. The getters and methods check their receiver: called on the
  // report or on a function, they throw.
  EXPECT_EQ(Value(report, L"const c = report.cursor; Object.getPrototypeOf(c) === null && Reflect.ownKeys(c).join()"),
            L"columnCount,columnDataSize,columnIndex,columnName,columnValue,firstRecord,nextRecord,position,query,"
            L"readColumnData,recordCount");
  EXPECT_EQ(Value(report, L"typeof report.cursor.toString"), L"undefined");
  EXPECT_EQ(Value(report, L"try { Object.getOwnPropertyDescriptor(report.cursor, 'columnCount').get.call(report) } "
                          L"catch (e) { e.message }"),
            L"None source cursor.");
  EXPECT_EQ(Value(report, L"try { report.cursor.nextRecord.call(report.cursor.firstRecord) } catch (e) { e.message }"),
            L"None source cursor.");
}

TEST_F(DataScripts, CursorMembersTable) {
  ReportPtr report = SourceReport();
  struct Case {
    const wchar_t* script;
    const wchar_t* value;
  };
  // The cases run in order on one cursor. Those reading Apples or 120 need the first record, so
  // they stand before the one that sets position to 3. Positions count from 1, which makes the
  // third record Figs. The sizes 1e9 and 2147483647 are upper limits: the buffer returned holds
  // the 6 bytes that exist.
  const Case cases[] = {
      {L"report.cursor.columnCount", L"4"},
      {L"report.cursor.recordCount", L"6"},
      {L"report.cursor.columnName(1)", L"item"},
      {L"report.cursor.columnIndex('amount')", L"2"},
      {L"report.cursor.columnIndex('nope')", L"-1"},
      {L"report.cursor.columnIndex(Symbol())", L"-1"},
      {L"report.cursor.columnValue(2) === 120", L"true"},
      {L"report.cursor.columnValue('item')", L"Apples"},
      {L"try { report.cursor.columnValue('nope') } catch (e) { e.message }", L"Unable to find the column."},
      {L"try { report.cursor.columnValue() } catch (e) { e.message }", L"Expected column index or name."},
      {L"try { report.cursor.columnName() } catch (e) { e.message }", L"Expected column index."},
      {L"report.cursor.readColumnData('item', 0) === null", L"true"},
      {L"Blob().columnDataSize(0)", L"6"},
      {L"new Uint8Array(Blob().readColumnData('raw', 3)).join()", L"65,112,112"},
      {L"Blob().readColumnData(0, 1e9).byteLength", L"6"},
      {L"Blob().readColumnData(0, 2147483647).byteLength", L"6"},
      {L"try { report.cursor.readColumnData(1, -1) } catch (e) { e.message }", L"Expected data size as second argument"},
      {L"try { report.cursor.readColumnData('nope', 4) } catch (e) { e.message }", L"Column not found"},
      {L"try { report.cursor.readColumnData(1) } catch (e) { e.message }",
       L"Expected two arguments: column's index/name and size."},
      {L"const c = report.cursor; c.position = 3; c.columnValue('item') + c.position", L"Figs3"},
      {L"const c = report.cursor; c.firstRecord() + ':' + c.nextRecord() + ':' + $F('item')", L"true:true:Pears"},
      {L"report.cursor.query.startsWith('SELECT region')", L"true"},
      {L"try { $F('nope') } catch (e) { e.message }", L"Unable to find column by name"},
      {L"try { $F('a', 'b') } catch (e) { e.message }", L"Expected column name."},
  };
  // The function stays defined for the later evaluations. Each call selects anew and steps to the
  // record, so a read in one case cannot affect the next.
  Evaluate(report, L"function Blob() { const b = report.datasource.sqlSelect(\"SELECT x'4170706C6573' AS raw\"); b.firstRecord(); return b; }");
  for (const Case& c : cases) EXPECT_EQ(Value(report, c.script), c.value) << c.script;
}

TEST_F(DataScripts, DataSourceSelectsAndEvaluatesExpressions) {
  // The doubled apostrophe is SQL for a single one, so the field holds O'Brien.
  ReportPtr report = SourceReport(L"SELECT item, amount, 'O''Brien' AS owner FROM sales ORDER BY rowid");
  // The warning about $E is looked for below, so logging has to be on.
  report->put_LogEnabled(true);
  EXPECT_EQ(Value(report, L"Object.keys(report).join()"), L"datasource,watermark,page,column");
  EXPECT_EQ(Value(report, L"report.datasource.quoteChar"), L"\"");
  EXPECT_EQ(Value(report, L"const c = report.datasource.sqlSelect('SELECT count(*) AS n FROM sales'); c.firstRecord(); c.columnValue(0)"),
            L"6");
  // A select the database rejects reaches the script as an exception it can catch.
  EXPECT_EQ(Value(report, L"try { report.datasource.sqlSelect('SELECT nothing FROM nowhere') } catch (e) { e.name }"),
            L"TypeError");
  // The expression is SQL over the fields of the current record, here 120 + 1.
  const zrtest::Evaluated first = Evaluate(report, L"$E('amount + 1')");
  EXPECT_EQ(first.value, L"121");
  EXPECT_NE(first.log.find(L"$E() is slow"), std::wstring::npos) << first.log;
  const zrtest::Evaluated second = Evaluate(report, L"$E(\"owner || '!' || item\")");
  EXPECT_EQ(second.value, L"O'Brien!Apples") << "the apostrophe arrives doubled inside its literal";
  EXPECT_EQ(second.log.find(L"$E() is slow"), std::wstring::npos) << "warned once per report";
  EXPECT_EQ(Value(report, L"try { $E() } catch (e) { e.message }"), L"Expected expression.");
}

// A report over a cursor has no data source of its own.
TEST_F(DataScripts, NoDataSourceObjectWithoutAnOwnSource) {
  ReportPtr report = zrtest::SalesReport(sales, zrtest::SalesDefinition(), kQuery);
  EXPECT_EQ(Value(report, L"typeof report.datasource"), L"undefined");
  // The cursor is put on its first record first, since $E takes the field values from there: 120 *
  // 2.
  EXPECT_EQ(Value(report, L"report.cursor.firstRecord(); $E('amount * 2')"), L"240") << "the cursor's data source answers $E";
}

// Cursors the script dropped let go of theirs at the next select.
TEST_F(DataScripts, DroppedCursorsAreReleased) {
  ReportPtr report = SourceReport();
  // This pointer holds a reference of its own throughout, so it is part of both counts and does
  // not disturb the comparison.
  fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> main = zrtest::Engine(report).get_Cursor();
  const uint32_t before = main->get_RefsCount();
  // Each turn reads report.cursor and drops the result. References held by those objects would
  // push the count above its starting value.
  EXPECT_EQ(Value(report, L"for (let i = 0; i < 50; ++i) report.cursor; 1"), L"1");
  // The select is the step that lets the dropped cursors go, so it has to come before the count is
  // read again.
  EXPECT_EQ(Value(report, L"report.datasource.sqlSelect('SELECT 1').recordCount"), L"1");
  EXPECT_EQ(main->get_RefsCount(), before);
}

}  // namespace
