#pragma once

#include <string>

#include "controls/ControlKinds.h"
#include "controls/WebBase.h"

// An SVG drawing, "value", scaled to the control by its own size and view box, filled with
// the back colour and stroked with the border's colour, width and dash style where the
// drawing sets neither. Without a drawing it shows an arrow pointing right.
class ZControl_Shape final : public ZControl_WebBase {
 public:
  // An empty svg element whose view box scales the polygon after it.
  static constexpr const wchar_t* kDefaultShape =
      L"<svg viewBox=\"0 0 3 2\"/><polygon points=\"0,0 2,0 3,1 2,2 0,2 1,1\"/>";

  using ZControl_WebBase::ZControl_WebBase;

  int get_Type() const override { return kKindShape; }
  int get_RecordHeight(ZControlInstance* p) override { return InstanceOrDesignedHeight(p); }
  std::wstring Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) override;
};
