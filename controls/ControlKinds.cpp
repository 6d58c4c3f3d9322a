/*
 * Translates between kind codes and their names in both directions from a single table. Each
 * lookup function builds its own map on first use, which the language makes safe across threads,
 * and only reads it afterwards. Unknown input is answered with a fallback value, not an error.
 */
#include "controls/ControlKinds.h"

#include <map>
#include <unordered_map>

#include "LT/text/LString.h"

namespace {

struct KindNames {
  int32_t code;
  const wchar_t* shortName;
  const wchar_t* displayName;
};

// 8016 and 8034 have no names.
constexpr KindNames kKindNames[] = {
    {kKindBarCode, L"barcode", L"barcode"},
    {kKindBreak, L"break", L"break"},
    {kKindButton, L"button", L"button"},
    {kKindChart, L"chart", L"chart"},
    {kKindCircle, L"circle", L"circle"},
    {kKindColumnFooter, L"columnfooter", L"column footer"},
    {kKindColumnHeader, L"columnheader", L"column header"},
    {kKindExpression, L"expression", L"expression"},
    {kKindField, L"field", L"field"},
    {kKindFieldBool, L"fieldbool", L"boolean field"},
    {kKindFieldPicture, L"fieldpict", L"picture field"},
    {kKindForm, L"form", L"form"},
    {kKindGroupFooter, L"groupfooter", L"group footer"},
    {kKindGroupHeader, L"groupheader", L"group header"},
    {kKindHtml, L"html", L"html"},
    {kKindLabel, L"label", L"label"},
    {kKindLine, L"line", L"line"},
    {kKindPageFooter, L"pagefooter", L"page footer"},
    {kKindPageHeader, L"pageheader", L"page header"},
    {kKindPanel, L"panel", L"panel"},
    {kKindPicture, L"picture", L"picture"},
    {kKindRect, L"rect", L"rect"},
    {kKindReport, L"report", L"report"},
    {kKindReportBody, L"reportbody", L"report body"},
    {kKindReportHeader, L"reportheader", L"report header"},
    {kKindReportLabel, L"reportlabel", L"report label"},
    {kKindReportFooter, L"reportfooter", L"report footer"},
    {kKindShape, L"shape", L"shape"},
    {kKindSubReport, L"subreport", L"subreport"},
    {kKindSummary, L"summary", L"summary"},
    {kKindTable, L"table", L"table"},
    {kKindLastPageFooter, L"lastpagefooter", L"last page footer"},
};

using CodeTable = std::map<int32_t, std::wstring>;

// The member pointer selects which name column is copied, so one builder serves both maps. Rows
// are keyed by code, not position; if a code appeared twice, emplace would keep the first row.
CodeTable MakeCodeTable(const wchar_t* KindNames::*name) {
  CodeTable table;
  for (const KindNames& k : kKindNames) table.emplace(k.code, k.*name);
  return table;
}

// Returns a reference into the map, so the table passed must outlive its use; both callers pass a
// function-local static.
const std::wstring& Lookup(const CodeTable& table, int32_t code) {
  const auto found = table.find(code);
  return found == table.end() ? LT::GetEmptyString() : found->second;
}

}  // namespace

// Only short names are keys: "columnfooter" gives 8006, while the display form "column footer"
// gives kKindNone.
int32_t GetControlTypeByName(const std::wstring& name) {
  static const std::unordered_map<std::wstring, int32_t> table = [] {
    std::unordered_map<std::wstring, int32_t> t;
    for (const KindNames& k : kKindNames) t.emplace(k.shortName, k.code);
    return t;
  }();
  const auto found = table.find(name);
  return found == table.end() ? kKindNone : found->second;
}

// A code without a row, such as kKindCrosstab, gives the empty text.
const std::wstring& GetControlTypeShortName(int32_t code) {
  static const CodeTable table = MakeCodeTable(&KindNames::shortName);
  return Lookup(table, code);
}

// Differs from the short name only for some kinds: 8010 is "boolean field" here and "fieldbool"
// there.
const std::wstring& GetControlTypeDisplayName(int32_t code) {
  static const CodeTable table = MakeCodeTable(&KindNames::displayName);
  return Lookup(table, code);
}
