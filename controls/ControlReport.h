#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/PropertyField.h"
#include "include/zreport/DataSource.h"
#include "include/zreport/ReportLink.h"
#include "platform/shared/Value.h"

namespace LT {
class LBitmap;
class LBitmapCache;
}  // namespace LT

class I_ControlScript;
struct ZSummaryDescriptor;

// What a control needs of the report that owns it. The report implements it; controls reach
// their report through nothing else. The log comes from I_ReportLink, so data sources and
// controls write to the same one.
class I_ControlReport : public fbl::zsql::I_ReportLink {
 public:
  // Pages are generated again before the next page count, output or print.
  virtual void MarkDirty() = 0;
  // The top report of a nest of sub-reports; a top report answers itself.
  virtual I_ControlReport* get_RootReport() = 0;
  virtual const std::wstring& get_Name() = 0;  // the report's "name"

  // The main query's cursor, null before the data is there.
  virtual fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> get_Cursor() = 0;
  // The root report's data source, null when there is none.
  virtual fbl::smart_ptr<fbl::zsql::I_DataSource> get_DataSource() = 0;
  // The root report's locale name for value formatting.
  virtual const std::wstring& get_LocaleName() = 0;
  // Date, date-and-time and time of the generation, fixed for one generation.
  virtual fbl::smart_ptr<fbl::I_Value> get_GenerationDate() = 0;
  virtual fbl::smart_ptr<fbl::I_Value> get_GenerationDateTime() = 0;
  virtual fbl::smart_ptr<fbl::I_Value> get_GenerationTime() = 0;

  // Splits a text into literal runs and macros; never fails.
  virtual std::vector<ZPropertyField> ParseMacros(const std::wstring& text) = 0;
  // The text of a macro list for the report's current record and page. A field the cursor
  // lacks is logged and contributes nothing.
  virtual std::wstring ExpandMacros(const std::vector<ZPropertyField>& macros) = 0;

  // The page being generated.
  virtual int32_t get_PageNumber() = 0;
  // Report units per millimetre across and down.
  virtual double get_UnitsPerMillimetreX() = 0;
  virtual double get_UnitsPerMillimetreY() = 0;

  // The root report's picture cache, shared with nested reports; null when there is none.
  virtual LT::LBitmapCache* get_BitmapCache() = 0;
  // The report's summary table entry, null for an index outside it.
  virtual ZSummaryDescriptor* get_Summary(int32_t index) = 0;
  // The report's own check-box pictures, null when it has none.
  virtual const LT::LBitmap* get_CheckmarkPicture() = 0;
  virtual const LT::LBitmap* get_CheckmarkEmptyPicture() = 0;

  // The root report's script context, made on first use; null when scripts cannot run.
  // Controls ask for it only to compile, or to run or release what they compiled.
  virtual I_ControlScript* get_ScriptContext() = 0;

 protected:
  ~I_ControlReport() = default;  // reports are deleted through their own interface
};
