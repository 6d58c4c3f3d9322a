// Turning a loaded report into its pages: the run around the record loop.
#include <pthread.h>

#include <algorithm>
#include <exception>
#include <limits>

#include "LT/io/LStopwatch.h"
#include "LT/props/PropertyKeys.h"
#include "LT/text/NumberText.h"
#include "LT/text/Utf8.h"
#include "controls/Control.h"
#include "controls/SummaryDescriptor.h"
#include "engine/DataLayout.h"
#include "engine/EventScripts.h"
#include "engine/GenerateArea.h"
#include "engine/GenerationExceptions.h"
#include "engine/KeepTogether.h"
#include "engine/MainQuery.h"
#include "engine/PaginationSnapshot.h"
#include "engine/RecordGeneration.h"
#include "engine/Report.h"
#include "engine/ReportData.h"
#include "engine/ReportGeometry.h"
#include "engine/ReportPage.h"
#include "platform/shared/Value.h"

namespace {

constexpr uint32_t kMaxColumns = ZReportPage::kMaxColumnIndex + 1;
constexpr uint32_t kTimingLine = ZReport::kLogNoPage | fbl::zsql::I_ReportLink::kLogInformation;

// The lowest address of the calling thread's stack; 0 when the system does not tell.
uintptr_t StackBase() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* base = nullptr;
  size_t size = 0;
  const int result = pthread_attr_getstack(&attributes, &base, &size);
  pthread_attr_destroy(&attributes);
  return result == 0 ? reinterpret_cast<uintptr_t>(base) : 0;
}

// A label report fits as many labels across as the page's width holds.
uint32_t LabelColumns(ZReport& report) {
  const int64_t width = report.settings.reportWidth;
  const LT::LSceneProperty* spacingProperty = report.BandProperty(LT::key::column_spacing);
  // A spacing in millimetres times any scale stays a length: saturated, never a wild cast.
  const int64_t spacing = fbl::SaturateToInt32(
      fbl::TruncateToInt64((spacingProperty ? spacingProperty->GetInt() : 5) * report.pageSetup.scaleX));
  const ZPageSetup& page = report.pageSetup;
  const int64_t available =
      page.OrientedWidth() - page.rightMargin - page.leftMargin - report.settings.gutterWidth;
  // A spacing that takes back a label's width would divide by zero or step backwards.
  if (width <= 0 || width + spacing <= 0 || 2 * width + spacing > available) return 1;
  const int64_t columns = (available + spacing) / (width + spacing);
  return static_cast<uint32_t>(std::clamp<int64_t>(columns, 1, std::numeric_limits<uint32_t>::max()));
}

// Column indexes are kept in one byte per nesting level: more columns than that holds are
// not laid out.
uint32_t CappedColumns(ZReport& report, uint32_t columns) {
  if (columns <= kMaxColumns) return columns;
  std::wstring text = L"The report asks for ";
  LT::AppendInt(text, columns);
  text += L" columns; a page holds at most ";
  LT::AppendInt(text, kMaxColumns);
  report.LogError(text);
  return kMaxColumns;
}

// Every run starts from empty summaries, so totals taken after all pages do not add up
// over runs, and from no open block or waiting instances of an earlier run.
void ResetRunState(ZReport& report) {
  ZGenerationState& gen = report.gen;
  for (const auto& summary : report.summaries) {
    summary->total.Restart();
    summary->fieldCursor = nullptr;
  }
  SyncGroupStates(report);
  for (ZGroupState& group : gen.groups) group.deferred.clear();
  gen.blockSnapshot = nullptr;
  gen.nestingLevel = -1;
  gen.columnCount = CappedColumns(report, static_cast<uint32_t>(std::max(1, report.settings.columnCount)));
}

void StartGeneration(ZReport& report) {
  ZGenerationState& gen = report.gen;
  ResetRunState(report);
  if (report.get_Root() == &report) {
    ZRootGenerationState& run = report.RootGen();
    run.stackBase = StackBase();
    run.date = nullptr;
    run.dateTime = nullptr;
    run.time = nullptr;
    run.pages.clear();
    run.currentPage = nullptr;
    // Drawing leaves the number of the page it drew; the new pages are numbered by their count.
    report.drawnPage = -1;
    report.retiredReports.clear();  // no page shows their controls any more
    run.spill = ZPageSpill();
    if (report.settings.labelReport && report.settings.reportWidth != 0 && report.HasReportBand()) {
      gen.columnCount = CappedColumns(report, LabelColumns(report));
    }
  }
  WarnContentPastPaper(report);
  gen.currentRecord = 1;
  gen.summariesStarted = false;
  gen.recordCount = 0;
  if (report.query.cursor) report.query.cursor->FirstRecord();
  ZRootGenerationState& root = report.RootGen();
  if (!root.currentPage) report.NewPage(false);
  ZReportData& data = *report.data;
  const LT::LSceneProperty* before = data.reportHeader ? data.reportHeader->strip->FindProperty(LT::key::before_page_header)
                                                      : nullptr;
  const bool headerFirst = before ? before->GetBool() : report.settings.formatVersion >= 1;
  if (data.reportHeader && headerFirst) GenerateArea(report, *data.reportHeader, 0);
  if (root.currentPage && !root.currentPage->AddReport(report)) {
    report.NewPage(true);
    if (root.currentPage) root.currentPage->AddReport(report);
  }
  if (data.reportHeader && !headerFirst) GenerateArea(report, *data.reportHeader, 0);
}

// A keep-together failure with no block of the report's own open has no roll-back point, so
// what was left of the record (or of the closing group footers) is not placed: said, not
// dropped in silence.
void ReportCutShort(ZReport& report, uint32_t record, bool closing) {
  std::wstring text = L"Keep-together failed with no block open: ";
  if (closing) {
    text += L"the group footers after the last record are left out";
  } else {
    text += L"record ";
    LT::AppendInt(text, record);
    text += L" is cut short";
  }
  report.LogError(text);
}

// The records, then the groups still open after the last one (with the current record one
// past it), all under the same keep-together handling: a footer that breaks an open block
// restarts the block like a record does.
void GenerateRecords(ZReport& report) {
  ZGenerationState& gen = report.gen;
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor = report.query.cursor;
  ZAreaRecord* body = report.data->reportBody;
  if (!body || !cursor) {
    gen.currentRecord += 1;
    return;
  }
  uint32_t count = cursor->get_RecordCount();
  if (report.settings.maxRecords != 0) count = std::min(count, static_cast<uint32_t>(report.settings.maxRecords));
  gen.recordCount = count;
  StartGroups(report);
  gen.pageLastRecord = 0;
  ZRootGenerationState& root = report.RootGen();
  for (uint32_t record = 1;;) {
    const bool closing = record > count;
    if (closing) {
      gen.currentRecord = count + 1;
      if (count == 0) return;  // no record opened a group, so none ends
    } else {
      if (root.currentPage && !root.currentPage->body.hasContent) gen.pageLastRecord = record;
      gen.currentRecord = record;
      cursor->put_Position(record);
      gen.summariesStarted = false;
    }
    try {
      CloseChangedGroups(report);
      if (closing) return;
      GenerateRecord(report);
      gen.pageLastRecord = record;
      ++record;
    } catch (const ZKeepTogetherException&) {
      if (RestartKeepTogether(report, record)) continue;
      if (report.get_Parent()) throw;
      ReportCutShort(report, record, closing);
      if (closing) return;
      ++record;
    }
  }
}

// Whether the report, or one nested in it, stands in a later column than its first. The
// columns of the reports around it do not count: a nested report's footer follows its parent
// into the column the parent stands in.
bool StandsInLaterColumn(const ZReportPage& page, const ZReport& report) {
  const size_t from = report.gen.nestingLevel > 0 ? static_cast<size_t>(report.gen.nestingLevel) : 0;
  for (size_t level = from; level < ZReportPage::kColumnLevels; ++level) {
    if (page.ColumnIndex(level) != 0) return true;
  }
  return false;
}

void PlaceLastPageFooter(ZReport& report) {
  ZRootGenerationState& run = report.RootGen();
  ZReportData& data = *report.data;
  if (report.settings.ignorePagination) {
    ZAreaRecord* footer = data.lastPageFooter ? data.lastPageFooter : data.pageFooter;
    if (footer) GenerateArea(report, *footer, kPlaceWithoutChecks);
    return;
  }
  if (!run.currentPage || !data.lastPageFooter) return;
  ZAreaRecord& footer = *data.lastPageFooter;
  const ZSnapshotRef snapshot = TakeSnapshot(report);
  run.currentPage->RemovePageFooter(report);
  if (!run.currentPage->PlacePageFooter(footer)) {
    snapshot->Restore();
    report.NewPage(true);
    run.currentPage->RemovePageFooter(report);
    if (run.currentPage->PlacePageFooter(footer)) run.currentPage->body.hasContent = true;
  }
  if (const ZAreaInstanceRef& placed = footer.lastInstance) {
    for (const ZInstanceRef& instance : placed->instances) {
      if (instance->control().get_EvaluationTime() != kEvaluateAfterAllPages) instance->control().Place(instance.get());
    }
  }
}

void FinishGeneration(ZReport& report) {
  ZRootGenerationState& root = report.RootGen();
  ZReportData& data = *report.data;
  // Closing takes the report back to its first column, so where the data ended is read
  // before: a footer placed in the first column of a page whose later columns hold the last
  // records would sit over that column's records.
  const bool laterColumn = root.currentPage && StandsInLaterColumn(*root.currentPage, report);
  if (root.currentPage) root.currentPage->CloseReport(report);
  if (root.currentPage && data.reportFooter) {
    if (laterColumn) report.NewPage(true);
    GenerateArea(report, *data.reportFooter, 0);
    if (root.currentPage) root.currentPage->CloseReport(report);
  }
  const bool top = report.get_Root() == &report;
  if (top) PlaceLastPageFooter(report);
  if (top && root.currentPage && report.settings.ignorePagination) {
    GetDataLayout(report).AddSpace(*root.currentPage, root.currentPage->marginBottom, LT::GetTransparentColor());
  }
  if (top && root.currentPage) {
    const bool listed = std::find(root.pages.begin(), root.pages.end(), root.currentPage) != root.pages.end();
    if (!listed && (root.currentPage->body.hasContent || root.pages.empty())) root.pages.push_back(root.currentPage);
  }
  RunEventScript(report, kEventPostBuild);
}

// Page reports of a multi-page definition run with the owner's parameter values and
// generation clock; their pages join the owner's, interleaved for a label report.
void MergePageReports(ZReport& report, int32_t origin) {
  ZRootGenerationState& run = report.RootGen();
  std::vector<ZPageRef>& pages = run.pages;
  for (const std::unique_ptr<ZReport>& pageReport : report.data->pageReports) {
    pageReport->RootGen().date = run.date;
    pageReport->RootGen().dateTime = run.dateTime;
    pageReport->RootGen().time = run.time;
    pageReport->showLayout = report.showLayout;
    pageReport->dirty = true;
    std::swap(report.query.parameters, pageReport->query.parameters);
    try {
      pageReport->PreprocessAllPages(origin);
    } catch (...) {
      std::swap(report.query.parameters, pageReport->query.parameters);
      throw;
    }
    std::swap(report.query.parameters, pageReport->query.parameters);
    size_t merged = 0;
    for (const ZPageRef& page : pageReport->RootGen().pages) {
      if (!page->body.hasContent) continue;
      const size_t at = 1 + 2 * merged++;
      if (report.settings.labelReport && at < pages.size()) {
        pages.insert(pages.begin() + static_cast<std::ptrdiff_t>(at), page);
      } else {
        pages.push_back(page);
      }
    }
  }
}

// Values that need the page count are computed once all pages exist, each on its page.
void EvaluateAfterAllPages(ZReport& report) {
  std::vector<ZReport*> numbered;
  const std::vector<ZPageRef>& pages = report.RootGen().pages;
  for (size_t i = 0; i < pages.size(); ++i) {
    // A packed page's items that can still change stayed objects.
    for (const ZInstanceRef& item : pages[i]->LiveItems()) {
      ZControl& control = item->control();
      auto* owner = static_cast<ZReport*>(control.get_Owner());
      if (std::find(numbered.begin(), numbered.end(), owner) == numbered.end()) numbered.push_back(owner);
      owner->drawnPage = static_cast<int32_t>(i + 1);
      if (control.get_EvaluationTime() == kEvaluateAfterAllPages) control.Place(item.get());
    }
  }
  for (ZReport* owner : numbered) owner->drawnPage = -1;
}

void MergeSubReportPages(ZReport& report, int32_t origin) {
  ZRootGenerationState& run = report.RootGen();
  const bool top = report.get_Root() == &report;
  if (top) {
    if (run.pages.size() > 1 && !run.pages.back()->body.hasContent) run.pages.pop_back();
    run.currentPage = nullptr;
  }
  MergePageReports(report, origin);
  if (top && !report.get_MultiPageOwner()) EvaluateAfterAllPages(report);
  report.dirty = false;
}

class GeneratingScope {
 public:
  explicit GeneratingScope(bool& flag) : mFlag(flag) { flag = true; }
  ~GeneratingScope() { mFlag = false; }
  GeneratingScope(const GeneratingScope&) = delete;
  GeneratingScope& operator=(const GeneratingScope&) = delete;

 private:
  bool& mFlag;
};

// The run's script errors are tallied from here to its end, when the counts are logged.
class ScriptErrorRun {
 public:
  explicit ScriptErrorRun(ZReportScripts* scripts) : mScripts(scripts) {
    if (mScripts) mScripts->OpenErrorTally();
  }
  ~ScriptErrorRun() {
    if (!mScripts) return;
    try {
      mScripts->CloseErrorTally();
    } catch (...) {  // a log line that cannot be made must not end the program
    }
  }
  ScriptErrorRun(const ScriptErrorRun&) = delete;
  ScriptErrorRun& operator=(const ScriptErrorRun&) = delete;

 private:
  ZReportScripts* mScripts;
};

}  // namespace

void ZReport::PreprocessAllPages(int32_t horizontalOrigin) {
  // The engine lock goes first and entirely: a host thread waiting here must not hold it
  // while this report's generation needs it.
  StGlobalEngineUnlock unlock;
  const ZParentReportLink::Turn turn = DataSourceTurn();
  std::lock_guard<std::recursive_mutex> serial(RootGen().mutex);
  if (gen.generating) return;
  GeneratingScope generating(gen.generating);
  if (!dirty && !mParent) return;
  if (!data || !HasReportBand()) return;
  // A run of the top report: its files and addresses under the policy as it is now, with
  // the whole time for fetching.
  if (mRoot == this) get_BitmapCache()->StartRun();
  // Reports sharing a data source each take its log over for their own run: it keeps only
  // the last report made, whose log then got the others' failing queries.
  RelinkDataSource();
  gen.pagesReady = false;
  gen.reportFooterPrinted = false;
  RunEventScript(*this, kEventPreBuild);
  // Only a report whose scripts exist has errors to tally; pre_build made them if it has any.
  const ScriptErrorRun scriptErrors(mScripts.get());
  if (query.dirty && query.dataSource) {
    query.dirty = false;
    try {
      BuildMainQuery(*this, query.binds, nullptr);
    } catch (...) {
      query.dirty = true;
      throw;
    }
    // A report over a data source has its first cursor only now.
    if (query.xmpMetadata.empty()) GenerateXmpMetadata(*this);
  }
  if (!query.cursor) {
    // A sub-report may stand without records; a top report without them prints none, so
    // the host hears why (a data source that gave no result, or none given).
    if (!mParent) LogError(query.dataSource ? L"The query gave no result: the report has no records"
                                            : L"The report has no data source: it has no records");
    return;
  }
  // From here the records come from this cursor: a parameter or sort change that a script
  // makes now must not put another one in its place halfway through the run.
  GeneratingScope reading(gen.readingRecords);
  const LT::LStopwatch stopwatch;
  gen.horizontalOrigin = horizontalOrigin;
  std::exception_ptr nestedFailure;
  try {
    StartGeneration(*this);
    GenerateRecords(*this);
    FinishGeneration(*this);
  } catch (const ZPagesLimitException&) {
    if (mRoot->RootGen().currentPage) mRoot->RootGen().currentPage->CloseReport(*this);
    RunEventScript(*this, kEventPostBuild);
    if (mRoot != this) throw;
    const int32_t limit = settings.maxPages;
    if (limit > 0 && RootGen().pages.size() > static_cast<size_t>(limit)) RootGen().pages.resize(static_cast<size_t>(limit));
    // The run ends well, yet what follows the limit is lost: kept even with logging off.
    AddLogMessage(kLogWarning | kLogAlways | kLogNoPage,
                  L"Page generation stopped at page " + std::to_wstring(RootGen().pages.size()) + L", the report's limit of " +
                      std::to_wstring(limit) + L" pages (max_pages); the rest is left out");
  } catch (const ZColumnFullException&) {
    RunEventScript(*this, kEventPostBuild);
    if (mRoot->RootGen().fitInPageControl) throw;
  } catch (const std::exception& e) {
    RunEventScript(*this, kEventPostBuild);
    if (mRoot != this) {
      nestedFailure = std::current_exception();
    } else {
      // The pages made so far stay; the log tells that the report is cut short.
      LogError(L"Page generation stopped: " + LT::FromUtf8(std::string(e.what())));
    }
  } catch (...) {
    RunEventScript(*this, kEventPostBuild);
    if (mRoot != this) {
      nestedFailure = std::current_exception();
    } else {
      LogError(L"Page generation stopped by an unknown failure");
    }
  }
  if (nestedFailure) std::rethrow_exception(nestedFailure);
  gen.pagesReady = true;
  MergeSubReportPages(*this, horizontalOrigin);
  if (mRoot == this && !mMultiPageOwner) {
    AddLogMessage(kTimingLine, L"Preprocess all pages: " + stopwatch.GetElapsedText() + L"\n");
  }
}
