// Chart data from queries: a data file per "2d" series, a label → value map per pie.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "LT/text/TextUtils.h"
#include "LT/text/Utf8.h"
#include "controls/ChartData.h"
#include "controls/ChartText.h"
#include "controls/ControlReport.h"
#include "include/zreport/QueryLog.h"
#include "platform/shared/Exceptions.h"

namespace {

constexpr int kMaxChartRecords = 999;

// A new empty file only this user can read, in the temporary folder; -1 and an empty name
// when none can be made.
int MakeDataFile(std::string& name) {
  // An unset TMPDIR and an empty one both fall back to /tmp.
  const char* dir = std::getenv("TMPDIR");
  name = std::string(dir && *dir ? dir : "/tmp") + "/zreport-chart-XXXXXX";
  // mkstemp overwrites the six X's in place, so it needs the string's own writable buffer;
  // afterwards the name holds the path actually created.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) name.clear();
  return fd;
}

// Loops because write may accept only part of the bytes; the offset moves past what was taken. An
// error or a zero return ends the loop, leaving what was already written, and a negative
// descriptor writes nothing.
void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (fd >= 0 && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// The first column is bare in either mode, the others only when asked. Values "Q 1" and "5" give
// Q1 "5" normally and Q1 5 when bare.
std::wstring SeriesLine(fbl::zsql::I_DataSourceCursor& cursor, uint32_t columns, bool bare) {
  std::wstring line = DataFileBare(cursor.get_ColumnValueString(0));
  for (uint32_t c = 1; c < columns; ++c) {
    const std::wstring text = cursor.get_ColumnValueString(c);
    line += L" " + (bare ? DataFileBare(text) : DataFileQuoted(text));
  }
  return line + L"\n";
}

std::wstring QueryForLog(std::wstring query) {
  // Character 31 stands in for each newline, which keeps a multi-line query on one log line.
  LT::ReplaceChar(query, L'\n', static_cast<wchar_t>(31));
  return query;
}

}  // namespace

// Null without a data source. A failing select may throw instead, so both callers catch and then
// treat a null cursor as the one sign of failure.
fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> zsChartData::RunQuery(const ZChartQuery& query) {
  if (!mSource) return nullptr;
  return mSource->SqlSelect(query.text, fbl::zsql::ECursorLocation(1), fbl::zsql::ELockType(2),
                            fbl::zsql::ECursorDirection(2), query.binds);
}

std::wstring zsChartData::MakeSeriesFile(uint64_t item, int32_t style, const std::wstring& query) {
  std::string name;
  const int fd = MakeDataFile(name);
  if (fd < 0) {
    LogError(L"Cannot create a data file for the chart");
    return {};
  }
  // Recorded before the query runs, so the file is listed even if no row reaches it. The path is
  // returned in that case too; an empty result means only that no file could be made.
  mTempFiles.push_back(LT::FromUtf8(name));
  WriteSeriesRows(fd, item, style, ExpandQuery(query));
  ::close(fd);
  return mTempFiles.back();
}

void zsChartData::WriteSeriesRows(int fd, uint64_t item, int32_t style, const ZChartQuery& query) {
  fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor;
  try {
    cursor = RunQuery(query);
  } catch (const fbl::xException&) {
    if (mOwner) fbl::zsql::LogQueryInfo(mOwner, LT::LString(query.text), query.binds);
    LogError(L"Cannot execute internal query to generate chart's data!");
  } catch (...) {
  }
  // An exception leaves the cursor null, so thrown and silent failures meet here. With a source
  // present the file stays empty.
  if (!cursor) {
    LogError(L"Cannot execute query to draw chart");
    LogError(QueryForLog(query.text));
    if (!mSource) {
      std::wstring samples;
      // Sample values shifted by the item number, so different items get different curves: item 2
      // writes 3, 4, 6, 7, 6, 8, 5.
      for (int v : {1, 2, 4, 5, 4, 6, 3}) {
        if (!samples.empty()) samples += L"\n";
        samples += std::to_wstring(v + static_cast<int64_t>(item));
      }
      WriteAll(fd, LT::ToUtf8String(samples));
    }
    return;
  }
  const uint32_t columns = cursor->get_ColumnCount();
  const bool bare = style == 8 || style == 9;
  std::wstring text;
  int written = 0;
  // Stops after kMaxChartRecords rows even if the cursor has more. The lines are gathered first
  // and written in one go below.
  for (bool more = cursor->FirstRecord(); more && written < kMaxChartRecords; more = cursor->NextRecord()) {
    text += SeriesLine(*cursor, columns, bare);
    ++written;
  }
  WriteAll(fd, LT::ToUtf8String(text));
}

zsChartData::PieData zsChartData::ReadPieData(const LT::LContainer& item) {
  PieData data;
  const ZChartQuery query = ExpandQuery(item.GetString(L"/Query"));
  fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor;
  // Caught like a series query's failure: a pie whose query fails draws nothing, the report goes on.
  try {
    cursor = RunQuery(query);
  } catch (const fbl::xException&) {
    LogError(L"Cannot execute internal query to generate chart's data!");
  } catch (...) {
  }
  if (!cursor) {
    if (mOwner) fbl::zsql::LogQueryInfo(mOwner, LT::LString(query.text), query.binds);
    LogError(L"Cannot execute query to draw chart");
    // Sample slices appear only when there is no source at all; a failed query on a real source
    // returns an empty map.
    if (!mSource) data = {{L"1", 30.0f}, {L"2", 50.0f}, {L"3", 40.0f}, {L"4", 4.0f}};
    return data;
  }
  int n = 0;
  for (bool more = cursor->FirstRecord(); more && n < kMaxChartRecords; more = cursor->NextRecord()) {
    ++n;
    std::wstring label = cursor->get_ColumnValueString(1);
    if (label.empty()) label = std::to_wstring(n);
    // Column 0 is the value and column 1 the label. A repeated label overwrites the earlier value:
    // rows (5, "A"), (7, ""), (3, "A") give "A" = 3 and "2" = 7.
    data[label] = static_cast<float>(cursor->get_ColumnValueDouble(0));
  }
  return data;
}
