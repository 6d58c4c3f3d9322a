#include "engine/MainQuery.h"

#include <memory>
#include <set>

#include "LT/text/Utf8.h"
#include "data/ClientFailure.h"
#include "data/ExpressionEngineCursor.h"
#include "data/OdbcConnector.h"
#include "data/SqlDialect.h"
#include "engine/GroupFields.h"
#include "engine/ParameterBinds.h"
#include "engine/QueryOrder.h"
#include "engine/QueryStatements.h"
#include "engine/QueryText.h"
#include "engine/Report.h"
#include "include/zreport/QueryLog.h"
#include "platform/shared/Exceptions.h"

namespace {

using fbl::smart_ptr;
using fbl::zsql::I_DataSource;
using fbl::zsql::I_DataSourceCursor;

bool HasComputedColumns(const ZReport& report) { return !report.query.computedColumns.empty(); }

bool BandFlag(const ZReport& report, std::wstring_view name) {
  const LT::LSceneProperty* property = report.BandProperty(name);
  return property && property->GetBool();
}

void SubstituteParameters(std::wstring& text, const ZParameterMap& parameters, I_ValueWriter& writer) {
  for (const auto& [name, parameter] : parameters) {
    ReplaceParameter(text, name, parameter.value, parameter.kind, false, writer);
  }
}

bool HasNamedComputedColumn(const ZReport& report) {
  for (const auto& [name, expression] : report.query.computedColumns) {
    if (!name.empty() && !expression.empty()) return true;
  }
  return false;
}

// "SELECT * ,e AS InternalReportField0 ... FROM ( q) as foo ORDER BY ...", without the items
// "SELECT * FROM ( q) as foo ...", or the query itself when the report computes and sorts
// nothing. `columns`, when not empty, stands in for the '*' before the items. The ORDER BY
// holds the groups and sorts, then the query's own order as far as `ownOrder` repeats it.
std::wstring WrapQuery(const ZReport& report, const std::wstring& substituted, bool withComputedColumns,
                       const std::wstring& ownOrder, const std::wstring& columns = std::wstring()) {
  const ZQueryState& query = report.query;
  if (!HasComputedColumns(report) && query.orderBy.empty()) return substituted;
  std::wstring text = L"SELECT * FROM ( ";
  if (withComputedColumns) {
    text = columns.empty() ? L"SELECT * " : L"SELECT " + columns;
    for (const auto& [name, expression] : query.computedColumns) {
      if (!name.empty() && !expression.empty()) text += L"," + expression + L" AS " + name;
    }
    text += L" FROM ( ";
  }
  text += substituted + L") as foo";
  std::wstring order = query.orderBy;
  if (!ownOrder.empty()) order += (order.empty() ? L"" : L",") + ownOrder;
  if (!order.empty()) text += L" ORDER BY " + order;
  return text;
}

// The names of the query's columns: from the report's cursor, else the given one, else a run
// of the query that gives no rows (`with` before it: SQL Server's WITH list).
std::vector<std::wstring> QueryColumnNames(ZReport& report, I_DataSource& source, const smart_ptr<I_DataSourceCursor>& given,
                                           const std::wstring& with, const std::wstring& substituted,
                                           const ZBindWriter* writer, const smart_ptr<fbl::zsql::BindValues>& binds) {
  smart_ptr<I_DataSourceCursor> names = report.query.cursor ? report.query.cursor : given;
  if (!names) {
    std::wstring text = with + L"SELECT * FROM ( " + substituted + L") as foo WHERE 1=0";
    const ZQueryState& query = report.query;
    names = source.SqlSelect(text, query.location, query.lockType, query.direction,
                             writer ? writer->Finish(text) : binds);
  }
  std::vector<std::wstring> out;
  for (uint32_t c = 0; names && c < names->get_ColumnCount(); ++c) out.push_back(names->get_ColumnName(c));
  return out;
}

// ODBC drivers get the query's own columns by name ahead of the computed ones, quoted with
// the driver's quote: "a","b" in name order, without repeats, empty names and computed
// columns; empty when there are none (the list is then '*').
bool NeedsExplicitColumns(const ZReport& report, I_DataSource& source) {
  return dynamic_cast<fbl::zsql::ZCON_DataSource_ODBC*>(&source) && HasNamedComputedColumn(report);
}

std::wstring ExplicitColumns(const ZReport& report, const std::vector<std::wstring>& names, wchar_t quote) {
  std::set<std::wstring> ordered;
  for (const std::wstring& name : names) {
    const bool computed = name.rfind(L"InternalReportField", 0) == 0 || report.query.computedColumns.count(name);
    if (!name.empty() && !computed) ordered.insert(name);
  }
  std::wstring list;
  for (const std::wstring& name : ordered) {
    list += std::wstring(list.empty() ? L"" : L",") + quote;
    for (wchar_t c : name) list += c == quote ? std::wstring(2, c) : std::wstring(1, c);
    list += quote;
  }
  return list;
}

// The computed columns are left to the local engine: the source cannot evaluate them, and the
// report asks for local evaluation.
bool EvaluatesLocally(const ZReport& report, const I_DataSource& source) {
  if (!HasComputedColumns(report) || source.get_ExpressionEngineZorvane()) return false;
  const LT::LSceneProperty* engine = report.BandProperty(L"expression_engine");
  return engine && engine->GetInt() == 1;
}

void WarnUnsetParameter(ZReport& report, const std::wstring& name) {
  report.AddLogMessage(ZReport::kLogWarning, L"Parameter '" + name + L"' is not set!");
}

void WarnUnsetParameters(ZReport& report, const std::wstring& text) {
  for (const std::wstring& name : CollectParameterReferences(text)) WarnUnsetParameter(report, name);
}

// A report's rows come from one statement that reads. SQLite would run the first of several
// and drop the rest without a word, and a writing statement wrapped for sorting or computed
// columns would fail as a syntax error near its first word: both are said as they are. Only
// MySQL's own connector runs a batch whole and reads its first result, which a batch keeps
// while it is not wrapped.
void RefuseUnfitQuery(ZReport& report, const std::wstring& query, bool wraps, const I_DataSource& source,
                      const smart_ptr<fbl::zsql::BindValues>& binds) {
  constexpr size_t kShown = 60;
  const fbl::zsql::SqlDialect dialect = fbl::zsql::DialectOf(source);
  const bool batchRuns = !wraps && fbl::zsql::RunsStatementBatches(source);
  std::wstring message;
  if (std::wstring rest = FollowingStatements(query, dialect); !rest.empty() && !batchRuns) {
    if (rest.size() > kShown) rest = rest.substr(0, kShown) + L"...";
    message = L"The query holds more than one statement, and a report reads the rows of one: remove what follows "
              L"the first (" + rest + L")";
  } else if (wraps && OpensWithWritingStatement(query, dialect)) {
    message = L"The query would change the database (" + LeadingKeyword(query, dialect) +
              L"): a report's query may only read (SELECT)";
  }
  if (!message.empty()) fbl::zsql::RaiseQueryFailure(&report, query, binds, message);
}

}  // namespace

void BuildMainQuery(ZReport& report, smart_ptr<fbl::zsql::BindValues> binds, smart_ptr<I_DataSourceCursor> cursor) {
  const smart_ptr<I_DataSource> source = report.get_DataSource();
  // Without a data source nothing runs; the text is still built for the warnings.
  ZLiteralWriter literals(fbl::zsql::StandardLiteralStyle());
  std::unique_ptr<ZBindWriter> bindWriter = source ? std::make_unique<ZBindWriter>(*source, binds) : nullptr;
  I_ValueWriter& writer = bindWriter ? static_cast<I_ValueWriter&>(*bindWriter) : literals;

  ZQueryState& query = report.query;
  const fbl::zsql::SqlDialect dialect = fbl::zsql::DialectOf(source.get());
  std::wstring substituted = StripTrailingSqlNoise(query.mainQuery, dialect);
  for (const ZReport* r = &report; r; r = r->get_Parent()) SubstituteParameters(substituted, r->query.parameters, writer);
  // What is left without a value runs as empty: said in the log, or a forgotten parameter
  // would give an empty report without a word.
  const std::vector<std::wstring> unset = ParametersWithoutValue(substituted, query.parameterText);
  substituted = ApplyBindingParameters(substituted, query.parameterText, writer);

  const bool wraps = HasComputedColumns(report) || !query.orderBy.empty();
  if (source) RefuseUnfitQuery(report, substituted, wraps, *source, binds);
  const bool explicitColumns = source && NeedsExplicitColumns(report, *source);
  const bool ownOrder = source && wraps && HasOwnOrderBy(substituted, dialect);
  // SQL Server takes neither a WITH list nor an ORDER BY without a row limit inside the
  // derived table: the query is made fit there.
  const fbl::zsql::SqlDialect wrapDialect = wraps ? dialect : fbl::zsql::SqlDialect::kStandard;
  std::vector<std::wstring> names;
  if (explicitColumns || ownOrder) {
    const DerivedTableParts probed = DerivedTableQuery(substituted, wrapDialect, true);  // no rows: no order
    names = QueryColumnNames(report, *source, cursor, probed.with, probed.body, bindWriter.get(), binds);
  }
  const std::wstring columns = explicitColumns ? ExplicitColumns(report, names, source->get_QuoteChar()) : std::wstring();
  bool wholeOrder = false;
  const std::wstring order =
      ownOrder ? RepeatableOrderTerms(substituted, names, columns.empty(), &wholeOrder, dialect) : std::wstring();
  const DerivedTableParts inner = DerivedTableQuery(substituted, wrapDialect, wholeOrder);
  cursor.reset();
  std::wstring full = inner.with + WrapQuery(report, inner.body, true, order, columns);
  // The computed columns' own references get the report's own parameters.
  if (wraps) SubstituteParameters(full, query.parameters, writer);
  const bool local = source && EvaluatesLocally(report, *source);
  std::wstring text = local ? inner.with + WrapQuery(report, inner.body, false, order) : full;
  const smart_ptr<fbl::zsql::BindValues> runBinds = bindWriter ? bindWriter->Finish(text) : binds;

  if (query.cursor && query.cursor->get_Query() == text && query.cursorBinds == DescribeBinds(runBinds)) return;
  WarnUnsetParameters(report, full);
  for (const std::wstring& name : unset) WarnUnsetParameter(report, name);

  const bool hadCursor = static_cast<bool>(query.cursor);
  if (source) {
    fbl::zsql::ECursorLocation location = query.location;
    fbl::zsql::ELockType lockType = query.lockType;
    fbl::zsql::ECursorDirection direction = query.direction;
    if (const smart_ptr<I_DataSourceCursor>& rootCursor = report.get_Root()->query.cursor) {
      location = rootCursor->get_CursorLocation();
      lockType = rootCursor->get_CursorLockType();
      direction = rootCursor->get_CursorDirection();
    }
    query.cursor = source->SqlSelect(text, location, lockType, direction, runBinds);
    query.cursorBinds = DescribeBinds(runBinds);
    if (local) {
      if (smart_ptr<I_DataSourceCursor> wrapped = CreateReportExpressionCursor(report)) {
        query.cursor = std::move(wrapped);
      } else {
        report.LogError(L"Cannot prepare Zorvane Reports engine to evaluate expressions");
      }
    }
  }
  if (hadCursor) {
    RebindGroupColumns(report);
  } else {
    BindGroupFields(report);
  }
}

// The cursor stays until the new one is there: the same text with the same values keeps it,
// and the group columns are only looked up again in a new one.
void ZReport::SetMainQuery(const std::wstring& text, const std::wstring& parameterText, Binds binds) {
  query.mainQuery = StripTrailingSqlNoise(text, fbl::zsql::DialectOf(get_DataSource().get()));
  query.parameterText = parameterText;
  query.dirty = false;
  BuildMainQuery(*this, std::move(binds), nullptr);
}

smart_ptr<I_DataSourceCursor> CreateReportExpressionCursor(ZReport& report) {
  return fbl::zsql::CreateExpressionEngineCursor(smart_ptr<fbl::I_Unknown>(report.get_Project()),
                                                 report.query.cursor, report.query.computedColumns);
}

void RebindGroupColumns(ZReport& report) {
  const smart_ptr<I_DataSourceCursor>& cursor = report.query.cursor;
  if (!cursor) return;
  for (ZGroupRecord& group : report.query.groups) group.column = cursor->get_ColumnIndex(group.field);
}

void GenerateXmpMetadata(ZReport& report) {
  const smart_ptr<I_DataSourceCursor>& cursor = report.query.cursor;
  if (!cursor || !BandFlag(report, L"xmp_data")) return;
  std::map<std::string, std::string>& metadata = report.query.xmpMetadata;
  metadata["query"] = LT::ToUtf8String(report.query.mainQuery);
  std::wstring text = report.query.mainQuery + L" FOR XML AUTO";
  if (BandFlag(report, L"xmp_cdata")) text += L" USE CDATA";
  const smart_ptr<I_DataSource> source = cursor->get_DataSource();
  if (!source) return;
  smart_ptr<I_DataSourceCursor> result;
  try {
    result = source->SqlSelect(text, fbl::zsql::kLocationClient, fbl::zsql::kLockReadOnly, fbl::zsql::kRandomAccess,
                               nullptr);
  } catch (const fbl::xException&) {
    fbl::zsql::LogQueryInfo(&report, text, nullptr);
    report.LogError(L"Cannot execute internal query to generate metadata!");
    return;
  } catch (...) {
    return;  // anything else only means there is no metadata
  }
  if (!result || result->get_ColumnCount() == 0) return;
  result->FirstRecord();
  if (const std::wstring data = result->get_ColumnValueString(0); !data.empty()) {
    metadata["data"] = LT::ToUtf8String(data);
  }
}
