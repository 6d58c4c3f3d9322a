#pragma once

#include <cstdint>

#include "LT/draw/LColor.h"
#include "engine/AreaInstance.h"
#include "engine/FillRecord.h"

class ZControl;
class ZReport;
class ZReportPage;
struct ZAreaRecord;

// The strategy that puts controls and bands into the columns of a page. The layouts hold no
// state: everything they change belongs to the page and the reports being generated, so one
// instance of each serves the whole process.
class I_ZDataLayout {
 public:
  virtual ~I_ZDataLayout() = default;
  // Height left on the page; negative when it is over-full.
  virtual int32_t GetFreeHeight(const ZReportPage& page) = 0;
  // x offsets of the report's column area and of its current column.
  virtual int32_t GetReportsOffset(const ZReportPage& page, ZReport& report) = 0;
  virtual int32_t GetColumnOffset(const ZReportPage& page, ZReport& report) = 0;
  virtual void PlaceControl(ZReportPage& page, ZAreaRecord& band, ZControl& control, ZControlInstance& instance,
                            uint32_t flags) = 0;
  // Puts an instance of known height where the page stands, in its report's column, without
  // space checks: what PlaceControl ends with.
  virtual void PutControl(ZReportPage& page, ZAreaRecord& band, ZControlInstance& instance) = 0;
  // Whether the column footers would still fit below the band.
  virtual bool CheckSpace(ZReportPage& page, ZAreaRecord& band) = 0;
  virtual void FinishArea(ZAreaInstance& instance) = 0;
  // Opens the next column (or row); false when there is none on the page.
  virtual bool NextColumn(ZReportPage& page) = 0;
  virtual int32_t GetUsedHeight(ZReportPage& page) = 0;
  // Advances the used height, filling the space when the colour shows; the fill or null.
  virtual ZFillRef AddSpace(ZReportPage& page, int32_t height, const LT::LColor& color) = 0;
  virtual bool PlaceColumnHeaders(ZAreaRecord& band, uint32_t flags) = 0;
  virtual void FinishPage(ZAreaInstance& instance) = 0;
};

// What both layouts share.
class ZDataLayout : public I_ZDataLayout {
 public:
  int32_t GetFreeHeight(const ZReportPage& page) override;
  int32_t GetReportsOffset(const ZReportPage& page, ZReport& report) override;
  int32_t GetColumnOffset(const ZReportPage& page, ZReport& report) override;
  void PlaceControl(ZReportPage& page, ZAreaRecord& band, ZControl& control, ZControlInstance& instance,
                    uint32_t flags) override;
  void PutControl(ZReportPage& page, ZAreaRecord& band, ZControlInstance& instance) override;
  bool CheckSpace(ZReportPage& page, ZAreaRecord& band) override;
  void FinishArea(ZAreaInstance& instance) override;
  int32_t GetUsedHeight(ZReportPage& page) override;
  ZFillRef AddSpace(ZReportPage& page, int32_t height, const LT::LColor& color) override;
  bool PlaceColumnHeaders(ZAreaRecord& band, uint32_t flags) override;

 protected:
  // The innermost level k that has a further column; -1 when none has.
  static int32_t FindLevelWithNextColumn(const ZReportPage& page);
  // Moves level k on to its next column.
  void OpenNextColumn(ZReportPage& page, int32_t level);
  static void ThrowInsideKeepTogether(const ZReportPage& page);

 private:
  bool ColumnHeadersFit(ZReport& report);
};

// Fills a column from top to bottom, then the next column to the right, then a new page.
class ZDataLayout_Columns final : public ZDataLayout {
 public:
  bool NextColumn(ZReportPage& page) override;
  void FinishPage(ZAreaInstance&) override {}
};

// Fills the columns of a row from left to right, then the next row below, then a new page.
class ZDataLayout_Rows final : public ZDataLayout {
 public:
  bool NextColumn(ZReportPage& page) override;
  void FinishPage(ZAreaInstance& instance) override;
};

// The report's layout: rows for "column_layout" 1, columns otherwise.
I_ZDataLayout& GetDataLayout(const ZReport& report);
