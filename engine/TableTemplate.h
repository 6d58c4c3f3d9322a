#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace LT {
class LContainer;
}

// A table is generated as a nested report whose definition is written from two text
// templates: the report with its four row bands, and one cell control per column and row.
// Every value goes into the definition XML-escaped, and placeholders are filled in one pass,
// so no value can break the definition, add controls or fill a later placeholder.

// One row's or column's place: offset and size in table units.
struct ZTableSpan {
  int32_t offset = 0;
  int32_t size = 0;
};

// Shares the table's height among the rows by their weights: each but the last rounded to
// the nearest unit, the last taking the rest; grid lines of width g before, between and after.
std::vector<ZTableSpan> LayoutTableRows(const std::vector<int32_t>& weights, int32_t height, int32_t grid);
// The same across for the columns, each but the last truncated.
std::vector<ZTableSpan> LayoutTableColumns(const std::vector<int32_t>& weights, int32_t width, int32_t grid);

// The text for an XML attribute value: quotes, '&', '<', '>' and every character below 32
// as references.
std::wstring EscapeXmlText(const std::wstring& text);
// The text with each "$$$NAME$$$" of the map replaced by its value, in one pass: values are
// never searched for placeholders. Placeholders the map lacks stay.
std::wstring FillPlaceholders(const std::wstring& text, const std::map<std::wstring, std::wstring>& values);
// Six decimals with a '.', whatever the locale.
std::wstring FixedSix(double value);

// What every cell of one row shares.
struct ZTableCellContext {
  std::vector<ZTableSpan> columns;
  const LT::LContainer* tree = nullptr;  // its current path is the cell's node
  std::wstring borderColor;
  int32_t borderWidth = 1;  // the border size + 1
  std::wstring borderStyle;
  std::wstring font;
  std::wstring foreColor;
  std::wstring prefix;  // "header", "body", "footer" or "total"
  bool grid = true;
  int32_t y = 0;
  int32_t height = 0;
};

// The summary type code of a function name ("sum", "count", "avg", "min", "max", any letter
// case); -1 for any other name.
int32_t SummaryTypeOfFunction(const std::wstring& name);
// The control of cell i of a row, named with i padded to `digits` digits. A summary cell
// whose function is unknown gives an empty text cell and the function's name in `unknown`.
std::wstring FillCellTemplate(const ZTableCellContext& context, uint32_t index, uint8_t digits, std::wstring& unknown);
// The report around the rows: the placeholders of the report template filled from the map.
std::wstring FillReportTemplate(const std::map<std::wstring, std::wstring>& values);
