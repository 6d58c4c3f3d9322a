#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LT/draw/LColor.h"
#include "include/zreport/DataSource.h"
#include "include/zreport/Report.h"

class I_ControlReport;
class ZControl;
class ZControlInstance;
class ZReportScripts;

// The watermark fields scripts read and change.
struct ZScriptWatermark {
  LT::LColor color;
  bool enabled = false;
  bool multiply = true;
  int32_t opacity = 0;
  bool over = false;
  int32_t rotate = 0;
  std::wstring text;
};

// What report.page and report.column read of the current page (or, without one, the first
// generated page).
struct ZScriptPageState {
  bool hasPage = false;
  bool pageEmpty = true;    // nothing used and every column counter 0
  bool columnEmpty = true;  // nothing used in the current column
  int32_t columnIndex = 1;  // 1-based, of the innermost report open on the page
};

struct ZScriptParameter {
  uint32_t kind = 6;
  std::wstring text;
};

// What the report's script object model needs of a report beyond its exported interface.
// The report implements it; the script layer reaches reports through nothing else.
class I_ScriptReport {
 public:
  using Cursor = fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>;
  using DataSource = fbl::smart_ptr<fbl::zsql::I_DataSource>;
  using SortFields = std::vector<std::pair<std::wstring, bool>>;  // name, ascending

  virtual fbl::zsql::I_ZReportEx& ReportInterface() = 0;
  virtual I_ControlReport& ControlReport() = 0;
  // The report's scripts, made on first use; a nested report's share the root's context.
  virtual ZReportScripts& Scripts() = 0;
  virtual I_ScriptReport* get_ScriptParent() = 0;  // null for a top report

  virtual int32_t get_ColumnCount() = 0;
  virtual int32_t get_ColumnNumber() = 0;
  virtual std::optional<ZScriptParameter> FindParameter(const std::wstring& name) = 0;
  virtual void StoreParameter(const std::wstring& name, const std::wstring& text, uint32_t kind) = 0;
  // Ends the current page and starts the next one as generation does.
  virtual void StartNewPage() = 0;
  // The report band first, then the controls in their stored order.
  virtual std::vector<ZControl*> get_ScriptControls() = 0;
  // The instance of the control in its band's latest generation, with a reference for the
  // caller; null when the band has none yet.
  virtual ZControlInstance* FindCurrentInstance(ZControl& control) = 0;
  // The main cursor as it is (the query is not run again); null when there is none.
  virtual Cursor get_MainCursor() = 0;
  // The report's own data source, null when it has none.
  virtual DataSource get_OwnDataSource() = 0;
  // True once per report: the first time $E asks.
  virtual bool TakeExpressionWarning() = 0;
  virtual SortFields get_SortFields() = 0;
  // Replaces the sort fields; the main query is built again before the next generation.
  virtual void put_SortFields(const SortFields& fields) = 0;
  virtual ZScriptWatermark get_Watermark() = 0;  // the root report's
  virtual void put_Watermark(const ZScriptWatermark& watermark) = 0;
  virtual ZScriptPageState get_PageState() = 0;
  // Moves generation on to the next column; false when there is none.
  virtual bool NewColumn() = 0;
  // PrintToDisk into the file `inside` (relative) of `folder`, following no link on the way.
  virtual void PrintInsideFolder(const std::wstring& folder, const std::wstring& inside, uint32_t type,
                                 uint32_t start, uint32_t end) = 0;

 protected:
  ~I_ScriptReport() = default;
};
