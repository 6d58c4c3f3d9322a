/*
 * Turns the text properties of a control into what the report works with later: compiled scripts,
 * column names, conditional formats and summary entries. The prefix of a text picks the route,
 * script text going to CompileReportScript and SQL text to the computed columns of report.query.
 * The results are stored back on the control, except that a summary entry goes into
 * report.summaries and the control keeps its index.
 */
#include "engine/ControlBlocks.h"

#include "LT/props/PropertyKeys.h"
#include "LT/text/NumberText.h"
#include "LT/text/TextUtils.h"
#include "controls/ExpressionControl.h"
#include "controls/SummaryControl.h"
#include "engine/NestedControl.h"
#include "engine/PropertyTree.h"
#include "engine/Report.h"

namespace {

const std::wstring kScriptPrefix = L"{JS}";
const std::wstring kQueryPrefix = L"{SQL}";

// The caller must have tested for the prefix first: substr throws when the text is shorter than
// the prefix.
std::wstring After(const std::wstring& text, const std::wstring& prefix) { return text.substr(prefix.size()); }

const std::wstring& NameOf(const ZControl& control) { return control.GetProperty(LT::key::name).GetString(); }

// Unset when the rule names no colour there: an absent colour keeps the control's own
// (a colour text parses as black however short it is).
LT::LColor ColorAt(const LT::LContainer& tree, const std::wstring& path) {
  LT::LColor color;
  if (const std::wstring& text = tree.GetString(path); !text.empty()) color.Parse(text);
  return color;
}

}  // namespace

ZScriptValue CompileReportScript(ZReport& report, const std::wstring& name, const std::wstring& text) {
  I_ControlScript* context = report.get_ScriptContext();
  return context ? context->CompileScript(name, text) : ZScriptValue();
}

void ReadExpressionLabel(ZReport& report, ZControl_Expression& control, const ZColumnNames& columns) {
  const std::wstring& label = control.get_Label();
  if (LT::StartsWith(label, kQueryPrefix)) {
    control.SetFieldName(AddComputedColumn(report, After(label, kQueryPrefix), columns));
  } else if (LT::StartsWith(label, kScriptPrefix)) {
    control.SetScript(CompileReportScript(report, NameOf(control), After(label, kScriptPrefix)));
  } else if (label.size() >= 2 && label[0] == L'=') {
    // "=Price*2" binds the control to the column of "Price*2", while a lone "=" fails the size
    // test and binds nothing.
    control.SetFieldName(AddComputedColumn(report, label.substr(1), columns));
  }
}

// SQL is the default here, so the prefix is optional: "{SQL}a>1" and "a>1" wrap to the same CASE
// text and end up sharing one computed column.
void ReadPrintCondition(ZReport& report, ZControl& control, const ZColumnNames& columns) {
  const std::wstring& condition = control.GetProperty(LT::key::print_if).GetString();
  if (condition.empty()) return;
  if (LT::StartsWith(condition, kScriptPrefix)) {
    control.SetPrintIfScript(CompileReportScript(report, NameOf(control), After(condition, kScriptPrefix)));
  } else if (LT::StartsWith(condition, kQueryPrefix)) {
    control.SetPrintIfColumn(AddConditionColumn(report, After(condition, kQueryPrefix), columns));
  } else {
    control.SetPrintIfColumn(AddConditionColumn(report, condition, columns));
  }
}

void ReadConditionalFormats(ZReport& report, ZControl& control, const ZColumnNames& columns) {
  const std::wstring& text = control.GetProperty(LT::key::caret_cond).GetString();
  if (text.empty()) return;
  LT::LContainer tree;
  LoadPropertyTree(report, LT::key::caret_cond, text, tree);
  for (int n = 1; n <= 4; ++n) {
    std::wstring block = L"/EXP";
    LT::AppendInt(block, n);
    block += L'/';
    if (!tree.GetBool(block + L"Enabled", false)) continue;
    const std::wstring expression = tree.GetString(block + L"Expression");
    const int32_t kind = tree.GetInt(block + L"Kind", 0);
    // An empty condition would be wrapped as "CASE WHEN ()", which is not valid SQL and would
    // spoil the whole main query. The other kinds may have an empty expression.
    if (expression.empty() && kind == ZConditionalFormat::kCondition) continue;
    // The range test needs the comparison kinds to stay contiguous from kLess to kGreater. Only
    // for them is the expression read as a number; the rest pass 0.
    const bool compares = kind >= ZConditionalFormat::kLess && kind <= ZConditionalFormat::kGreater;
    const double number = compares ? LT::ToDouble(expression) : 0.0;
    std::wstring column;
    std::wstring script;
    if (kind == ZConditionalFormat::kCondition) {
      if (LT::StartsWith(expression, kScriptPrefix)) {
        // The script is handed on as text and is not compiled here, unlike the one of a print
        // condition.
        script = After(expression, kScriptPrefix);
      } else {
        const bool query = LT::StartsWith(expression, kQueryPrefix);
        column = AddConditionColumn(report, query ? After(expression, kQueryPrefix) : expression, columns);
      }
    }
    control.AddConditionalFormat(kind, number, std::move(column), std::move(script),
                                 tree.GetBool(block + L"Transparent", false), ColorAt(tree, block + L"Back"),
                                 ColorAt(tree, block + L"Fore"), tree.GetBool(block + L"Bold", false),
                                 tree.GetBool(block + L"Italic", false), tree.GetBool(block + L"Underline", false),
                                 tree.GetBool(block + L"Strike", false));
  }
}

void RegisterSummary(ZReport& report, ZControl& control, const ZColumnNames& columns) {
  std::unique_ptr<ZSummaryDescriptor> summary = control.CreateSummary();
  if (!summary) return;
  if (!LT::StartsWith(summary->value, kScriptPrefix)) {
    summary->field = AddComputedColumn(report, summary->value, columns);
  } else if (auto* summaryControl = dynamic_cast<ZRP_Control_Summary*>(&control)) {
    summaryControl->SetScript(CompileReportScript(report, NameOf(control), After(summary->value, kScriptPrefix)));
  }
  // The index is taken before the push, so it is the position the entry is about to get: 2 when
  // two summaries are already there. Entries must not be removed or reordered afterwards.
  control.SetSummaryIndex(static_cast<int32_t>(report.summaries.size()));
  report.summaries.push_back(std::move(summary));
}

void RegisterSubReportMappings(ZReport& report, ZControl_Nested& control, const ZColumnNames& columns) {
  control.BuildLinks();
  ZNestedLinks& links = control.Links();
  for (size_t i = 0; i < links.get_MappedCount(); ++i) {
    // A mapping without a source is skipped but keeps its place, so the index i stays the same for
    // source and value.
    const std::wstring& source = links.get_MappedSource(i);
    if (!source.empty()) links.SetMappedValue(i, AddComputedColumn(report, source, columns));
  }
}
