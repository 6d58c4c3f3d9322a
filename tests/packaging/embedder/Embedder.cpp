// An embedder's whole use of the engine: definition, SQLite file, query, PDF file to write.
#include <zreport/DataSourceFactories.h>
#include <zreport/Engine.h>
#include <zreport/PrintTargets.h>
#include <zreport/Report.h>

#include <string>

static std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  using namespace fbl::zsql;
  ZReport_Init();
  {
    auto source = Create_DataSource_zSQLite_local(Wide(argv[2]));
    auto cursor = source->SqlSelect(Wide(argv[3]), kLocationClient, kLockNone, kRandomAccess, nullptr);
    fbl::smart_ptr<I_ZReportEx> report(CreateZReport(nullptr, cursor, fbl::CreateDiskLocation(argv[1])));
    // A refused value comes as the documented error, caught by its type and code.
    try {
      report->put_PreviewZoom(0);
      return 3;
    } catch (const fbl::xReportError& error) {
      if (error.get_ErrorCode() != 611587) return 4;
    }
    // The bitmap of a page is the caller's, freed with the function its comment names.
    void* bitmap = report->PrintToBitmap(1);
    if (!bitmap || static_cast<const char*>(bitmap)[0] != 'B') return 5;
    fbl::ReleasePaintlibBuffer(bitmap);
    report->PrintToDisk(fbl::CreateDiskLocation(argv[4]), kToPDF, 1, report->get_PageCount());
  }
  ZReport_Shutdown();
  return 0;
}
