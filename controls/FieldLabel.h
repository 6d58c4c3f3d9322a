#pragma once

#include <string>

#include "controls/ControlKinds.h"
#include "controls/FieldBinding.h"
#include "controls/TextBase.h"

// The "field" column's value of the record, formatted by the control's pattern and kind.
class ZRP_Control_FieldLabel final : public ZControl_FieldBase<ZControl_TextBase> {
 public:
  using ZControl_FieldBase<ZControl_TextBase>::ZControl_FieldBase;

  int get_Type() const override { return kKindField; }
  void PrepareInstance(ZControlInstance* p) override;
  const std::wstring& EvaluateText(ZControlInstance* p) override;
  // The column's number, not its formatted text.
  bool GetRuleValue(ZControlInstance* p, double& value) override;

 private:
  // The formatted value into the instance's display text, once per instance.
  void FormatFieldValue(ZControlInstance& p);
};
