#pragma once

#include <string>

#include "LT/image/LBitmap.h"
#include "controls/ControlKinds.h"
#include "controls/FieldBinding.h"

// The drawing side of the check box: the two pictures come from the control.
class zsControlBase_FieldBool {
 public:
  virtual ~zsControlBase_FieldBool() = default;

  virtual LT::LBitmap GetUncheckedImage() = 0;
  virtual LT::LBitmap GetCheckedImage() = 0;

  // The frame, the checked or unchecked picture centred on the content's height at its
  // left, and the label after it.
  std::wstring Draw(ZControl& control, LT::I_LDC& dc, const LT::LRect& rect, const std::wstring& label, bool checked,
                    ZControlInstance* p);
};

// A check box for the "field" column: checked when the record's value text is exactly "1".
// The pictures are the report's "checkmark" and "checkmark_empty", or built-in ones.
class ZRP_Control_FieldBool final : public ZControl_FieldBase<ZControl>, public zsControlBase_FieldBool {
 public:
  using ZControl_FieldBase<ZControl>::ZControl_FieldBase;

  int get_Type() const override { return kKindFieldBool; }
  void PrepareInstance(ZControlInstance* p) override;
  // No value text, or an empty one.
  bool IsEmpty(ZControlInstance* p) override;
  std::wstring Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) override;
  // The column's number.
  bool GetRuleValue(ZControlInstance* p, double& value) override;

  LT::LBitmap GetUncheckedImage() override;
  LT::LBitmap GetCheckedImage() override;

  static bool IsChecked(const ZControlInstance* p) { return p && p->displayText && *p->displayText == L"1"; }
};
