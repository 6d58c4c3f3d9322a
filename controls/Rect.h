#pragma once

#include "controls/ControlKinds.h"
#include "controls/WebBase.h"

// A rectangle framed on all four sides, with corners rounded by "border_radius". Its colours
// are the control's own: conditional formats do not change them.
class ZControl_Rect final : public ZControl_WebBase {
 public:
  using ZControl_WebBase::ZControl_WebBase;

  int get_Type() const override { return kKindRect; }
  int get_RecordHeight(ZControlInstance* p) override { return InstanceOrDesignedHeight(p); }
  std::wstring Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) override;
};
