/*
 * Runs BuildMainQuery on SQLite, ODBC and native sources and on a fake SQL Server, checking both
 * the SQL text sent and the rows it brings. The builder turns $P references into bind markers or
 * raw text, and wraps the query in a derived table named foo when the report has computed columns
 * or a sort order. A test fills report->query and then calls either Run, which goes straight to
 * the builder, or get_Cursor, which also clears the dirty mark after a successful run. Both leave
 * the result in report->query.cursor.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/MainQuery.h"
#include "engine/ParameterBinds.h"
#include "platform/shared/Exceptions.h"
#include "LT/text/Utf8.h"
#include "include/zreport/DataSourceFactories.h"
#include "support/FakeTdsServer.h"
#include "support/Reports.h"
#include "support/SalesDatabase.h"

namespace {

using namespace fbl::zsql;
using fbl::smart_ptr;

class MainQuery : public ::testing::Test {
 protected:
  // A report over the data source with the creator's query, as a project builds one.
  std::unique_ptr<ZReport> Make(const std::wstring& query, smart_ptr<I_DataSource> over = nullptr,
                                smart_ptr<BindValues> binds = nullptr) {
    return std::make_unique<ZReport>(nullptr, over ? over : source, query, kLocationClient, kLockReadOnly,
                                     kRandomAccess, std::move(binds), std::wstring(L"<properties/>"));
  }
  static smart_ptr<I_DataSourceCursor> Run(ZReport& report) {
    BuildMainQuery(report, report.query.binds, nullptr);
    return report.query.cursor;
  }

  zrtest::SalesDatabase db;
  // Opened from db, so it has to be declared after it: members are built in this order and
  // destroyed in reverse, which drops the fixture's source before its database.
  smart_ptr<I_DataSource> source = db.OpenSQLite();
};

TEST_F(MainQuery, WrapsComputedColumnsAndSorting) {
  const std::wstring base = L"SELECT * FROM sales WHERE amount > 50";
  struct Case {
    const char* what;
    bool computed, sorted;
    std::wstring sql;
  } cases[] = {
      {"neither", false, false, base},
      {"computed only", true, false,
       L"SELECT * ,amount * 2 AS InternalReportField0 FROM ( " + base + L") as foo"},
      {"sort only", false, true, L"SELECT *  FROM ( " + base + L") as foo ORDER BY \"region\",\"item\" DESC"},
      {"both", true, true,
       L"SELECT * ,amount * 2 AS InternalReportField0 FROM ( " + base +
           L") as foo ORDER BY \"region\",\"item\" DESC"},
  };
  for (const Case& c : cases) {
    // The tail has to go before the query is put in parentheses, as a comment starting with --
    // would swallow the ") as foo" behind it. The unwrapped case loses the tail too: its expected
    // text is the bare base.
    std::unique_ptr<ZReport> report = Make(base + L";  -- the big ones");
    if (c.computed) report->query.computedColumns[L"InternalReportField0"] = L"amount * 2";
    if (c.sorted) report->query.orderBy = L"\"region\",\"item\" DESC";
    smart_ptr<I_DataSourceCursor> cursor = Run(*report);
    ASSERT_TRUE(cursor) << c.what;
    EXPECT_EQ(cursor->get_Query(), c.sql) << c.what;
    EXPECT_EQ(cursor->get_RecordCount(), 4u) << c.what;
    if (c.computed) {
      EXPECT_EQ(cursor->get_ColumnName(cursor->get_ColumnCount() - 1), L"InternalReportField0");
    }
    if (c.sorted) {
      // Regions ascend while items descend within one: Plums and Dates are both in West, and Plums
      // comes first.
      EXPECT_EQ(zrtest::Column(*cursor, L"item"), (std::vector<std::wstring>{L"Pears", L"Apples", L"Plums", L"Dates"}));
    }
  }
}

// Sorted by the groups outside, the records of each group keep the query's own order, as the
// same ORDER BY run directly gives them; an order the outside cannot repeat is left inside.
TEST_F(MainQuery, TheQueryOwnOrderHoldsInsideTheGroups) {
  // A term is repeated outside in a form that is visible there: s.item becomes item, because the
  // alias s ends with the derived table. Repeating stops at the first term that is not a plain
  // column, so "length(item), item" adds nothing, not even the item behind it, which alone would
  // be a different order.
  struct Case {
    std::wstring query;
    std::wstring outer;  // the ORDER BY around it
    const wchar_t* direct;  // the same order run directly
  } cases[] = {
      {L"SELECT * FROM sales ORDER BY amount", L"\"region\",amount", L"region, amount"},
      {L"SELECT s.item, s.region FROM sales s ORDER BY s.item DESC", L"\"region\",item DESC", L"region, item DESC"},
      {L"SELECT * FROM sales ORDER BY length(item), item", L"\"region\"", nullptr},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ZReport> report = Make(c.query);
    report->query.orderBy = L"\"region\"";
    smart_ptr<I_DataSourceCursor> cursor = Run(*report);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->get_Query(), L"SELECT *  FROM ( " + c.query + L") as foo ORDER BY " + c.outer);
    if (!c.direct) continue;
    EXPECT_EQ(zrtest::Column(*cursor, L"item"),
              zrtest::Column(*zrtest::Select(*source, std::wstring(L"SELECT item FROM sales ORDER BY ") + c.direct), L"item"))
        << c.direct;
  }
}

// ODBC drivers get the query's columns by name, from the report's cursor once it has one, so
// computed columns never repeat in a second run.
TEST_F(MainQuery, OdbcSourcesNameTheQueryColumns) {
  const std::wstring base = L"SELECT item, amount, region AS \"odd\"\"name\" FROM sales WHERE amount > 50";
  std::unique_ptr<ZReport> report = Make(base, db.OpenOdbc());
  report->query.computedColumns[L"InternalReportField0"] = L"amount * 2";
  report->query.computedColumns[L"twice"] = L"amount * 2";
  report->query.computedColumns[L"unnamed"] = L"";
  report->query.orderBy = L"\"item\"";
  // The query's columns are listed by name, amount before item although the query selects item
  // first, and the computed ones follow. The one with an empty expression is left out.
  const std::wstring expected = L"SELECT \"amount\",\"item\",\"odd\"\"name\",amount * 2 AS InternalReportField0,"
                                L"amount * 2 AS twice FROM ( " + base + L") as foo ORDER BY \"item\"";
  smart_ptr<I_DataSourceCursor> cursor = Run(*report);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->get_Query(), expected);
  EXPECT_EQ(zrtest::Column(*cursor, L"twice"),
            zrtest::Column(*zrtest::Select(*source, L"SELECT amount * 2 AS t FROM sales WHERE amount > 50 ORDER BY item"),
                           L"t"));
  // The cursor of the first run has five columns, two of them computed. Taking all five as the
  // query's own would list InternalReportField0 and twice a second time; the count of 5 below,
  // three plus two, shows that they are told apart.
  report->query.computedColumns[L"InternalReportField0"] = L"amount * 3";
  cursor = Run(*report);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->get_Query().substr(0, 45), L"SELECT \"amount\",\"item\",\"odd\"\"name\",amount * 3");
  EXPECT_EQ(cursor->get_ColumnCount(), 5u);

  // Without a computed column the text is that of any other source.
  std::unique_ptr<ZReport> sorted = Make(base, db.OpenOdbc());
  sorted->query.orderBy = L"\"item\"";
  EXPECT_EQ(Run(*sorted)->get_Query(), L"SELECT *  FROM ( " + base + L") as foo ORDER BY \"item\"");
}

TEST_F(MainQuery, ValueParametersTravelAsBindValues) {
  std::unique_ptr<ZReport> report = Make(L"SELECT item FROM sales WHERE region = $P(r) AND amount > $P(min = 0)");
  report->query.parameters[L"r"] = ZParameter{ZParameter::kText, L"West"};
  report->query.parameters[L"min"] = ZParameter{ZParameter::kInteger, L"50"};
  smart_ptr<I_DataSourceCursor> cursor = Run(*report);
  // Markers are numbered in text order, whatever order the names come in.
  EXPECT_EQ(cursor->get_Query(), L"SELECT item FROM sales WHERE region = ?1 AND amount > ?2");
  EXPECT_EQ(zrtest::Column(*cursor, L"item"), (std::vector<std::wstring>{L"Plums", L"Dates"}));

  // A value never becomes SQL text, so no value can change what the query does.
  report->query.parameters[L"r"].value = L"x' OR '1'='1";
  cursor = Run(*report);
  // The whole string is compared with region and matches no row. Read as SQL, its OR '1'='1' would
  // become part of the condition and let rows through.
  EXPECT_EQ(cursor->get_RecordCount(), 0u);
  report->query.parameters[L"r"].value = L"O'Brien\\";
  EXPECT_EQ(Run(*report)->get_RecordCount(), 0u);
}

TEST_F(MainQuery, RawParametersDefaultsAndGivenBinds) {
  // A bind list handed to the report keeps the front places: its one value, 40, serves ?1, and the
  // parameter r is appended behind it as ?2.
  smart_ptr<BindValues> given(new BindValues);
  smart_ptr<fbl::I_Value> limit = fbl::CreateValueLong();
  limit->put_Long(40);
  given->AddItem(limit);
  std::unique_ptr<ZReport> report =
      Make(L"SELECT $P!(col) FROM sales WHERE amount > ?1 AND region = $P(r = North) AND $P!(cond = 1)",
           source, given);
  // $P! puts its text into the SQL as it is, which a bind value cannot do for a column name: item
  // replaces $P!(col), and cond, which has no value set, brings its default 1.
  report->query.parameters[L"col"] = ZParameter{ZParameter::kText, L"item"};
  smart_ptr<I_DataSourceCursor> cursor = Run(*report);
  EXPECT_EQ(cursor->get_Query(), L"SELECT item FROM sales WHERE amount > ?1 AND region = ?2 AND 1");
  EXPECT_EQ(zrtest::Column(*cursor, L"item"), (std::vector<std::wstring>{L"Figs"}));

  // The native engine's markers.
  std::unique_ptr<ZReport> native = Make(L"SELECT item FROM sales WHERE region = $P(r = North)", db.OpenNative());
  EXPECT_EQ(Run(*native)->get_Query(), L"SELECT item FROM sales WHERE region = :1");
}

TEST_F(MainQuery, RunsAgainOnlyWhenTextOrValuesChange) {
  std::unique_ptr<ZReport> report = Make(L"SELECT item FROM sales WHERE region = $P(r)");
  report->SetParameter(L"r", L"East", ZParameter::kText);
  EXPECT_TRUE(report->query.dirty);
  smart_ptr<I_DataSourceCursor> first = report->get_Cursor();
  EXPECT_FALSE(report->query.dirty);
  // Run calls BuildMainQuery without looking at dirty, so it is the builder that compares text and
  // values and keeps the same cursor object.
  EXPECT_EQ(Run(*report), first) << "the same text and values: no new run";

  report->SetParameter(L"r", L"North", ZParameter::kText);
  EXPECT_TRUE(report->query.dirty);
  smart_ptr<I_DataSourceCursor> second = report->get_Cursor();
  EXPECT_NE(second, first);
  EXPECT_EQ(zrtest::Column(*second, L"item"), (std::vector<std::wstring>{L"Figs"}));

  report->SetParameter(L"other", L"1", ZParameter::kText);
  EXPECT_FALSE(report->query.dirty) << "the query does not mention it";

  // A name in quotes is a reference too.
  std::unique_ptr<ZReport> quoted = Make(L"SELECT item FROM sales WHERE region = $P('r')");
  quoted->get_Cursor();
  quoted->SetParameter(L"r", L"North", ZParameter::kText);
  EXPECT_TRUE(quoted->query.dirty);
  EXPECT_EQ(zrtest::Column(*quoted->get_Cursor(), L"item"), (std::vector<std::wstring>{L"Figs"}));
}

TEST_F(MainQuery, FailingQueryKeepsThePreviousCursor) {
  std::unique_ptr<ZReport> report = Make(L"SELECT * FROM sales");
  smart_ptr<I_DataSourceCursor> cursor = report->get_Cursor();
  ASSERT_TRUE(cursor);
  report->query.mainQuery = L"SELECT nothing FROM nowhere";
  // Writing mainQuery directly does not go through SetParameter, so the mark is set by hand.
  report->query.dirty = true;
  EXPECT_THROW(report->get_Cursor(), fbl::xException);
  // The new cursor takes the place of the old one only once the query has run, so a failure leaves
  // both the earlier rows and the dirty mark in place.
  EXPECT_EQ(report->query.cursor, cursor);
  EXPECT_TRUE(report->query.dirty) << "the next use tries again";
  const std::wstring log = report->TakeLogs().wstr();
  EXPECT_NE(log.find(L"SELECT nothing FROM nowhere"), std::wstring::npos) << "the data source logged it";
}

// A report reads the rows of one statement that reads: the rest of several statements, and a
// writing one wrapped for sorting, are refused by name, and the table keeps its rows.
TEST_F(MainQuery, RefusesFurtherStatementsAndWritingUnderWrapping) {
  // The first three queries fail at their second statement, and the message quotes that statement
  // without the comment before it. The last two are single statements that write, and they are
  // refused because sorting would wrap them; a leading comment or parenthesis does not hide the
  // UPDATE.
  struct Case {
    std::wstring query;
    bool sorted;
    const wchar_t* said;  // in the error and the log
  } cases[] = {
      {L"SELECT * FROM sales; DELETE FROM sales", false, L"more than one statement"},
      {L"SELECT * FROM sales;\n-- then\nDELETE FROM sales WHERE amount > 0", false,
       L"(DELETE FROM sales WHERE amount > 0)"},
      {L"SELECT * FROM sales; DELETE FROM sales", true, L"(DELETE FROM sales)"},
      {L"DELETE FROM sales", true, L"would change the database (DELETE): a report's query may only read"},
      {L" /* x */ (UPDATE sales SET amount = 0)", true, L"(UPDATE)"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ZReport> report = Make(c.query);
    if (c.sorted) report->query.orderBy = L"\"region\"";
    try {
      Run(*report);
      ADD_FAILURE() << "ran " << LT::ToUtf8String(c.query);
    } catch (const fbl::xReportError& e) {
      EXPECT_NE(e.get_ErrorString().wstr().find(c.said), std::wstring::npos) << e.get_ErrorString().getBufferA("UTF-8");
    }
    EXPECT_NE(report->TakeLogs().wstr().find(c.said), std::wstring::npos) << LT::ToUtf8String(c.query);
    // A fresh report counts the table after each refused query: six rows mean that the DELETE did
    // not run before the refusal.
    EXPECT_EQ(Run(*Make(L"SELECT * FROM sales"))->get_RecordCount(), 6u) << "rows kept";
  }
  // Semicolons in texts, names and comments end no statement; trailing ones end the last.
  for (const wchar_t* one : {L"SELECT ';' AS a, \"b;\" FROM sales -- x; y", L"SELECT 1 /* ; DROP */ FROM sales;;",
                             L"SELECT * FROM sales;\n-- the end;"}) {
    EXPECT_TRUE(Run(*Make(one))) << LT::ToUtf8String(one);
  }
}

TEST_F(MainQuery, ComputedColumnsSeeOnlyTheReportsOwnParameters) {
  std::unique_ptr<ZReport> top = Make(L"SELECT * FROM sales");
  top->query.parameters[L"factor"] = ZParameter{ZParameter::kInteger, L"3"};
  ZReport nested(nullptr, top->get_Cursor(), std::wstring(L"<properties/>"), top.get());
  // factor is set only on top. The main query finds it there and binds it as ?1, which gives
  // amount > 3 * 20, while the computed column looks no further than nested and keeps $P(factor)
  // as text.
  nested.query.mainQuery = L"SELECT amount FROM sales WHERE amount > $P(factor) * 20";
  nested.query.computedColumns[L"InternalReportField0"] = L"amount * $P(factor)";
  smart_ptr<I_DataSourceCursor> cursor = Run(nested);
  EXPECT_EQ(cursor->get_Query(),
            L"SELECT * ,amount * $P(factor) AS InternalReportField0 FROM ( SELECT amount FROM sales WHERE amount > "
            L"?1 * 20) as foo");
  EXPECT_EQ(top->TakeLogs().wstr(), L"") << "nested logging is off";
  nested.put_LogEnabled(true);
  nested.query.parameters[L"x"] = ZParameter{};  // a new text forces a new run
  nested.query.mainQuery += L" AND 1 = 1";
  Run(nested);
  // The message lands in the log of top although nested caused it, and there is just one, because
  // the main query did find its factor.
  EXPECT_EQ(top->TakeLogs().wstr(), L"?        Page 1: Parameter 'factor' is not set!\n");
}

// SQL Server refuses a WITH list in a derived table, and an ORDER BY without a row limit
// (error 1033), so they reach it only where they may stand, and the wrapping order asks for
// the query's own.
TEST_F(MainQuery, SqlServerGetsTheQueryOrderOnlyWhereItMayStand) {
  zrtest::FakeTdsServer server("zr", "pw");
  const std::vector<zrtest::TdsColumn> columns = {{"item", zrtest::TdsType::kNVarChar},
                                                  {"region", zrtest::TdsType::kNVarChar},
                                                  {"amount", zrtest::TdsType::kInt}};
  // Plays the rule of SQL Server about derived tables: the text between "FROM ( " and the last ")
  // as foo" is searched, and a WITH or an ORDER BY without TOP or OFFSET is answered with an
  // error. A query that is not wrapped passes.
  server.AnswerOthers([&columns](const std::string& query) {
    const size_t open = query.find("FROM ( "), close = query.rfind(") as foo");
    if (open != std::string::npos && close != std::string::npos) {
      const std::string inner = query.substr(open, close - open);
      if (inner.find("WITH ") != std::string::npos) return zrtest::TdsFailure(156, "Incorrect syntax near the keyword 'WITH'.");
      if (inner.find("ORDER BY") != std::string::npos && inner.find("TOP ") == std::string::npos &&
          inner.find("OFFSET ") == std::string::npos) {
        return zrtest::TdsFailure(1033, "The ORDER BY clause is invalid in views, inline functions, derived tables,"
                                        " subqueries, and common table expressions, unless TOP, OFFSET or FOR XML is"
                                        " also specified.");
      }
    }
    // A condition that no row meets asks for the columns only, so the answer has columns and no
    // rows.
    if (query.find("WHERE 1=0") != std::string::npos) return zrtest::TdsRows(columns, {});
    // The same two rows answer whatever order was asked for, so the cases below compare the text
    // and the count, not the order of rows.
    return zrtest::TdsRows(columns, {{"Figs", "North", "5"}, {"Pears", "South", "7"}});
  });
  const smart_ptr<I_DataSource> sqlServer =
      Create_DataSource_MSSQL(L"127.0.0.1", L"zr", L"pw", L"zreport", std::to_wstring(server.port()), 5, 65535);
  const std::wstring from = L"SELECT item, region, amount FROM sales";
  // OFFSET 0 ROWS skips nothing and merely makes the inner ORDER BY valid; amount is still
  // repeated outside, up to the len(item) that cannot be. With TOP 2 the inner order decides which
  // rows are taken, so it has to stay. A WITH list moves in front of the outer SELECT.
  struct Case {
    const char* what;
    std::wstring query, sent;
  } cases[] = {
      {"repeated outside: left out inside", from + L" ORDER BY amount DESC, item",
       L"SELECT *  FROM ( " + from + L" ) as foo ORDER BY \"region\",amount DESC,item"},
      {"not all of it repeatable: kept, made valid", from + L" ORDER BY amount, len(item)",
       L"SELECT *  FROM ( " + from + L" ORDER BY amount, len(item)\nOFFSET 0 ROWS) as foo ORDER BY \"region\",amount"},
      {"TOP: kept as it is", L"SELECT TOP 2 item, region, amount FROM sales ORDER BY amount",
       L"SELECT *  FROM ( SELECT TOP 2 item, region, amount FROM sales ORDER BY amount) as foo ORDER BY \"region\",amount"},
      {"a WITH list before the wrapping query", L"WITH s AS (" + from + L") SELECT * FROM s ORDER BY item",
       L"WITH s AS (" + from + L") SELECT *  FROM ( SELECT * FROM s ) as foo ORDER BY \"region\",item"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ZReport> report = Make(c.query, sqlServer);
    report->query.orderBy = L"\"region\"";
    smart_ptr<I_DataSourceCursor> cursor;
    try {
      cursor = Run(*report);
    } catch (const fbl::xException& e) {
      ADD_FAILURE() << c.what << ": " << e.what();
      continue;
    }
    ASSERT_TRUE(cursor) << c.what;
    EXPECT_EQ(LT::ToUtf8String(cursor->get_Query()), LT::ToUtf8String(c.sent)) << c.what;
    EXPECT_EQ(cursor->get_RecordCount(), 2u) << c.what;
  }
}

TEST(ParameterBinds, TypedValues) {
  // A value that does not fit its kind is kept as text, not cut or refused: twenty nines exceed
  // the 64-bit maximum 9223372036854775807, and x is no number. Kind 9 is treated like text, and
  // true becomes a Boolean whose string is 1.
  struct Case {
    uint32_t kind;
    const wchar_t* value;
    uint32_t type;
    const wchar_t* text;
  } cases[] = {
      {ZParameter::kInteger, L"-12", fbl::kTypeLLong, L"-12"},
      {ZParameter::kInteger, L"99999999999999999999", fbl::kTypeString, L"99999999999999999999"},
      {ZParameter::kInteger, L"x", fbl::kTypeString, L"x"},
      {ZParameter::kDecimal, L"2.5", fbl::kTypeDouble, L"2.5"},
      {ZParameter::kBoolean, L"true", fbl::kTypeBoolean, L"1"},
      {ZParameter::kText, L"12", fbl::kTypeString, L"12"},
      {9, L"12", fbl::kTypeString, L"12"},
  };
  for (const Case& c : cases) {
    smart_ptr<fbl::I_Value> value = MakeParameterValue(c.kind, c.value);
    EXPECT_EQ(value->get_Type(), c.type) << c.value;
    EXPECT_EQ(value->get_String().wstr(), c.text) << c.value;
  }
}

}  // namespace
