#pragma once

#include <string>

#include "controls/ControlKinds.h"
#include "controls/WebBase.h"

// A fixed text, "label", wrapped to the inner width and drawn in the control's frame. With
// "can_grow" a record's height grows to what the text needs. What a record's font makes of
// the text (its wrapping and its height) lives in that record's instance, never in the
// control, so no record's layout or drawing sees another record's text.
class ZControl_Label final : public ZControl_WebBase {
 public:
  using ZControl_WebBase::ZControl_WebBase;

  int get_Type() const override { return kKindLabel; }
  // The designed height, or what the text needs when the label grows (the text's height, 4
  // and the top and bottom margins), or the instance's own height when that is larger.
  int get_RecordHeight(ZControlInstance* p) override;
  bool IsEmpty(ZControlInstance* p) override;
  void PrepareInstance(ZControlInstance* p) override;
  // The instance's display text when it has one, else the prepared label.
  std::wstring Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) override;
  // The number the instance's display text, or else the label, reads as.
  bool GetRuleValue(ZControlInstance* p, double& value) override;

 private:
  // The label for drawing in the record's font: wrapped to the width inside the frame's left
  // and right sides and the inner margins, tabs as blanks.
  std::wstring PrepareText(ZControlInstance* p);
  // The prepared label, kept in the instance; computed again on every call.
  const std::wstring& UpdateText(ZControlInstance& p);
};
