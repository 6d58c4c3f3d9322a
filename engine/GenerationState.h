#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "LT/draw/LColor.h"
#include "engine/Counted.h"
#include "engine/PageSpill.h"
#include "platform/shared/Value.h"

class ZControl;
class ZReport;
class ZReportPage;
class ZPaginationSnapshot;
struct ZSnapshotState;
struct ZAreaRecord;

// What page generation keeps per group between records: the instances waiting for the
// group's end, the group value under which the header last printed, the value of the open
// group (none until a record of it prints) and its last record that printed, which its
// footer shows, and the value whose keep-together block did not fit, which is not kept
// together again until the group ends.
struct ZGroupState {
  std::vector<ZInstanceRef> deferred;
  std::wstring headerValue;
  std::optional<std::wstring> footerValue;
  uint32_t lastPrinted = 0;
  std::optional<std::wstring> failedBlockValue;
};

// The page-generation state of one report. Nested reports place onto the top report's
// pages, so what belongs to the whole run is in ZRootGenerationState, which only the top
// report has.
struct ZGenerationState {
  ZGenerationState();
  ~ZGenerationState();
  ZGenerationState(const ZGenerationState&) = delete;
  ZGenerationState& operator=(const ZGenerationState&) = delete;

  bool generating = false;        // a run of this report is in progress
  bool readingRecords = false;    // the run's main query ran: its cursor stays until the run ends
  bool pagesReady = false;
  bool reportFooterPrinted = false;
  bool summariesStarted = false;  // the current record went into the summaries already
  bool independent = false;       // generated on pages of its own (an independent sub-report)
  uint32_t currentRecord = 0;     // 1-based
  uint32_t pageLastRecord = 0;    // the record late controls of the current page are evaluated on
  uint32_t recordCount = 0;       // records this run generates: the cursor's, up to max_records
  int32_t horizontalOrigin = 0;   // added to the x of everything the report places
  int32_t nestingLevel = -1;      // on the root's current page; -1 when not on it
  uint32_t columnCount = 1;       // columns of this run
  std::vector<ZGroupState> groups;  // one per group record of the query, outermost first
  std::vector<ZAreaRecord*> openBands;  // bands being generated, innermost last
  int32_t bodyLeft = -1;  // where band content may go across; -1 until computed
  int32_t bodyWidth = -1;
  LT::LColor backColor;  // of the report band; not set until read

  // The open keep-together block.
  fbl::smart_ptr<ZPaginationSnapshot> blockSnapshot;
  int32_t blockGroup = -1;
  uint32_t blockFirstRecord = 0;
  std::wstring savedKeepTogetherValue;  // the group value of the open block
};

// What a run of the top report shares with every report nested in it: the pages, the live
// roll-back points, the clock of the run, and the lock that lets one run go at a time.
struct ZRootGenerationState {
  ZRootGenerationState();
  ~ZRootGenerationState();
  ZRootGenerationState(const ZRootGenerationState&) = delete;
  ZRootGenerationState& operator=(const ZRootGenerationState&) = delete;

  void ReleasePages();

  std::vector<fbl::smart_ptr<ZReportPage>> pages;
  fbl::smart_ptr<ZReportPage> currentPage;
  std::vector<ZPaginationSnapshot*> liveSnapshots;  // oldest first
  std::vector<std::unique_ptr<ZSnapshotState>> snapshotStates;  // lent to roll-back points
  ZPageSpill spill;
  std::vector<ZReport*> independentReports;  // independent sub-reports being generated
  ZControl* fitInPageControl = nullptr;
  bool newPageInProgress = false;
  bool somethingPlaced = false;
  uintptr_t stackBase = 0;  // lowest address of the generating thread's stack
  fbl::smart_ptr<fbl::I_Value> date, dateTime, time;
  std::wstring fixedText;  // what RegenerateFixed returns
  // One generation at a time per top report, whichever host thread asks.
  std::recursive_mutex mutex;
};
