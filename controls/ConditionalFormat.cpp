// Conditional formats of ZControl: adding rules and choosing the first that holds for a record.
#include "controls/ConditionalFormat.h"

#include "LT/text/NumberText.h"
#include "controls/Control.h"

void ZControl::AddConditionalFormat(int kind, double number, std::wstring column, std::wstring script,
                                    bool transparent, const LT::LColor& back, const LT::LColor& fore, bool bold,
                                    bool italic, bool underline, bool strikeout) {
  if (kind == ZConditionalFormat::kCondition && column.empty() && script.empty()) return;
  ZConditionalFormat rule;
  rule.backColor = back;
  rule.foreColor = fore;
  rule.bold = bold;
  rule.italic = italic;
  rule.strikeout = strikeout;
  rule.transparent = transparent;
  rule.underline = underline;
  rule.columnName = std::move(column);
  rule.script = std::move(script);
  rule.number = number;
  rule.kind = kind;
  mRules.push_back(std::move(rule));
}

const ZConditionalFormat* ZControl::EvaluateConditionalFormat(LT::LControlInstance* p) {
  if (!p) return nullptr;
  ZControlInstance* instance = ToInstance(p);
  if (instance->ruleEvaluated) return instance->rule;
  const ZConditionalFormat* chosen = nullptr;
  for (ZConditionalFormat& rule : mRules) {
    if (RuleHolds(rule, instance)) {
      chosen = &rule;
      break;
    }
  }
  instance->ruleEvaluated = true;
  instance->rule = chosen;
  return chosen;
}

// A rule compares the record's text before formatting where there is one: a total shown as
// "1,234,567" is 1234567, not the 1 before its first separator.
bool ZControl::GetRuleValue(ZControlInstance* p, double& value) {
  if (!p) return false;
  const std::wstring* text = p->sourceText && !p->sourceText->empty() ? p->sourceText.get() : p->displayText.get();
  if (!text || text->empty()) return false;
  value = LT::ToDouble(*text);
  return true;
}

bool ZControl::RuleHolds(ZConditionalFormat& rule, ZControlInstance* p) {
  double value = 0.0;
  switch (rule.kind) {
    case ZConditionalFormat::kCondition:
      if (rule.script.empty()) return ColumnRuleHolds(rule);
      if (rule.compiledScript.IsUninitialized()) {
        rule.compiledScript = CompileScript(rule.script);
        // A script that gives no function is dropped for good: it was logged once, when
        // it was compiled, and is neither compiled nor run again.
        if (!rule.compiledScript.IsRunnable()) {
          ReleaseScript(rule.compiledScript);
          rule.script.clear();
          return false;
        }
      }
      return RunScriptForBool(rule.compiledScript) == 1;
    case ZConditionalFormat::kEvenPage: return (mOwner->get_PageNumber() & 1) == 0;
    case ZConditionalFormat::kOddPage: return mOwner->get_PageNumber() % 2 == 1;
    case ZConditionalFormat::kLess: return GetRuleValue(p, value) && value < rule.number;
    case ZConditionalFormat::kEqual: return GetRuleValue(p, value) && value == rule.number;
    case ZConditionalFormat::kGreater: return GetRuleValue(p, value) && value > rule.number;
    default: return false;
  }
}

bool ZControl::ColumnRuleHolds(ZConditionalFormat& rule) {
  if (rule.columnName.empty()) return false;
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor = mOwner->get_Cursor();
  if (rule.columnIndex < 0) {
    rule.columnIndex = cursor ? cursor->get_ColumnIndex(rule.columnName) : -1;
    if (rule.columnIndex < 0) {
      rule.columnName.clear();
      return false;
    }
  }
  return cursor && cursor->get_ColumnValueBool(static_cast<uint32_t>(rule.columnIndex));
}
