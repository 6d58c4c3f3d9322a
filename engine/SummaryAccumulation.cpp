// Each record's value goes into every summary of its report.
#include <cmath>
#include <cwchar>
#include <limits>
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
  context->ReleaseValue(result);
  if (!number) return nullptr;
  StGlobalEngineLock lock;
  fbl::smart_ptr<fbl::I_Value> value = fbl::CreateValueDouble();
  value->put_Double(*number);
  return value;
}

// Whole numbers add up exactly while they fit; a sum beyond 32 bits goes on as a double.
Property Add(const Property& total, const Property& value) {
  switch (total.GetType()) {
    case Property::kDouble: return Property(total.GetDouble() + value.GetDouble());
    case Property::kInt: {
      const int64_t sum = int64_t{total.GetInt()} + value.GetInt();
      if (sum >= std::numeric_limits<int32_t>::min() && sum <= std::numeric_limits<int32_t>::max()) {
        return Property(static_cast<int32_t>(sum));
      }
      return Property(static_cast<double>(sum));
    }
    case Property::kText: return Property(total.GetString() + value.GetString());
    default: return total;
  }
}

// Values of one type compare as that type; a higher type code counts as the larger value.
int Compare(const Property& a, const Property& b) {
  if (a.GetType() != b.GetType()) return a.GetType() < b.GetType() ? -1 : 1;
  switch (a.GetType()) {
    case Property::kBool: return int{a.GetBool()} - int{b.GetBool()};
    case Property::kInt: return a.GetInt() < b.GetInt() ? -1 : a.GetInt() > b.GetInt() ? 1 : 0;
    case Property::kDouble: return a.GetDouble() < b.GetDouble() ? -1 : a.GetDouble() > b.GetDouble() ? 1 : 0;
    case Property::kText: return a.GetString().compare(b.GetString());
    default: return 0;
  }
}

void Accumulate(ZSummaryDescriptor& summary, const Property& value) {
  if (summary.accumulator.IsEmpty()) {
    summary.accumulator = value;
    return;
  }
  switch (summary.type) {
    case ZSummaryDescriptor::kAverage:
    case ZSummaryDescriptor::kSum:
      summary.accumulator = Add(summary.accumulator, value);
      break;
    case ZSummaryDescriptor::kMaximum:
      if (Compare(value, summary.accumulator) > 0) summary.accumulator = value;
      break;
    case ZSummaryDescriptor::kMinimum:
      if (Compare(value, summary.accumulator) < 0) summary.accumulator = value;
      break;
    default:
      break;
  }
}

bool IsNull(const fbl::I_Value& value) {
  StGlobalEngineLock lock;
  return value.get_IsNull();
}

}  // namespace

void EvaluateControlValue(ZReport& report) {
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor = report.query.cursor;
  if (!cursor) return;
  for (const auto& entry : report.summaries) {
    ZSummaryDescriptor& summary = *entry;
    fbl::smart_ptr<const fbl::I_Value> value;
    if (!summary.field.empty()) {
      const int32_t column = cursor->get_ColumnIndex(summary.field);
      if (column < 0) {
        report.LogError(L"Cannot find field \"" + summary.field + L"\"");
        continue;
      }
      value = cursor->get_ColumnValue(static_cast<uint32_t>(column));
    }
    if (fbl::smart_ptr<const fbl::I_Value> scripted = ScriptValue(report, summary)) value = scripted;
    if (!value || IsNull(*value)) continue;
    ++summary.count;
    if (summary.type == ZSummaryDescriptor::kCount) continue;
    Accumulate(summary, fbl::zsql::ValueToSceneProperty(value));
  }
  report.gen.summariesStarted = true;
}
