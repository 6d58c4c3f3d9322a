#pragma once

#include <string>
#include <vector>

#include "controls/Control.h"
#include "controls/ControlKinds.h"

namespace LT {
class I_LDC;
}

// The drawing side of a chart: the record's script run into the control's inner rectangle.
class zsControlBase_Chart {
 public:
  virtual ~zsControlBase_Chart() = default;

  // The frame, then the chart: drawn straight onto cairo contexts (PDF, PostScript, SVG,
  // pictures) as vectors, onto other contexts as a picture of the inner size.
  std::wstring Draw(ZControl& control, const std::wstring& script, LT::I_LDC& dc, const LT::LRect& rect,
                    ZControlInstance* p);
};

// A chart from the report's data: each record's gnuplot script is made when the record is
// prepared, with the data files it names; the files live until the control goes.
class ZControl_Chart final : public ZControl, public zsControlBase_Chart {
 public:
  ZControl_Chart(I_ControlReport* owner, ZPropertyMap&& properties) : ZControl(owner, std::move(properties)) {}
  ~ZControl_Chart() override;

  int get_Type() const override { return kKindChart; }
  int get_RecordHeight(ZControlInstance* p) override { return InstanceOrDesignedHeight(p); }
  bool IsEmpty(ZControlInstance*) override { return false; }
  void PrepareInstance(ZControlInstance* p) override;
  std::wstring Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) override;

  // The record's script, once per instance.
  void BuildChartData(ZControlInstance* p);
  const std::vector<std::wstring>& get_DataFiles() const { return mDataFiles; }

 private:
  std::vector<std::wstring> mDataFiles;
};
