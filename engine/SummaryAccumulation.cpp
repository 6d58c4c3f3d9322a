// Each record's value goes into every summary of its report.
#include <cmath>
#include <cwchar>
#include <optional>

#include "controls/SummaryControl.h"
#include "controls/SummaryDescriptor.h"
#include "data/ValueFormat.h"
#include "engine/RecordGeneration.h"
#include "engine/Report.h"
#include "platform/shared/EngineLock.h"

namespace {

using Property = LT::LSceneProperty;

// The number a script's result stands for; none when it is no number.
std::optional<double> ScriptNumber(I_ControlScript& context, const ZScriptValue& result) {
  const std::wstring text = context.ToText(result);
  if (text.empty()) return std::nullopt;
  wchar_t* end = nullptr;
  const double number = std::wcstod(text.c_str(), &end);
  // The whole text must be the number: "12 kg" stops at the space and gives none. The finite check
  // turns away "nan", "inf" and an overflow such as 1e999, which wcstod returns as infinity.
  if (end != text.c_str() + text.size() || !std::isfinite(number)) return std::nullopt;
  return number;
}

// The value of the summary's script for the record; null when it has none or it gives no number.
fbl::smart_ptr<const fbl::I_Value> ScriptValue(ZReport& report, ZSummaryDescriptor& summary) {
  auto* control = dynamic_cast<ZRP_Control_Summary*>(summary.control);
  if (!control || !control->get_Script().IsRunnable()) return nullptr;
  I_ControlScript* context = report.get_ScriptContext();
  if (!context) return nullptr;
  ZScriptValue result = context->RunScriptFunction(control->get_Script(), control);
  const std::optional<double> number = result.IsException() ? std::nullopt : ScriptNumber(*context, result);
  // Released on both paths, with or without a number, and after its text has been read.
  context->ReleaseValue(result);
  if (!number) return nullptr;
  // Taken here for making the value, not before the script runs.
  StGlobalEngineLock lock;
  fbl::smart_ptr<fbl::I_Value> value = fbl::CreateValueDouble();
  value->put_Double(*number);
  return value;
}

bool IsNull(const fbl::I_Value& value) {
  StGlobalEngineLock lock;
  return value.get_IsNull();
}

}  // namespace

void EvaluateControlValue(ZReport& report) {
  // This reference keeps the cursor alive through the loop, scripts included.
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor = report.query.cursor;
  if (!cursor) return;
  for (const auto& entry : report.summaries) {
    ZSummaryDescriptor& summary = *entry;
    fbl::smart_ptr<const fbl::I_Value> value;
    if (!summary.field.empty()) {
      // The column is looked up once per cursor. The stored pointer is just compared, to tell
      // whether the cached index belongs to the present cursor; a negative index is cached too.
      if (summary.fieldCursor != cursor.get()) {
        summary.fieldColumn = cursor->get_ColumnIndex(summary.field);
        summary.fieldCursor = cursor.get();
      }
      const int32_t column = summary.fieldColumn;
      if (column < 0) {
        report.LogError(L"Cannot find field \"" + summary.field + L"\"");
        continue;
      }
      value = cursor->get_ColumnValue(static_cast<uint32_t>(column));
    }
    // A script's number takes the place of the field's value; without one the field's value stays.
    // A summary whose field is not found has been skipped above, so its script doesn't run.
    if (fbl::smart_ptr<const fbl::I_Value> scripted = ScriptValue(report, summary)) value = scripted;
    // Nulls stay out of the total, as does a summary that has neither a field nor a script result.
    if (!value || IsNull(*value)) continue;
    summary.total.Add(fbl::zsql::ValueToSceneProperty(value));
  }
  report.gen.summariesStarted = true;
}
