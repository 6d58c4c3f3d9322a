/*
 * Turns the group and sort settings stored on the report band into sort fields, ORDER BY text and
 * group records. Reading comes first: a field is added to its list and, quoted, to the query's
 * ORDER BY. Once the main cursor exists, BindGroupFields reads the group settings a second time
 * and ties the fields it finds to a cursor column and to the bands of their level. RebuildOrderBy
 * makes the text again from the two lists.
 */
#include "engine/GroupFields.h"

#include "LT/props/PropertyKeys.h"
#include "LT/text/NumberText.h"
#include "engine/PropertyTree.h"
#include "engine/Report.h"
#include "engine/ReportData.h"

namespace {

constexpr int kMaxFields = 9;  // "/field0" to "/field8"

// The fields of a band property's tree, up to the first one without a name. Reading the
// sorting reports a malformed tree; binding the groups later reads it again in silence.
template <typename Visit>
void ForEachField(ZReport& report, std::wstring_view property, bool reportFault, Visit&& visit) {
  const LT::LSceneProperty* text = report.BandProperty(property);
  if (!text) return;
  LT::LContainer tree;
  if (reportFault) {
    LoadPropertyTree(report, property, text->GetString(), tree);
  } else {
    static_cast<void>(tree.LoadXml(text->GetString()));
  }
  for (int i = 0; i < kMaxFields; ++i) {
    std::wstring field = L"/field";
    std::wstring desc = L"/desc";
    LT::AppendInt(field, i);
    LT::AppendInt(desc, i);
    const std::wstring& name = tree.GetString(field);
    // The first gap ends the list: with field0 and field2 but no field1, field2 is not visited.
    if (name.empty()) return;
    visit(i, name, tree.GetBool(desc, false));
  }
}

// An identifier in the data source's quotes; a quote inside it is doubled, as SQL wants.
std::wstring Quoted(const std::wstring& name, wchar_t quote) {
  std::wstring text(1, quote);
  for (wchar_t c : name) {
    if (c == quote) text += quote;
    text += c;
  }
  return text + quote;
}

// With a double quote as the quote character, a descending field named a"b is added as "a""b"
// DESC, after a comma if the text already holds a field.
void AppendOrderField(std::wstring& orderBy, const ZSortField& field, wchar_t quote) {
  if (!orderBy.empty()) orderBy += L',';
  orderBy += Quoted(field.name, quote);
  if (!field.ascending) orderBy += L" DESC";
}

// Adds to the list and to the ORDER BY text without clearing either, so the groups have to be read
// before the sort fields for the text to sort by group first.
void ReadSortingOf(ZReport& report, std::wstring_view property, std::vector<ZSortField>& fields) {
  const fbl::smart_ptr<fbl::zsql::I_DataSource> source = report.get_DataSource();
  if (!source || !report.HasReportBand()) return;
  const wchar_t quote = source->get_QuoteChar();
  std::wstring& orderBy = report.query.orderBy;
  ForEachField(report, property, true, [&](int, const std::wstring& name, bool descending) {
    fields.push_back({name, !descending});
    AppendOrderField(orderBy, fields.back(), quote);
  });
}

// The first band of the list whose "^index" (1 when missing) is the level.
ZAreaRecord* BandOfLevel(const std::vector<ZAreaRecord*>& bands, int level) {
  for (ZAreaRecord* band : bands) {
    if (band->strip->GetIntProperty(LT::key::caret_index, 1) == level) return band;
  }
  return nullptr;
}

void SetGroupIndex(ZAreaRecord* area, int32_t index) {
  if (area) area->groupIndex = index;
}

}  // namespace

void ReadGroupFields(ZReport& report) { ReadSortingOf(report, LT::key::caret_groups, report.query.groupFields); }

void ReadSortFields(ZReport& report) { ReadSortingOf(report, LT::key::caret_sort, report.query.sortFields); }

void BindGroupFields(ZReport& report) {
  std::vector<ZGroupRecord>& groups = report.query.groups;
  // Cleared before the cursor is checked, so records of an earlier cursor do not outlive it.
  groups.clear();
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>& cursor = report.query.cursor;
  if (!cursor) return;
  const ZReportData& data = *report.data;
  ForEachField(report, LT::key::caret_groups, false, [&](int level, const std::wstring& name, bool) {
    const int32_t column = cursor->get_ColumnIndex(name);
    if (column < 0) {
      report.LogError(L"Field \"" + name + L" not found");
      return;
    }
    groups.push_back({name, column, BandOfLevel(data.groupHeaders, level), BandOfLevel(data.groupFooters, level)});
  });
  if (groups.empty()) return;
  SetGroupIndex(data.columnFooter, 0);
  SetGroupIndex(data.columnHeader, 0);
  SetGroupIndex(data.reportBody, 0);
  // The index is the position among the records made, not the level: if the cursor lacks field0,
  // field1 still takes the bands of level 1, but they get index 0.
  for (size_t k = 0; k < groups.size(); ++k) {
    SetGroupIndex(groups[k].header, static_cast<int32_t>(k));
    SetGroupIndex(groups[k].footer, static_cast<int32_t>(k));
  }
}

void RebuildOrderBy(ZReport& report) {
  const fbl::smart_ptr<fbl::zsql::I_DataSource> source = report.get_DataSource();
  const wchar_t quote = source ? source->get_QuoteChar() : L'"';
  std::wstring orderBy;
  for (const ZSortField& field : report.query.groupFields) AppendOrderField(orderBy, field, quote);
  for (const ZSortField& field : report.query.sortFields) AppendOrderField(orderBy, field, quote);
  report.query.orderBy = std::move(orderBy);
}
