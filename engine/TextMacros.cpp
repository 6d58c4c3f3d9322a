// Text macros of labels, expressions and links, expanded for the current record and page.
#include "LT/io/LocalTime.h"
#include "LT/props/PropertyKeys.h"
#include "LT/text/NumberText.h"
#include "engine/ComputedColumns.h"
#include "engine/MacroParser.h"
#include "engine/Report.h"
#include "engine/ReportCall.h"
#include "engine/ReportData.h"
#include "engine/ReportPage.h"

namespace {

using Kind = ZPropertyField::Kind;

std::wstring Number(int64_t value) {
  std::wstring text;
  LT::AppendInt(text, value);
  return text;
}

// strftime forms of the local time now.
const char* TimeFormat(int32_t kind) {
  switch (kind) {
    case ZPropertyField::kDate: return "%x";
    case ZPropertyField::kDay: return "%d";
    case ZPropertyField::kHour: return "%H";
    case ZPropertyField::kMinute: return "%M";
    case ZPropertyField::kMonth: return "%m";
    case ZPropertyField::kMonthName: return "%B";
    case ZPropertyField::kTime: return "%X";
    case ZPropertyField::kWeekday: return "%A";
    case ZPropertyField::kYear: return "%y";
    default: return nullptr;
  }
}


// The named column's value in the cursor's current record, as text. With no cursor, a name that
// gets a negative index, or a lookup that throws, the error is logged and the field becomes empty
// text, so one bad field does not stop the rest of the text from expanding.
std::wstring ExpandField(ZReport& report, const std::wstring& name) {
  try {
    if (const ZReport::Cursor& cursor = report.query.cursor) {
      const int32_t column = cursor->get_ColumnIndex(name);
      if (column >= 0) return cursor->get_ColumnValueString(static_cast<uint32_t>(column));
    }
  } catch (const std::exception&) {
    // Logged below, as for a missing column.
  }
  report.LogError(L"Cannot find field \"" + name + L"\"");
  return std::wstring();
}

std::wstring ExpandMacro(ZReport& report, const ZPropertyField& item) {
  const ZReport::Cursor& cursor = report.query.cursor;
  switch (item.kind) {
    case ZPropertyField::kLiteral: return item.name;
    case ZPropertyField::kField: return ExpandField(report, item.name);
    case ZPropertyField::kParameter: {
      const ZParameterMap& parameters = report.get_Root()->query.parameters;
      // Parameters are looked up in the root report, so a nested report sees the root's values. A
      // name missing there gives the value the item itself carries.
      const auto found = parameters.find(item.name);
      return found == parameters.end() ? item.value : found->second.value;
    }
    case ZPropertyField::kColumnNumber: {
      // The page belongs to the root's generator, and before there is one the number is empty
      // text. The nesting level is raised to 0 before the cast, since -1 would turn into a huge
      // index. Columns count from 0, so index 0 shows as 1.
      const ZReportPage* page = report.get_Root()->RootGen().currentPage.get();
      if (!page) return std::wstring();
      return Number(int64_t{page->ColumnIndex(static_cast<size_t>(std::max(0, report.gen.nestingLevel)))} + 1);
    }
    case ZPropertyField::kColumnCount: return Number(report.gen.columnCount);
    case ZPropertyField::kDatabaseName: {
      const ZReport::DataSource source = report.get_DataSource();
      return source ? source->get_DatabaseName() : std::wstring();
    }
    case ZPropertyField::kDateTime: {
      // One clock reading serves both halves, so date and time cannot come from either side of
      // midnight.
      const struct tm now = LT::GetLocalTime();
      return LT::FormatTime(now, "%x") + L' ' + LT::FormatTime(now, "%X");
    }
    case ZPropertyField::kPageNumber: return Number(report.get_PageNumber());
    case ZPropertyField::kPageTotal: {
      // Counts the pages that exist at the moment of expansion, in the multi-page owner if there
      // is one, otherwise in the root.
      const ZReport& counted = report.get_MultiPageOwner() ? *report.get_MultiPageOwner() : *report.get_Root();
      return Number(static_cast<int64_t>(counted.RootGen().pages.size()));
    }
    case ZPropertyField::kPaper: {
      const LT::LSceneProperty* paper = report.BandProperty(LT::key::paper);
      return paper ? paper->GetString() : std::wstring(L"A4");
    }
    // Without a cursor the record number is 1 but the count below is 0.
    case ZPropertyField::kRecordNumber: return Number(cursor ? cursor->get_Position() : 1);
    case ZPropertyField::kRecordCount: return Number(cursor ? cursor->get_RecordCount() : 0);
    case ZPropertyField::kReportName: return report.HasReportBand() ? report.get_Name() : std::wstring();
    // The date and time kinds end here; a kind TimeFormat has no form for gives empty text.
    default: {
      const char* format = TimeFormat(item.kind);
      return format ? LT::FormatTime(LT::GetLocalTime(), format) : std::wstring();
    }
  }
}

}  // namespace

std::vector<ZPropertyField> ZReport::ParseMacros(const std::wstring& text) {
  return ParseMacroText(text, [this](const std::wstring& expression) {
    ZColumnNames columns;
    // The column names are gathered when the parser meets an expression, so they are those of the
    // cursor at that time; without a cursor the list is empty.
    if (const Cursor& cursor = query.cursor) {
      for (uint32_t i = 0; i < cursor->get_ColumnCount(); ++i) columns.push_back(cursor->get_ColumnName(i));
    }
    return AddComputedColumn(*this, expression, columns);
  });
}

std::wstring ZReport::ExpandText(const std::wstring& text) {
  // Lives until the return and so spans both parsing and expansion. ParseMacros and ExpandMacros
  // take no such call themselves.
  const StReportCall call(CallLock());
  return ExpandMacros(ParseMacros(text));
}

// Joins the items' texts in order. The list is left unchanged, so a parsed text can be expanded
// again for another record.
std::wstring ZReport::ExpandMacros(const std::vector<ZPropertyField>& macros) {
  std::wstring text;
  for (const ZPropertyField& item : macros) text += ExpandMacro(*this, item);
  return text;
}

