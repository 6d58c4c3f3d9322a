#pragma once

#include <memory>
#include <mutex>

#include "include/zreport/DataSource.h"
#include "include/zreport/ReportLink.h"
#include "platform/shared/EngineLock.h"

// A report's place as a data source's parent report. The data source keeps a plain pointer,
// so the report takes it back when it goes, unless another report has taken it over since.
class ZParentReportLink {
 public:
  ZParentReportLink() = default;
  ~ZParentReportLink() { Clear(); }
  ZParentReportLink(const ZParentReportLink&) = delete;
  ZParentReportLink& operator=(const ZParentReportLink&) = delete;

  // Reports sharing a data source take turns with it while they run: it has one parent for
  // its log, so two runs at once logged into each other's logs, and a report going away could
  // be written to by the other's query after it was freed. Held on the source's own
  // (recursive) lock, with the engine lock let go meanwhile (the run in turn may need it);
  // no turn without a source.
  class Turn {
   public:
    explicit Turn(const ZParentReportLink& link);

   private:
    StGlobalEngineUnlock mUnlock;  // first: released before the wait, taken back last
    std::shared_ptr<std::recursive_mutex> mMutex;
    std::unique_lock<std::recursive_mutex> mLock;
  };

  // A null source links nothing.
  void Set(fbl::smart_ptr<fbl::zsql::I_DataSource> source, fbl::zsql::I_ReportLink* report);
  // Points the data source at this report again.
  void Relink();
  void Clear();

 private:
  fbl::smart_ptr<fbl::zsql::I_DataSource> mSource;
  fbl::zsql::I_ReportLink* mReport = nullptr;
};
