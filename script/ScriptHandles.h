#pragma once

#include <memory>

#include "controls/ControlInstance.h"

class I_ScriptReport;
class ZControl;

// Objects that scripts keep (in a global of the shared context, say) can outlive what they
// stand for: a nested report is made again, a record's instance goes with its page. So the
// hidden pointers never point at a report, a control or an instance directly. A report's
// liveness token is cleared when the report goes, and every member asks it first.
struct ZScriptLife {
  I_ScriptReport* report = nullptr;  // null once the report is gone
};
using ZScriptLifeRef = std::shared_ptr<ZScriptLife>;

// A report-side object (report, datasource, watermark, page, column).
struct ZReportHandle {
  ZScriptLifeRef life;
};

// The target of a control's proxy: the control lives as long as its report.
struct ZControlHandle {
  ZScriptLifeRef life;
  ZControl* control;
};

// An instance object holds a reference to its instance; the instance's control is reached
// only while its report lives.
struct ZInstanceHandle {
  ZInstanceHandle(ZScriptLifeRef lifeRef, ZControlInstance* held) : life(std::move(lifeRef)), instance(held) {}
  ~ZInstanceHandle() { instance->Release(); }
  ZInstanceHandle(const ZInstanceHandle&) = delete;
  ZInstanceHandle& operator=(const ZInstanceHandle&) = delete;

  ZScriptLifeRef life;
  ZControlInstance* instance;
};
