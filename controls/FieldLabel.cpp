/*
 * Turns the bound column's source text into display text once per instance, whether preparation or
 * evaluation comes first; rule values bypass that text and come from the field binding.
 */
#include "controls/FieldLabel.h"

void ZRP_Control_FieldLabel::FormatFieldValue(ZControlInstance& p) {
  if (!p.displayText) p.displayText = FormatFieldText(p.sourceText);
}

void ZRP_Control_FieldLabel::PrepareInstance(ZControlInstance* p) {
  ZControl_TextBase::PrepareInstance(p);
  if (p) FormatFieldValue(*p);
}

const std::wstring& ZRP_Control_FieldLabel::EvaluateText(ZControlInstance* p) {
  if (p) FormatFieldValue(*p);
  return GetText(p);
}

bool ZRP_Control_FieldLabel::GetRuleValue(ZControlInstance*, double& value) { return GetFieldRuleValue(value); }
