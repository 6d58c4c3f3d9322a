/*
 * Checks the database connector against live servers, with each test run once per type in
 * ServerSides and TypeParam supplying what differs between them. A test opens a source through the
 * fixture, sends SQL with Select, and reads the cursor that comes back, which is empty when no
 * statement gave rows. Failures arrive as fbl::xReportError, and the tests then use the same
 * source again to see that its connection survived. Tables are prepared through the fixture's
 * Exec, apart from the source under test.
 */
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ServerSides.h"
#include "LT/text/Utf8.h"
#include "platform/shared/DateValue.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/Exceptions.h"
#include "support/EngineLockProbe.h"
#include "support/Loopback.h"
#include "support/RecordingReport.h"
#include "support/SalesDatabase.h"

namespace zrtest {
namespace {

using namespace fbl::zsql;
using fbl::smart_ptr;
using Clock = std::chrono::steady_clock;

// A port where the kernel accepts connections that nobody ever answers.
class SilentListener {
 public:
  SilentListener() {
    // The member initialisers have already run here, so mPort is ready to receive the port number
    // that port() later hands out.
    mSocket = ListenOnLoopback(8, mPort);
  }
  // Keep the object in scope until the connection attempt has ended: once the socket is closed,
  // the port refuses instead of staying silent.
  ~SilentListener() { close(mSocket); }
  int port() const { return mPort; }

 private:
  int mSocket = -1;
  int mPort = 0;
};

// An alias is enough because these tests add nothing to the OnServer fixture.
template <class Side>
using ClientConnector = OnServer<Side>;
TYPED_TEST_SUITE(ClientConnector, ServerSides, SideNames);

TYPED_TEST(ClientConnector, FactoryMakesOneConnectedSourcePerCall) {
  // The fixture base depends on TypeParam, so inherited members are found only through this->.
  smart_ptr<I_DataSource> first = this->Open();
  smart_ptr<I_DataSource> second = this->Open();
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->get_RefsCount(), 1u);
  EXPECT_EQ(first->QueryInterface(kIID_DataSource), first.get());
  EXPECT_EQ(first->QueryInterface(kIID_DataSourceCursor), nullptr);
  // The index counts from 0 and the name from 1, so 0 gives $1 and 9 gives $10, on each side
  // alike.
  EXPECT_EQ(first->GetBindName(0), L"$1");
  EXPECT_EQ(first->GetBindName(9), L"$10");
  EXPECT_EQ(first->get_QuoteChar(), TypeParam::kQuoteChar);
  EXPECT_FALSE(first->get_ExpressionEngineZorvane());
  EXPECT_EQ(first->get_DatabaseName(), L"zreport");
  {
    smart_ptr<I_DataSourceCursor> cursor = Select(*first, L"SELECT 1 AS one");
    ASSERT_TRUE(cursor);
    EXPECT_EQ(first->get_RefsCount(), 2u);  // the cursor keeps its source alive
    EXPECT_EQ(cursor->get_DataSource().get(), first.get());
    EXPECT_EQ(cursor->get_RecordCount(), 1u);
    EXPECT_EQ(cursor->get_Query(), L"SELECT 1 AS one");
  }
  // The cursor died with the block above and gave its reference back, taking the count from 2 to
  // 1.
  EXPECT_EQ(first->get_RefsCount(), 1u);
}

TYPED_TEST(ClientConnector, BindValuesArriveUnchanged) {
  ExpectBindsRoundTrip(*this->Open());
}

// A date-time or time read from the server and bound back (a sub-report's link) finds its own
// row: its milliseconds go with it, so it is not taken for the row of the whole second.
// Microseconds too, which the value keeps beside its millisecond encoding.
TYPED_TEST(ClientConnector, ATimeReadBackFindsItsOwnRow) {
  this->Exec("DROP TABLE IF EXISTS stamps");
  this->Exec("CREATE TABLE stamps (id INTEGER, ts TIMESTAMP(6) NULL, t TIME(6))");
  // The rows are near twins, so a lost fraction finds the wrong one. Row 5 (.250002) cut to
  // milliseconds would match row 2 (.250), and row 4 (.000001) would match row 1.
  this->Exec("INSERT INTO stamps VALUES (1, '2024-02-29 13:14:15', '13:14:15'), (2, '2024-02-29 13:14:15.250', "
             "'13:14:15.250'), (3, '1999-12-31 23:59:59.999', '23:59:59.999'), (4, '2024-02-29 13:14:15.000001', "
             "'13:14:15.000001'), (5, '2024-02-29 13:14:15.250002', '13:14:15.250002'), (6, '1999-12-31 23:59:59.999999', "
             "'23:59:59.999999')");
  smart_ptr<I_DataSource> source = this->Open();
  smart_ptr<I_DataSourceCursor> rows = Select(*source, L"SELECT id, ts, t FROM stamps ORDER BY id");
  ASSERT_TRUE(rows);
  for (bool more = rows->FirstRecord(); more; more = rows->NextRecord()) {
    const std::wstring id = rows->get_ColumnValueString(0);
    for (const wchar_t* column : {L"ts", L"t"}) {
      SCOPED_TRACE(LT::ToUtf8String(id + L" " + column));
      const smart_ptr<const fbl::I_Value> value = rows->get_ColumnValue(rows->get_ColumnIndex(column));
      // The value object itself is bound, not a text of it, so its fraction has to survive inside
      // it. The cast is needed because the cursor hands out const values and Binds takes a list of
      // non-const ones.
      const smart_ptr<BindValues> binds = Binds({smart_ptr<fbl::I_Value>(const_cast<fbl::I_Value*>(value.get()))});
      // This query runs while rows is still being walked on the same source, so an open cursor
      // must survive a later Select. Comparing with a list of one id fails on no match as well as
      // on several.
      EXPECT_EQ(Column(*Select(*source, L"SELECT id FROM stamps WHERE " + std::wstring(column) + L" = $1", binds), L"id"),
                std::vector<std::wstring>{id});
    }
  }
}

TYPED_TEST(ClientConnector, ARefusedQueryIsLoggedThenRaisedWithTheServersMessage) {
  smart_ptr<I_DataSource> source = this->Open();
  RecordingReport report;
  source->SetParentReport(&report);
  const std::wstring query = L"SELECT amount\nFROM no_such_table WHERE id = $1";
  try {
    Select(*source, query, Binds({Bind(fbl::CreateValueLong(), L"7")}));
    FAIL() << "no error";
  } catch (const fbl::xReportError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 611604u);
    const std::wstring message = e.get_Text(0).wstr();
    EXPECT_NE(message.find(L"no_such_table"), std::wstring::npos) << e.what();
    // The order is fixed: the query with its line break turned into \x1f, its binds, then the text
    // the exception carries. The literal is split after \x1f because a hex escape swallows every
    // hex digit that follows, and the F of FROM is one.
    EXPECT_EQ(report.texts(),
              (std::vector<std::wstring>{L"SELECT amount\x1f" L"FROM no_such_table WHERE id = $1", L"Binds: ( 7 )", message}));
  }
  // The connection is still good.
  EXPECT_EQ(Column(*Select(*source, L"SELECT 5 AS n"), L"n"), (std::vector<std::wstring>{L"5"}));
}

TYPED_TEST(ClientConnector, BatchesAndStatementsWithoutRows) {
  smart_ptr<I_DataSource> source = this->Open();
  RecordingReport report;
  report.SetLogging(true);
  source->SetParentReport(&report);
  EXPECT_FALSE(Select(*source, L"DROP TABLE IF EXISTS batch_rows"));
  EXPECT_FALSE(Select(*source, L"CREATE TABLE batch_rows (n INTEGER)"));
  // What the server remarks reaches the report's log as warnings, never as errors.
  for (const auto& entry : report.entries()) EXPECT_EQ(entry.level, I_ReportLink::kLogWarning) << LT::ToUtf8String(entry.text);
  // The INSERT yields no rows, so the cursor has to be that of the SELECT behind it.
  smart_ptr<I_DataSourceCursor> cursor =
      Select(*source, L"INSERT INTO batch_rows VALUES (1), (2); SELECT n FROM batch_rows ORDER BY n");
  ASSERT_TRUE(cursor);
  EXPECT_EQ(Column(*cursor, L"n"), (std::vector<std::wstring>{L"1", L"2"}));
  EXPECT_FALSE(Select(*source, L"INSERT INTO batch_rows VALUES (3)"));
  // Two rows from the batch and one from the single INSERT make 3.
  EXPECT_EQ(this->server().Query("SELECT COUNT(*) FROM batch_rows"), (Rows{{"3"}}));
  cursor = Select(*source, L"SELECT 1 AS a; SELECT 2 AS b");
  ASSERT_TRUE(cursor);
  // Both SELECTs give one row, so the column name, a or b, tells which result the connector kept.
  EXPECT_EQ(cursor->get_ColumnName(0), TypeParam::kBatchColumn);
  // A batch whose later statement fails is an error, not the rows of the first.
  EXPECT_THROW(Select(*source, L"SELECT 1 AS a; SELECT * FROM no_such_table"), fbl::xReportError);
  // The failed batch must leave no unread result behind, or this query could not run on the same
  // connection.
  EXPECT_EQ(Column(*Select(*source, L"SELECT 6 AS n"), L"n"), (std::vector<std::wstring>{L"6"}));
}

TYPED_TEST(ClientConnector, ARefusedOrSilentServerFailsWithinTheTimeOut) {
  ConnectionParams params = this->server().Params();
  params[L"port"] = std::to_wstring(FreeLoopbackPort());
  try {
    TypeParam::Open(params);
    FAIL() << "connected to a port nobody listens on";
  } catch (const fbl::xReportError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 611604u);
    EXPECT_NE(std::string(e.what()).find(TypeParam::kRefused), std::string::npos) << e.what();
  }
  SilentListener silent;
  params[L"port"] = std::to_wstring(silent.port());
  params[L"timeout"] = L"1";
  // The clock starts after the refused attempt, so only the silent server's wait is measured.
  const auto start = Clock::now();
  try {
    TypeParam::Open(params);
    FAIL() << "connected to a server that never answers";
  } catch (const fbl::xReportError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 611604u);
    EXPECT_FALSE(e.get_Text(0).wstr().empty());
  }
  // The time-out is 1 second; the other 4 are slack for a busy machine.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

// Another thread takes the engine lock while this one waits for the server, first while
// connecting (to a server that never answers), then while a query sleeps.
TYPED_TEST(ClientConnector, TheEngineLockIsFreeWhileTheServerWorks) {
  smart_ptr<I_DataSource> source = this->Open();
  SilentListener silent;
  ConnectionParams silentParams = this->server().Params();
  silentParams[L"port"] = std::to_wstring(silent.port());
  silentParams[L"timeout"] = L"1";
  // The lock is held at two levels, so a connector that released just one would still keep the
  // other thread out.
  StGlobalEngineLock outer;
  StGlobalEngineLock inner;
  const uint32_t depth = fbl::GetGlobalEngineLock().get_NestingLevel();
  // Were the lock not held here, the probe would find it free whatever the connector did.
  ASSERT_GE(depth, 1u);
  for (int step = 0; step < 2; ++step) {
    const bool taken = zrtest::EngineLockFreeDuring([&] {
      if (step == 0) {
        EXPECT_THROW(TypeParam::Open(silentParams), fbl::xReportError);
      } else {
        EXPECT_TRUE(Select(*source, TypeParam::kSleep));
      }
    });
    EXPECT_TRUE(taken) << (step == 0 ? "while connecting" : "while the query ran");
    // Every level given up for the wait must be taken back, also when step 0 leaves by an
    // exception.
    EXPECT_EQ(fbl::GetGlobalEngineLock().get_NestingLevel(), depth);
  }
}

}  // namespace
}  // namespace zrtest
