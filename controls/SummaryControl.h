#pragma once

#include <memory>
#include <string>

#include "controls/ControlKinds.h"
#include "controls/ControlScript.h"
#include "controls/TextBase.h"
#include "platform/shared/ValueFormatter.h"

// Shows the aggregate of its summary table entry: count, sum, average, minimum or maximum of
// the records that went by since it was last printed. The report adds each record to the
// entry; the control turns the entry into text when a record is prepared and starts the
// entry again after a printed record, unless it waits for the end of the report.
class ZRP_Control_Summary final : public ZControl_TextBase {
 public:
  ZRP_Control_Summary(I_ControlReport* owner, ZPropertyMap&& properties);
  ~ZRP_Control_Summary() override;

  int get_Type() const override { return kKindSummary; }
  std::unique_ptr<ZSummaryDescriptor> CreateSummary() override;
  void PrepareInstance(ZControlInstance* p) override;
  const std::wstring& EvaluateText(ZControlInstance* p) override;
  void SetProperty(const std::wstring& name, const LT::LSceneProperty& value) override;

  // The loader's compiled "{JS}" value; the control releases it.
  void SetScript(ZScriptValue script);
  const ZScriptValue& get_Script() const { return mScript; }

 private:
  void CreateFormatter();
  // The value through the formatter; null when it gives no text.
  ZRecordText FormatSummaryValue(const LT::LSceneProperty& value) const;
  // "value" without its leading '=', and "type" (4 when absent, 0 when empty).
  std::wstring ValueText() const;
  int32_t TypeValue() const;

  fbl::smart_ptr<fbl::I_ValueFormater> mFormatter;
  ZScriptValue mScript;
};
