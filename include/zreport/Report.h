#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "include/zreport/DataSource.h"
#include "include/zreport/Project.h"
#include "platform/shared/DiskLocation.h"
#include "platform/shared/PictureConversion.h"  // ReleasePaintlibBuffer, for PrintToBitmap
#include "platform/shared/Export.h"
#include "platform/shared/String.h"
#include "platform/shared/Unknown.h"

namespace fbl::zsql {

// Interface ids a report answers: the report itself, and its host-data part (I_ForeignPlugin).
constexpr uint32_t kIID_ZReport = 2207;
constexpr uint32_t kIID_ForeignPlugin = 608;

// The shared-types base of reports.
class FBL_API I_ZReport : public I_Unknown {};

// A loaded report definition bound to its data. Lengths are whole millimetres; the order of
// the operations is fixed.
class FBL_API I_ZReportEx : public I_ZReport {
 public:
  // The definition's paper name; "A4" when it names none.
  virtual String get_DesignPaperFormat() = 0;
  // Generates the pages when needed.
  virtual uint32_t get_PageCount() = 0;
  virtual void get_PaperSize(int64_t& width, int64_t& height) = 0;
  virtual void put_PaperSize(int32_t width, int32_t height) = 0;
  // Preview size in pixels (1 to 32768) and zoom in percent (1 to 400); print zoom in
  // percent (1 to 1600). Refused values raise fbl::xReportError.
  virtual int32_t get_PreviewHeight() = 0;
  virtual void put_PreviewHeight(int32_t height) = 0;
  virtual int32_t get_PreviewWidth() = 0;
  virtual void put_PreviewWidth(int32_t width) = 0;
  virtual int32_t get_PreviewZoom() = 0;
  virtual void put_PreviewZoom(int32_t zoom) = 0;
  virtual int32_t get_PrintZoom() = 0;
  virtual void put_PrintZoom(int32_t zoom) = 0;
  virtual void SetParameterValue(const String& name, const String& value) = 0;
  virtual void put_ShowLayout(bool show) = 0;
  // Information and warnings reach the log only while this is on; errors always do.
  virtual void put_LogEnabled(bool enabled) = 0;
  // The page as a whole BMP file in one block (its size at byte 2), which the caller frees with
  // fbl::ReleasePaintlibBuffer; null when none could be made.
  virtual void* PrintToBitmap(uint32_t page) = 0;
  virtual std::vector<String> get_LocalPrinters() = 0;
  virtual std::vector<String> get_ServerPrinters() = 0;
  // A new block the caller gives back with ReleaseBuffer; null and 0 when there is none.
  virtual void PrintToBuffer(void*& block, uint32_t& size, uint32_t type, uint32_t start, uint32_t end) = 0;
  virtual void PrintToDisk(smart_ptr<I_Disk_Location> location, uint32_t type, uint32_t start, uint32_t end) = 0;
  virtual void ReleaseBuffer(void* block) = 0;
  virtual void PrintToLocalPrinter(const String& printer, const String& options, uint32_t start, uint32_t end) = 0;
  virtual void PrintToServerPrinter(const String& printer, const String& options, uint32_t start,
                                    uint32_t end) = 0;
  virtual String EvaluateScript(const String& text) = 0;
  virtual bool get_PaperOrientationLandscape() = 0;
  virtual void put_PaperOrientationLandscape(uint32_t orientation) = 0;
  virtual int32_t get_TopMargin() = 0;
  virtual void put_TopMargin(uint32_t margin) = 0;
  virtual int32_t get_BottomMargin() = 0;
  virtual void put_BottomMargin(uint32_t margin) = 0;
  virtual int32_t get_LeftMargin() = 0;
  virtual void put_LeftMargin(uint32_t margin) = 0;
  virtual int32_t get_RightMargin() = 0;
  virtual void put_RightMargin(uint32_t margin) = 0;
  // The log text; the log is empty afterwards.
  virtual String TakeLogs() = 0;
  virtual bool get_IsRAM() = 0;
  virtual std::wstring RegenerateFixed() = 0;
  virtual std::wstring ExpandText(const std::wstring& text) = 0;
  virtual void LogError(const std::wstring& text) = 0;
  virtual void UseFixedEnvironment() = 0;
};

// Each factory returns a new report with a reference count of 0: the caller takes the first
// reference. A failing construction raises its error after the report is gone.

// Over a data source; the definition's query item (its "queryID") gives the query.
FBL_API I_ZReportEx* CreateZReport(I_ZProjectEx* project, smart_ptr<I_DataSource> source,
                                   std::wstring&& definition);
// Over a data source with a query text of the caller's: the report runs the query itself,
// with its parameters bound, when it first needs records (read-only cursor).
FBL_API I_ZReportEx* CreateZReport(I_ZProjectEx* project, smart_ptr<I_DataSource> source, const std::wstring& query,
                                   std::wstring&& definition);
// Over a cursor, with the definition text.
FBL_API I_ZReportEx* CreateZReport(I_ZProjectEx* project, smart_ptr<I_DataSourceCursor> cursor,
                                   std::wstring&& definition);
// Over a cursor, with the definition read from a file (UTF-8).
FBL_API I_ZReportEx* CreateZReport(I_ZProjectEx* project, smart_ptr<I_DataSourceCursor> cursor,
                                   smart_ptr<I_Disk_Location> location);

// How much memory the finished pages of a report may take, in bytes (8 MiB unless set); a
// finished page is kept packed, at some tens of bytes per placed control. Beyond it the
// oldest finished pages move to a temporary file, unlinked at once, and are read back for
// output: a long report's memory stays bounded. 0 moves every finished page; UINT64_MAX keeps
// them all.
FBL_API void ZReport_SetKeptPagesMemory(uint64_t bytes);

}  // namespace fbl::zsql
