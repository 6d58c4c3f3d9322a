/*
 * Builds the controls of a report from its definition tree. A type name becomes a kind number, the
 * kind picks a maker function, and the new control is stored in the report's data, which owns it.
 * LoadControls works in passes: it creates the controls, then reads their property blocks, then
 * sorts them by position. The last pass matters to the band tree, which assigns controls to bands
 * by walking them in that order.
 */
#include "engine/ControlFactory.h"

#include <algorithm>
#include <cwctype>
#include <map>

#include "controls/BarCode.h"
#include "controls/Chart.h"
#include "controls/CheckBox.h"
#include "controls/Circle.h"
#include "controls/ControlBase.h"
#include "controls/ControlKinds.h"
#include "controls/ExpressionControl.h"
#include "controls/FieldLabel.h"
#include "controls/FieldPicture.h"
#include "controls/HtmlControl.h"
#include "controls/Label.h"
#include "controls/Line.h"
#include "controls/Picture.h"
#include "controls/Rect.h"
#include "controls/Shape.h"
#include "controls/SummaryControl.h"
#include "engine/ControlBlocks.h"
#include "engine/Report.h"
#include "engine/ReportData.h"
#include "engine/SubReportControl.h"
#include "engine/TableControl.h"

namespace {

using Maker = std::unique_ptr<ZControl> (*)(ZReport&, ZPropertyMap&&);

// One instance per control class, so that differing constructors fit the single Maker signature.
// The property map is moved into the control.
template <class Control>
std::unique_ptr<ZControl> Make(ZReport& report, ZPropertyMap&& properties) {
  return std::make_unique<Control>(&report, std::move(properties));
}

// The class of each kind that a definition can hold. Kinds whose own class is still to come
// are made as plain controls of their kind: they take part in the layout and draw nothing
// but the base's "not implemented" note.
const std::map<int32_t, Maker>& Makers() {
  // Built on the first call and shared from then on. Both report kinds are made as the same class;
  // what tells them apart later is settings.labelReport, which CreateControl sets.
  static const std::map<int32_t, Maker> makers = {
      {kKindBarCode, &Make<ZControl_BarCode>},
      {kKindBreak, &Make<ZControl_Base<kKindBreak>>},
      {kKindChart, &Make<ZControl_Chart>},
      {kKindCircle, &Make<ZControl_Circle>},
      {kKindColumnFooter, &Make<ZControl_Base<kKindColumnFooter>>},
      {kKindColumnHeader, &Make<ZControl_Base<kKindColumnHeader>>},
      {kKindExpression, &Make<ZControl_Expression>},
      {kKindField, &Make<ZRP_Control_FieldLabel>},
      {kKindFieldBool, &Make<ZRP_Control_FieldBool>},
      {kKindFieldPicture, &Make<ZRP_Control_FieldPicture>},
      {kKindGroupFooter, &Make<ZControl_Base<kKindGroupFooter>>},
      {kKindGroupHeader, &Make<ZControl_Base<kKindGroupHeader>>},
      {kKindHtml, &Make<ZRP_Control_HTML>},
      {kKindLabel, &Make<ZControl_Label>},
      {kKindLine, &Make<ZControl_Line>},
      {kKindPageFooter, &Make<ZControl_Base<kKindPageFooter>>},
      {kKindPageHeader, &Make<ZControl_Base<kKindPageHeader>>},
      {kKindPicture, &Make<ZControl_Picture>},
      {kKindRect, &Make<ZControl_Rect>},
      {kKindReport, &Make<ZControl_Base<kKindReport>>},
      {kKindReportLabel, &Make<ZControl_Base<kKindReport>>},
      {kKindReportBody, &Make<ZControl_Base<kKindReportBody>>},
      {kKindReportHeader, &Make<ZControl_Base<kKindReportHeader>>},
      {kKindReportFooter, &Make<ZControl_Base<kKindReportFooter>>},
      {kKindShape, &Make<ZControl_Shape>},
      {kKindSubReport, &Make<ZControl_SubReport>},
      {kKindSummary, &Make<ZRP_Control_Summary>},
      {kKindTable, &Make<ZControl_Table>},
      {kKindLastPageFooter, &Make<ZControl_Base<kKindLastPageFooter>>},
      {kKindCrosstab, &Make<ZControl_Base<kKindCrosstab>>},
  };
  return makers;
}

int32_t KindOfTypeName(const std::wstring& typeName) {
  const int32_t kind = GetControlTypeByName(typeName);
  if (kind != kKindNone) return kind;
  std::wstring lower = typeName;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  // When this lookup fails too, the result is kKindNone, which has no entry among the makers, so
  // CreateControl logs the name.
  return GetControlTypeByName(lower);
}

// The node's "Properties" values, taken out of the tree, and its "Type".
ZPropertyMap TakeProperties(LT::LContainer& tree, const std::wstring& node) {
  ZPropertyMap properties;
  // The current path decides which values GetValueKeys lists, so it has to be set for each node
  // anew.
  tree.SetCurrentPath(node + L"Properties");
  for (const std::wstring* key : tree.GetValueKeys()) {
    // The last part of the path becomes the property name. If a name comes twice, try_emplace
    // keeps the first value.
    properties.try_emplace(LT::LContainer::GetNameFromPath(*key), LT::LSceneProperty(tree.TakeString(*key)));
  }
  return properties;
}

void ReadPropertyBlocks(ZReport& report, ZControl& control, const ZColumnNames& columns) {
  if (control.get_Type() == kKindExpression) {
    // The cast is unchecked and holds because the maker table creates kKindExpression only as
    // ZControl_Expression.
    ReadExpressionLabel(report, static_cast<ZControl_Expression&>(control), columns);
  }
  ReadConditionalFormats(report, control, columns);
  ReadPrintCondition(report, control, columns);
  RegisterSummary(report, control, columns);
  if (auto* nested = dynamic_cast<ZControl_Nested*>(&control)) RegisterSubReportMappings(report, *nested, columns);
  // Load comes last, when the control already has its columns, scripts, formats and summary index.
  control.Load();
}

}  // namespace

ZControl* CreateControl(ZReport& report, const std::wstring& typeName, ZPropertyMap&& properties) {
  const int32_t kind = KindOfTypeName(typeName);
  const auto maker = Makers().find(kind);
  if (maker == Makers().end()) {
    report.LogError(L"Unknown control type: " + typeName);
    return nullptr;
  }
  std::unique_ptr<ZControl> control = maker->second(report, std::move(properties));
  ZReportData& data = *report.data;
  if (kind == kKindReport || kind == kKindReportLabel) {
    report.settings.labelReport = kind == kKindReportLabel;
    // A further report node replaces the band and destroys the earlier one, so a pointer returned
    // for that one ends here.
    data.reportBand = std::move(control);
    return data.reportBand.get();
  }
  data.controls.push_back(std::move(control));
  return data.controls.back().get();
}

void LoadControls(ZReport& report, LT::LContainer& tree, const ZColumnNames& columns) {
  tree.SetCurrentPath(L"/Controls");
  // The keys are copied as strings because the loop below moves the current path and takes values
  // out of the tree.
  std::vector<std::wstring> nodes;
  for (const std::wstring* node : tree.GetNodeKeys()) nodes.push_back(*node);
  for (const std::wstring& node : nodes) {
    ZPropertyMap properties = TakeProperties(tree, node);
    // A null result is ignored: an unknown type costs only that one control, and loading goes on.
    CreateControl(report, tree.TakeString(node + L"Type"), std::move(properties));
  }
  // This runs before the sort, so computed columns and summaries are numbered in definition order.
  // The report band is kept outside this list and gets no pass here.
  for (const std::unique_ptr<ZControl>& control : report.data->controls) ReadPropertyBlocks(report, *control, columns);
  SortControlsByPosition(report.data->controls);
}

// A stable sort: bands and the controls placed exactly at their corner stay in design order.
void SortControlsByPosition(std::vector<std::unique_ptr<ZControl>>& controls) {
  std::stable_sort(controls.begin(), controls.end(), [](const auto& a, const auto& b) {
    const LT::LRect ra = a->get_BoundingRect();
    const LT::LRect rb = b->get_BoundingRect();
    // Controls at (x 80, y 100), (x 50, y 100) and (x 0, y 120) come out as 50, 80, 0: x counts
    // only where the tops are equal.
    return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
  });
}
