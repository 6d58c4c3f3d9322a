/*
 * Computes the spans of table rows and columns and writes the XML of the nested table report.
 * FillCellTemplate turns one node of the columns tree into a cell element; FillReportTemplate puts
 * the joined cells and the band positions into the report frame. Both rely on FillPlaceholders,
 * which inserts values exactly as given, so plain text has to pass through EscapeXmlText first.
 */
#include "engine/TableTemplate.h"

#include <charconv>
#include <cmath>
#include <cwctype>

#include "LT/text/TextUtils.h"
#include "LT/tree/LContainer.h"

namespace {

const std::wstring kMarker = L"$$$";

// The minus signs before ROW_SPACE and TOTAL_ROW_SPACE belong to the template, so those values are
// passed without a sign. The EXPRESSIONS_ placeholders stand between elements, not in attributes,
// and take whole cell elements.
const wchar_t kReportTemplate[] = LR"(<?xml version="1.0" encoding="utf-8"?>
<properties>
<Controls>
<table_sub_report><Properties>
<^paper_height value="$$$PAPER_HEIGHT$$$"/>
<^paper_width value="$$$PAPER_WIDTH$$$"/>
<back_color value="FFFFFF00"/>
<margin_bottom value="0"/>
<margin_left value="0"/>
<margin_right value="0"/>
<margin_top value="0"/>
<name value="table_sub_report"/>
<size value="4096;4096"/>
</Properties><Type value="report"/></table_sub_report>
<columnheader><Parent value="#TOP"/><Properties>
<^grow_all value="1"/>
<auto_size value="1"/>
<margin_top value="$$$START_SPACE$$$"/>
<name value="columnheader"/>
<position value="0;0"/>
<size value="4096;16"/>
</Properties><Type value="columnheader"/></columnheader>
$$$EXPRESSIONS_HEADER$$$
<reportbody><Parent value="#TOP"/><Properties>
<^grow_all value="1"/>
<auto_size value="1"/>
<back_color value="FFFFFF00"/>
<margin_bottom value="0"/>
<margin_top value="-$$$ROW_SPACE$$$"/>
<name value="reportbody"/>
<position value="0;$$$Y_BODY$$$"/>
<size value="4096;16"/>
</Properties><Type value="reportbody"/></reportbody>
$$$EXPRESSIONS_BODY$$$
<columnfooter><Parent value="#TOP"/><Properties>
<^grow_all value="1"/>
<auto_size value="1"/>
<back_color value="FFFFFF00"/>
<margin_bottom value="0"/>
<margin_top value="-$$$ROW_SPACE$$$"/>
<name value="columnfooter"/>
<position value="0;$$$Y_FOOTER$$$"/>
<size value="4096;16"/>
</Properties><Type value="columnfooter"/></columnfooter>
$$$EXPRESSIONS_FOOTER$$$
<reportfooter><Parent value="#TOP"/><Properties>
<^grow_all value="1"/>
<auto_size value="1"/>
<back_color value="FFFFFF00"/>
<margin_bottom value="0"/>
<margin_top value="-$$$TOTAL_ROW_SPACE$$$"/>
<name value="reportfooter"/>
<position value="0;$$$Y_TOTAL$$$"/>
<size value="4096;16"/>
</Properties><Type value="reportfooter"/></reportfooter>
$$$EXPRESSIONS_TOTAL$$$
</Controls>
<PMX value="4,000000"/>
<PMY value="4,000000"/>
</properties>
)";

// NAME is used as the element's tag as well as its name property, so it must be a valid XML name.
// EXPR goes into both label and value.
const wchar_t kCellTemplate[] = LR"(
<$$$NAME$$$><Parent value="#TOP"/><Properties>
<^cond value="$$$CONDITIONAL$$$"/>
<^level value="1"/>
<^border value="$$$BORDER$$$"/>
<align_horizontal value="$$$ALIGNH$$$"/>
<align_vertical value="$$$ALIGNV$$$"/>
<back_color value="$$$BACK_COLOR$$$"/>
<border_color value="$$$BORDER_COLOR$$$"/>
<border_style value="$$$BORDER_STYLE$$$"/>
<border_size value="$$$BORDER_SIZE$$$"/>
<can_grow value="$$$CAN_GROW$$$"/>
<font value="$$$FONT$$$"/>
<fore_color value="$$$FORE_COLOR$$$"/>
<label value="$$$EXPR$$$"/>
<kind value="$$$FORMAT$$$"/>
<pattern value="$$$PATTERN$$$"/>
<name value="$$$NAME$$$"/>
<position value="$$$X$$$;$$$Y$$$"/>
<print_if value="$$$PRINT_IF$$$"/>
<size value="$$$WIDTH$$$;$$$HEIGHT$$$"/>
<type value="$$$SUM_TYPE$$$"/>
<transparent value="$$$TRANSPARENT$$$"/>
<value value="$$$EXPR$$$"/>
<wrap_text value="$$$WRAP$$$"/>
</Properties><Type value="$$$TYPE$$$"/></$$$NAME$$$>)";

// Shares `total` less the grid lines; `round` rounds each share, else truncates it.
std::vector<ZTableSpan> LayoutSpans(const std::vector<int32_t>& weights, int32_t total, int32_t grid, bool round) {
  std::vector<ZTableSpan> spans;
  int64_t sum = 0;
  for (int32_t weight : weights) sum += std::max(0, weight);
  // An empty list, or weights that are all 0 or negative, gives no spans; this also keeps the
  // division below from dividing by 0.
  if (sum == 0) return spans;
  // Spans have a grid line on both sides, so n of them need n + 1 lines. Three equal weights in a
  // total of 100 with grid 3 leave 100 - 4 * 3 = 88.
  const int64_t space = std::max<int64_t>(0, int64_t{total} - (static_cast<int64_t>(weights.size()) + 1) * grid);
  int64_t left = space;
  int64_t offset = grid;
  for (size_t i = 0; i < weights.size(); ++i) {
    const int64_t weight = std::max(0, weights[i]);
    // The last span takes what is left, so the sizes add up to the space whatever the rounding
    // did. Truncated, 88 gives 29, 29 and 30 at offsets 3, 35 and 67, and the closing line ends at
    // 100. Rounding shows in a space of 89: 30, 30 and 29, against 29, 29 and 31 truncated.
    int64_t size = left;
    if (i + 1 < weights.size()) {
      size = round ? static_cast<int64_t>(std::trunc(static_cast<double>(weight) * static_cast<double>(space) /
                                                          static_cast<double>(sum) + 0.5))
                   : space * weight / sum;
    }
    spans.push_back({static_cast<int32_t>(offset), static_cast<int32_t>(size)});
    left -= size;
    offset += size + grid;
  }
  return spans;
}

// The alignment flags' (horizontal, vertical) codes; left and middle for any other value.
std::pair<int, int> AlignmentCodes(int32_t align) {
  // A value is the sum of one horizontal flag (1, 2, 4) and one vertical flag (8, 16, 32): 18 = 2
  // + 16 gives {1, 1}. Two flags of one direction, as in 19, fall to the default.
  switch (align) {
    case 9: return {0, 0};
    case 10: return {1, 0};
    case 12: return {2, 0};
    case 17: return {0, 1};
    case 18: return {1, 1};
    case 20: return {2, 1};
    case 33: return {0, 2};
    case 34: return {1, 2};
    case 36: return {2, 2};
    default: return {0, 1};
  }
}

std::wstring Flag(bool value) { return value ? L"1" : L"0"; }

std::wstring Padded(uint32_t index, uint8_t digits) {
  std::wstring text = std::to_wstring(index);
  // Index 3 with two digits gives "03"; a longer number is kept whole.
  if (text.size() < digits) text.insert(0, digits - text.size(), L'0');
  return text;
}

}  // namespace

std::vector<ZTableSpan> LayoutTableRows(const std::vector<int32_t>& weights, int32_t height, int32_t grid) {
  return LayoutSpans(weights, height, grid, true);
}

std::vector<ZTableSpan> LayoutTableColumns(const std::vector<int32_t>& weights, int32_t width, int32_t grid) {
  return LayoutSpans(weights, width, grid, false);
}

std::wstring EscapeXmlText(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'"': out += L"&quot;"; break;
      case L'&': out += L"&amp;"; break;
      case L'\'': out += L"&apos;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      default:
        // Control characters become numeric references, because an XML parser turns a raw tab or
        // line break in an attribute into a space. The cast keeps a negative wchar_t from counting
        // as less than 32.
        if (static_cast<uint32_t>(c) < 32) {
          out += L"&#" + std::to_wstring(static_cast<uint32_t>(c)) + L";";
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Works in one pass over the template: values go to the output and aren't searched again, so a
// marker inside a cell's own text is not expanded when that cell is put into the report.
std::wstring FillPlaceholders(const std::wstring& text, const std::map<std::wstring, std::wstring>& values) {
  std::wstring out;
  size_t from = 0;
  for (size_t open = text.find(kMarker); open != std::wstring::npos; open = text.find(kMarker, from)) {
    const size_t close = text.find(kMarker, open + kMarker.size());
    // An opening marker without a closing one ends the search, and the rest is copied unchanged
    // below.
    if (close == std::wstring::npos) break;
    const auto value = values.find(text.substr(open + kMarker.size(), close - open - kMarker.size()));
    out.append(text, from, open - from);
    if (value == values.end()) {
      out.append(text, open, close - open);  // not ours: the closing marker may open the next one
      // In "$$$b$$$NAME$$$" with b unknown, "$$$b" is copied and the search goes on at the second
      // marker, which then opens NAME.
      from = close;
      continue;
    }
    out += value->second;
    from = close + kMarker.size();
  }
  out.append(text, from, std::wstring::npos);
  return out;
}

std::wstring FixedSix(double value) {
  char buffer[64];
  // to_chars ignores the locale, so the decimal separator is a point everywhere: 0.75 gives
  // "0.750000".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::wstring(buffer, result.ptr);
}

// Case and outer blanks don't matter: " Sum " gives 4. An unknown or empty name gives -1, which
// the caller must check before writing it as a type.
int32_t SummaryTypeOfFunction(const std::wstring& name) {
  std::wstring lower = name;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  LT::Trim(lower);
  static const std::map<std::wstring, int32_t> kTypes = {
      {L"avg", 0}, {L"count", 1}, {L"max", 2}, {L"min", 3}, {L"sum", 4}};
  const auto found = kTypes.find(lower);
  return found == kTypes.end() ? -1 : found->second;
}

std::wstring FillCellTemplate(const ZTableCellContext& context, uint32_t index, uint8_t digits, std::wstring& unknown) {
  // The names read below are relative to the tree's current path, so the caller must have moved it
  // to the cell first.
  const LT::LContainer& cell = *context.tree;
  const ZTableSpan column = index < context.columns.size() ? context.columns[index] : ZTableSpan{};
  int32_t x = column.offset;
  int32_t width = column.size;
  const int32_t kind = cell.GetInt(L"kind", 0);
  std::wstring expression = cell.GetString(L"expression");
  std::wstring sumType;
  // A summary is written as a function call: "sum(price)" splits at the first bracket into type 4
  // and "price". Just one closing bracket is taken off, so "sum(f(x))" keeps "f(x)". Without a
  // bracket, "count" is type 1 with an empty argument.
  if (kind != 0) {
    const size_t open = expression.find(L'(');
    const int32_t type = SummaryTypeOfFunction(expression.substr(0, open));
    std::wstring argument = open == std::wstring::npos ? std::wstring() : expression.substr(open + 1);
    LT::Trim(argument);
    if (!argument.empty() && argument.back() == L')') argument.pop_back();
    if (type < 0 || kind != 1) {
      // The caller logs when this text is not empty, hence "(none)" for an empty expression. As
      // sumType stays empty, the cell is written as an expression cell without content.
      unknown = expression.empty() ? L"(none)" : expression;
      expression.clear();
    } else {
      sumType = std::to_wstring(type);
      expression = argument;
    }
  }
  const bool summary = !sumType.empty();
  const auto [horizontal, vertical] = AlignmentCodes(cell.GetInt(L"align", 17));
  // With a grid the cell takes in the border line on each side. Offset 3, size 29 and border 3
  // give x 0 and width 35; the next cell, at offset 35, starts at 32, so the two share the line
  // between them.
  if (context.grid) {
    x -= context.borderWidth;
    width += 2 * context.borderWidth;
  }
  std::map<std::wstring, std::wstring> values = {
      {L"ALIGNH", std::to_wstring(horizontal)},
      {L"ALIGNV", std::to_wstring(vertical)},
      {L"BACK_COLOR", cell.GetString(L"back_color", L"#FFFFFF00")},
      {L"BORDER_COLOR", context.borderColor},
      {L"BORDER_SIZE", std::to_wstring(context.borderWidth - 1)},
      {L"BORDER_STYLE", context.borderStyle},
      {L"CAN_GROW", Flag(cell.GetBool(L"can_grow", false))},
      {L"CONDITIONAL", cell.GetString(L"conditional")},
      {L"FONT", cell.GetString(L"font", context.font)},
      {L"FORMAT", cell.GetString(L"format")},
      {L"PATTERN", cell.GetString(L"pattern")},
      {L"FORE_COLOR", cell.GetString(L"fore_color", context.foreColor)},
      {L"NAME", context.prefix + Padded(index, digits)},
      {L"EXPR", expression},
      {L"PRINT_IF", cell.GetString(L"print_if")},
      {L"TRANSPARENT", Flag(cell.GetBool(L"transparent", true))},
      {L"TYPE", summary ? L"summary" : L"expression"},
      {L"SUM_TYPE", sumType},
      {L"WRAP", Flag(cell.GetBool(L"wrap", true))},
      {L"BORDER", context.grid ? L"15" : L"0"},
      {L"X", std::to_wstring(x)},
      {L"Y", std::to_wstring(context.y)},
      {L"HEIGHT", std::to_wstring(context.height)},
      {L"WIDTH", std::to_wstring(width)},
  };
  // Up to here the values are plain text, and this is their one escaping before they go into
  // attributes.
  for (auto& [name, value] : values) value = EscapeXmlText(value);
  return FillPlaceholders(kCellTemplate, values);
}

// Unlike FillCellTemplate it escapes nothing: the cell texts among the values are XML already, so
// the caller escapes the others beforehand.
std::wstring FillReportTemplate(const std::map<std::wstring, std::wstring>& values) {
  return FillPlaceholders(kReportTemplate, values);
}
