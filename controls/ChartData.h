#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "LT/tree/LContainer.h"
#include "controls/ChartQuery.h"
#include "include/zreport/DataSource.h"

namespace LT {
class I_LControl;
}
class I_ControlReport;

// Chart types of data item 0's "/Type".
enum EChartType : int32_t { kChart2D = 0, kChartFunc2D = 1, kChartFunc3D = 2, kChartScript = 3 };

// One chart's definition while its gnuplot script is built: the control's properties, the
// "data" tree of items, and the data files the script names. Short-lived: one per script.
//
// Texts that come from data (labels, titles, pie labels, query columns, macro-expanded
// functions) reach gnuplot only as single-quoted strings, as data-file tokens that cannot
// shift columns, or as checked expressions: gnuplot can run commands (system(), backquotes,
// "< cmd" files), so no data value may become gnuplot syntax. The definition's own "gnuplot"
// and "/Script" texts are the author's, trusted like the report's SQL.
class zsChartData {
 public:
  // The control must outlive the object; owner and source may be null.
  zsChartData(I_ControlReport* owner, const LT::I_LControl& control, fbl::smart_ptr<fbl::zsql::I_DataSource> source);
  virtual ~zsChartData();
  zsChartData(const zsChartData&) = delete;
  zsChartData& operator=(const zsChartData&) = delete;

  // The XML text of item n, empty when missing.
  std::wstring GetDataItem(uint64_t n) const;
  EChartType GetChartType() const;
  // The data files made so far; afterwards the destructor deletes none of them.
  std::vector<std::wstring> TakeTempFiles();
  std::wstring BuildScript();

  // Label → value of a pie series, in label order.
  using PieData = std::map<std::wstring, float>;
  PieData ReadPieData(const LT::LContainer& item);
  // The pie's plot part; empty when nothing is to be drawn.
  void BuildPieChart(std::wstring& script, const LT::LContainer& item);

 private:
  bool ItemExists(uint64_t n) const;
  // Item n loaded into the tree; false when the item is missing.
  bool LoadItem(uint64_t n, LT::LContainer& item) const;
  void WriteTitles(std::wstring& script) const;
  void WriteLegend(std::wstring& script) const;
  void WriteRanges(std::wstring& script) const;
  void WritePlotCommand(std::wstring& script);
  std::wstring Build2DPlot();
  std::wstring BuildFunctionPlot(bool surface);
  std::wstring GetRawScript() const;
  // A "2d" series' data file from its query; the name whether or not rows were written.
  std::wstring MakeSeriesFile(uint64_t item, int32_t style, const std::wstring& query);
  void WriteSeriesRows(int fd, uint64_t item, int32_t style, const ZChartQuery& query);
  std::wstring ExpandText(const std::wstring& text) const;
  // A data query with the current record's macro values as bind values.
  ZChartQuery ExpandQuery(const std::wstring& text) const;
  void LogError(const std::wstring& text) const;
  // Runs the query through the data source (null cursor without one).
  fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> RunQuery(const ZChartQuery& query);

  I_ControlReport* mOwner;
  const LT::I_LControl& mControl;
  fbl::smart_ptr<fbl::zsql::I_DataSource> mSource;
  LT::LContainer mDefinition;
  std::vector<std::wstring> mTempFiles;
};
