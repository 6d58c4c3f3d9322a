#pragma once

#include "controls/Control.h"
#include "controls/ControlKinds.h"

// A horizontal line, or a vertical one when "orientation" is not 0, as thick as the frame.
class ZControl_Line final : public ZControl {
 public:
  using ZControl::ZControl;

  int get_Type() const override { return kKindLine; }
  // "size" with its cross side replaced by the thickness, "border_size" + 1.
  LT::LSize get_Size() override;
  int get_RecordHeight(ZControlInstance* p) override { return InstanceOrDesignedHeight(p); }
  // Style 0 fills a band in the border colour; other styles stroke a line with that pen.
  std::wstring Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) override;

 private:
  bool IsVertical() const;
};
