/*
 * Turns a table control into the XML definition of a nested report and manages that child. Load,
 * BuildLinks and LoadChild all lead to BuildTableReport, so whichever comes first builds the child
 * and the others find it there. FillTableReportTemplate shares out height and width by weight,
 * writes the cells section by section and passes their text on as placeholder values. The columns
 * tree has a current path that the section helpers move, and they set it back to the root before
 * returning.
 */
#include "engine/TableControl.h"

#include <map>

#include "LT/props/PropertyKeys.h"
#include "LT/text/NumberText.h"
#include "LT/tree/LContainer.h"
#include "controls/ControlKinds.h"
#include "engine/Report.h"
#include "engine/ReportData.h"
#include "engine/TableTemplate.h"

namespace {

// Weights are shares, not lengths: three columns of 3333 each get about a third of the space
// between the grid lines.
constexpr int32_t kDefaultWeight = 3333;
constexpr int32_t kBandStrip = 16;  // a band's own strip above its cells in the definition

// The path is the section's node in the columns tree, the prefix starts the names of its cells,
// and the placeholder is the spot in the report template that takes the finished cells.
struct Section {
  const wchar_t* path;
  const wchar_t* prefix;
  const wchar_t* placeholder;
};

const Section kHeader{L"/header", L"header", L"EXPRESSIONS_HEADER"};
const Section kBody{L"/body", L"body", L"EXPRESSIONS_BODY"};
const Section kFooter{L"/footer", L"footer", L"EXPRESSIONS_FOOTER"};
const Section kTotal{L"/total", L"total", L"EXPRESSIONS_TOTAL"};

std::vector<int32_t> ColumnWeights(LT::LContainer& tree) {
  std::vector<int32_t> weights;
  tree.SetCurrentPath(L"/body");
  // The body alone decides how many columns there are and how wide; widths in other sections
  // aren't read. A key ends with its separator, so "width" can be appended directly.
  for (const std::wstring* key : tree.GetNodeKeys()) weights.push_back(tree.GetInt(*key + L"width", kDefaultWeight));
  tree.SetCurrentPath(L"/");
  return weights;
}

// The cells of one row, at most one per column.
std::wstring FillSection(LT::LContainer& tree, const Section& section, ZTableCellContext context, ZReport& owner,
                         const std::wstring& table) {
  context.prefix = section.prefix;
  context.tree = &tree;
  tree.SetCurrentPath(section.path);
  std::vector<std::wstring> cells;
  for (const std::wstring* key : tree.GetNodeKeys()) cells.push_back(key->substr(0, key->size() - 1));
  // Cells beyond the body's columns are dropped: four header cells over three body columns write
  // three. If the body's weights are all 0 there are no columns, and the section comes out empty.
  const size_t count = std::min(cells.size(), context.columns.size());
  // One padding width for the whole section, taken from its cell count, so that the cell names
  // sort by index.
  const auto digits = static_cast<uint8_t>(LT::CountDigits(count));
  std::wstring text;
  for (size_t i = 0; i < count; ++i) {
    tree.SetCurrentPath(cells[i]);
    std::wstring unknown;
    text += FillCellTemplate(context, static_cast<uint32_t>(i), digits, unknown);
    if (!unknown.empty()) {
      owner.LogError(L"Unknown summary function in table '" + table + L"': " + unknown + L"; the cell stays empty");
    }
  }
  tree.SetCurrentPath(L"/");
  return text;
}

}  // namespace

const std::wstring& GetDefaultTableColumns() {
  // Built on the first call and shared by later ones. Going through SaveXml gives the same form as
  // a "columns" property, so both are loaded by the same code.
  static const std::wstring text = [] {
    LT::LContainer tree;
    for (const wchar_t* column : {L"a", L"b", L"c"}) {
      const std::wstring upper(1, static_cast<wchar_t>(column[0] - L'a' + L'A'));
      tree.SetValue(std::wstring(L"/body/") + column + L"/expression", upper);
      tree.SetValue(std::wstring(L"/body/") + column + L"/width", L"3333");
      tree.SetValue(std::wstring(L"/footer/") + column + L"/expression", L"Footer " + upper);
      tree.SetValue(std::wstring(L"/header/") + column + L"/expression", L"Header " + upper);
      tree.SetValue(std::wstring(L"/header/") + column + L"/transparent", L"0");
      tree.SetValue(std::wstring(L"/header/") + column + L"/back_color", L"CCCCCC00");
      tree.SetValue(std::wstring(L"/total/") + column + L"/expression", L"Total " + upper);
    }
    for (const wchar_t* section : {L"/body", L"/footer", L"/header", L"/total"}) {
      tree.SetValue(std::wstring(section) + L"/height", L"3333");
    }
    std::wstring xml;
    static_cast<void>(tree.SaveXml(xml));
    return xml;
  }();
  return text;
}

ZControl_Table::ZControl_Table(I_ControlReport* owner, ZPropertyMap&& properties)
    : ZControl_Nested(owner, std::move(properties)) {}

int ZControl_Table::get_Type() const { return kKindTable; }

bool ZControl_Table::Flag(std::wstring_view name, bool absent) const {
  const LT::LSceneProperty* property = FindProperty(name);
  return property ? property->GetBool() : absent;
}

std::wstring ZControl_Table::Text(std::wstring_view name, const wchar_t* absent) const {
  const LT::LSceneProperty* property = FindProperty(name);
  return property ? property->GetString() : std::wstring(absent);
}

void ZControl_Table::SetProperty(const std::wstring& name, const LT::LSceneProperty& value) {
  ZControl::SetProperty(name, value);
  RetireChild();
}

void ZControl_Table::BuildTableReport() {
  if (get_Child()) return;
  MakeChild(FillTableReportTemplate());
  // The binding is read, not taken: a rebuild after a property change finds it again.
  mLinks.Build(Text(LT::key::caret_query_text), Text(LT::key::map_parameters), Text(LT::key::map_fields), false,
               Owner().get_DataSource());
  // A missing query is logged, but the child made above stays.
  if (!mLinks.QueryGiven()) Owner().LogError(L"None source query for table '" + GetName() + L"'");
  ApplyLimits();
}

std::wstring ZControl_Table::FillTableReportTemplate() {
  ZReport& owner = Owner();
  // Read afresh: a rebuild after a property change sees the new size (the base caches it).
  const int32_t border = std::max(0, GetIntProperty(LT::key::border_size, 0)) + 1;
  const bool grid = Flag(L"show_grid", true);
  const bool header = Flag(L"has_header", true);
  const bool footer = Flag(L"has_footer", false);
  const bool total = Flag(L"has_total", false);
  const int32_t g = grid ? border : 0;
  std::map<std::wstring, std::wstring> values;
  const ZControl* band = owner.data->reportBand.get();
  values[L"PAPER_HEIGHT"] = band ? band->GetProperty(L"^paper_height").GetString() : std::wstring();
  values[L"PAPER_WIDTH"] = band ? band->GetProperty(L"^paper_width").GetString() : std::wstring();
  // With a border of 3 the grid gives a start space of 0.750000 and a row space of 1.000000.
  values[L"START_SPACE"] = grid ? FixedSix(border * 0.25) : L"0";
  values[L"ROW_SPACE"] = grid ? FixedSix((border + 1) * 0.25) : L"0";
  values[L"TOTAL_ROW_SPACE"] = grid && footer ? FixedSix((border + 1) * 0.25) : L"0";
  // Escaping has to happen before the sections are filled: their values are finished XML, whose
  // tags would otherwise turn into text.
  for (auto& [name, value] : values) value = EscapeXmlText(value);

  LT::LContainer tree;
  const LT::LSceneProperty* columns = FindProperty(L"columns");
  if (!tree.LoadXml(columns ? columns->GetString() : GetDefaultTableColumns())) {
    owner.LogError(L"The columns of table '" + GetName() + L"' are malformed: the table has none");
    // Nothing half-read is used. With no body cells there are no columns, and the report is
    // written with empty sections.
    tree.Clear();
  }
  std::vector<int32_t> rowWeights;
  // Just the sections present get a weight, in this order, and the row numbers passed to fill
  // count the same way: with a header and no footer, the total is row 1 + 1 + 0 = 2.
  for (const auto& [present, section] : {std::pair{header, kHeader}, {true, kBody}, {footer, kFooter}, {total, kTotal}}) {
    if (present) rowWeights.push_back(tree.GetInt(std::wstring(section.path) + L"/height", kDefaultWeight));
  }
  const std::vector<ZTableSpan> rows = LayoutTableRows(rowWeights, get_Size().height, g);
  ZTableCellContext context;
  context.columns = LayoutTableColumns(ColumnWeights(tree), get_Size().width, g);
  context.borderColor = Text(LT::key::border_color);
  context.borderWidth = border;
  context.borderStyle = Text(LT::key::border_style, L"0");
  context.font = Text(LT::key::font);
  context.foreColor = Text(LT::key::fore_color, L"#00000000");
  context.grid = grid;
  // A span leaves its border lines out, so one above and one below are added back: size 40 with
  // border 3 gives 46. A row past the layout, as when all weights are 0, has no height.
  auto rowHeight = [&](size_t row) { return row < rows.size() ? rows[row].size + (grid ? 2 * border : 0) : 0; };

  int32_t y = kBandStrip;
  // Here y starts below the first strip, and each later section present steps over its own. With a
  // header 46 high, its cells are at 16, Y_BODY is 62 and the body's cells are at 78.
  auto fill = [&](const Section& section, bool present, size_t row) {
    // An absent section needs an empty value as well, because FillPlaceholders leaves names it
    // doesn't know standing in the text.
    values[section.placeholder].clear();
    if (!present) return;
    // Compared by address, so fill must be given the constant itself and not a copy.
    if (&section != &kHeader) y += kBandStrip;
    context.y = y;
    context.height = rowHeight(row);
    values[section.placeholder] = FillSection(tree, section, context, owner, GetName());
    y += context.height;
  };
  fill(kHeader, header, 0);
  values[L"Y_BODY"] = std::to_wstring(y);
  fill(kBody, true, header ? 1 : 0);
  values[L"Y_FOOTER"] = std::to_wstring(y);
  fill(kFooter, footer, header ? 2 : 1);
  values[L"Y_TOTAL"] = std::to_wstring(y);
  fill(kTotal, total, size_t{header} + 1 + size_t{footer});
  return FillReportTemplate(values);
}
