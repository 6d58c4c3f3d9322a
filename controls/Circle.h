#pragma once

#include "controls/Control.h"
#include "controls/ControlKinds.h"

// An ellipse filling the control, outlined with the border's pen. Its colours are the
// control's own: conditional formats do not change them.
class ZControl_Circle final : public ZControl {
 public:
  using ZControl::ZControl;

  int get_Type() const override { return kKindCircle; }
  int get_RecordHeight(ZControlInstance* p) override { return InstanceOrDesignedHeight(p); }
  std::wstring Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) override;
};
