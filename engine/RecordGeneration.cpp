#include "engine/RecordGeneration.h"

#include "LT/text/NumberText.h"
#include "controls/FieldBinding.h"
#include "engine/AreaRecord.h"
#include "engine/DataLayout.h"
#include "engine/GenerateArea.h"
#include "engine/GenerationExceptions.h"
#include "engine/KeepTogether.h"
#include "engine/LayoutMarks.h"
#include "engine/PaginationSnapshot.h"
#include "engine/Report.h"
#include "engine/ReportData.h"

namespace {

constexpr wchar_t kHeaderPending[] = L"@zreport_empty";

std::wstring GroupValue(ZReport& report, const ZGroupRecord& group) {
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>& cursor = report.query.cursor;
  std::wstring text;
  if (cursor && group.column >= 0) ReadColumnText(*cursor, static_cast<uint32_t>(group.column), text);
  return text;
}

void MoveCursor(ZReport& report, uint32_t record) {
  report.gen.currentRecord = record;
  if (report.query.cursor) report.query.cursor->put_Position(record);
}

// The groups after `group` print their headers again with the next record.
void ReopenInnerGroups(ZReport& report, size_t group) {
  for (size_t i = group + 1; i < report.gen.groups.size(); ++i) report.gen.groups[i].headerValue = kHeaderPending;
}

void AppendName(std::wstring& names, const ZAreaRecord& band) {
  if (!names.empty()) names += L" and ";
  names += band.GetAreaName();
}

// The group headers before the first that keeps the body with it; that group's index, or the
// number of groups.
size_t PlacePlainHeaders(ZReport& report, bool bodyPrints) {
  const std::vector<ZGroupRecord>& groups = report.query.groups;
  for (size_t i = 0; i < groups.size(); ++i) {
    ZAreaRecord* header = groups[i].header;
    if (!header) continue;
    if (header->keepBodyTogether || header->keepTogether) return i;
    if (!bodyPrints) continue;  // the header stays due for the group's first record that prints
    std::wstring value = GroupValue(report, groups[i]);
    if (value != report.gen.groups[i].headerValue) {
      ReopenInnerGroups(report, i);
      GenerateArea(report, *header, 0);
    }
    // Placing restores roll-back points, which exchange the group states: no reference into
    // them survives it.
    report.gen.groups[i].headerValue = std::move(value);
  }
  return groups.size();
}

// A group that keeps its records together opens a block, unless a block under the same value
// failed before.
void StartKeepTogether(ZReport& report, size_t first) {
  ZGenerationState& gen = report.gen;
  const std::vector<ZGroupRecord>& groups = report.query.groups;
  for (size_t i = first; i < groups.size() && !gen.blockSnapshot; ++i) {
    if (!groups[i].header || !groups[i].header->keepTogether) continue;
    std::wstring value = GroupValue(report, groups[i]);
    if (gen.groups[i].failedBlockValue == value) continue;
    gen.blockGroup = static_cast<int32_t>(i);
    gen.blockFirstRecord = gen.currentRecord;
    gen.blockSnapshot = TakeSnapshot(report);
    gen.savedKeepTogetherValue = std::move(value);
  }
}

// One try at the headers from `first` on and the body, in the current column; a header or
// body that does not fit raises the column-full error. The page and snapshot of the try are
// left for the caller to roll back to.
void AttemptRecord(ZReport& report, size_t first, bool bodyPrints, uint32_t fallback, ZPageRef& page,
                   ZSnapshotRef& snapshot) {
  ZRootGenerationState& root = report.RootGen();
  page = root.currentPage;
  snapshot = TakeSnapshot(report);
  const int32_t y0 = page ? page->NextY() : 0;
  const bool debug = report.get_Root()->showLayout;
  std::wstring names;
  const std::vector<ZGroupRecord>& groups = report.query.groups;
  for (size_t i = first; i < groups.size(); ++i) {
    ZAreaRecord* header = groups[i].header;
    if (!header || !bodyPrints) continue;
    std::wstring value = GroupValue(report, groups[i]);
    if (value != report.gen.groups[i].headerValue) {
      ReopenInnerGroups(report, i);
      if (debug) AppendName(names, *header);
      if (!GenerateArea(report, *header, kStayInPlace | fallback)) throw ZColumnFullException(y0, names);
    }
    report.gen.groups[i].headerValue = std::move(value);
  }
  const int32_t y = root.currentPage ? root.currentPage->NextY() : 0;
  ZAreaRecord& bodyBand = *report.data->reportBody;
  const ZAreaInstanceRef body = GenerateArea(report, bodyBand, (first < groups.size() ? kStayInPlace : 0) | fallback);
  if (!body) {
    if (!bodyPrints) return;
    if (debug) AppendName(names, bodyBand);
    throw ZColumnFullException(y, names);
  }
  GetDataLayout(report).FinishPage(*body);
}

}  // namespace

void SyncGroupStates(ZReport& report) { report.gen.groups.resize(report.query.groups.size()); }

// The headers are due by their stored value alone, not by the record number: a block that
// starts again at the first record finds its headers printed by the state it rolled back to.
void StartGroups(ZReport& report) {
  SyncGroupStates(report);
  for (ZGroupState& group : report.gen.groups) {
    group.headerValue = kHeaderPending;
    group.footerValue.reset();
    group.failedBlockValue.reset();
  }
}

// A group is open from its first record that prints to the last: records that do not print
// neither open nor end a group, and a footer shows the group's last record that printed, on
// which its summaries stopped. Past the last record every open group ends.
void CloseChangedGroups(ZReport& report) {
  ZGenerationState& gen = report.gen;
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor = report.query.cursor;
  ZAreaRecord* body = report.data->reportBody;
  const std::vector<ZGroupRecord>& groups = report.query.groups;
  if (!cursor || !report.get_Root()->RootGen().currentPage || !body || groups.empty()) return;
  SyncGroupStates(report);
  if (cursor->get_Position() != gen.currentRecord) cursor->put_Position(gen.currentRecord);
  // Past the last record generated: with max_records that comes before the cursor's end.
  const bool pastEnd = gen.currentRecord > gen.recordCount;
  if (!pastEnd && !body->PrintsNow()) return;
  std::vector<std::wstring> values;
  size_t changed = groups.size();
  for (size_t i = 0; i < groups.size(); ++i) {
    values.push_back(pastEnd ? std::wstring() : GroupValue(report, groups[i]));
    const std::optional<std::wstring>& open = gen.groups[i].footerValue;
    if (changed == groups.size() && open && (pastEnd || values[i] != *open)) changed = i;
  }
  const uint32_t current = gen.currentRecord;
  for (size_t i = groups.size(); i-- > changed;) {
    MoveCursor(report, gen.groups[i].lastPrinted);
    std::vector<ZInstanceRef> deferred = std::move(gen.groups[i].deferred);
    gen.groups[i].deferred.clear();
    for (const ZInstanceRef& instance : deferred) instance->control().Place(instance.get());
    if (groups[i].footer) GenerateArea(report, *groups[i].footer, 0);
    MoveCursor(report, current);
    gen.groups[i].footerValue.reset();
    gen.groups[i].failedBlockValue.reset();
    if (gen.blockSnapshot && static_cast<int32_t>(i) <= gen.blockGroup) EndKeepTogether(report);
  }
  if (pastEnd) return;
  // Placing restores roll-back points, which exchange the group states: they are set last.
  for (size_t i = 0; i < groups.size(); ++i) {
    gen.groups[i].footerValue = std::move(values[i]);
    gen.groups[i].lastPrinted = current;
  }
}

void GenerateRecord(ZReport& report) {
  ZAreaRecord* body = report.data->reportBody;
  if (!body) return;
  SyncGroupStates(report);
  const bool bodyPrints = body->PrintsNow();
  ZRootGenerationState& root = report.RootGen();
  bool retry = true;
  // Once a fresh page did not hold the record either: kSplitTexts, then kPlaceClipped.
  uint32_t fallback = 0;
  for (;;) {
    const size_t first = PlacePlainHeaders(report, bodyPrints);
    StartKeepTogether(report, first);
    for (;;) {
      ZPageRef page;
      ZSnapshotRef snapshot;
      try {
        AttemptRecord(report, first, bodyPrints, fallback, page, snapshot);
        return;
      } catch (const ZColumnFullException& e) {
        if (snapshot) snapshot->Restore();
        NoteSplit(report, e.message(), e.y());
        if (page && GetDataLayout(report).NextColumn(*page)) continue;
        if (root.fitInPageControl) throw;
        std::wstring text = L"Record ";
        LT::AppendInt(text, report.gen.currentRecord);
        if (!root.currentPage || (!retry && (fallback & kPlaceClipped))) {
          report.LogError(text + L" is left out: " + body->GetAreaName() + L" does not fit in page");
          return;
        }
        // Nothing of a record may vanish: on the fresh page its growing texts go on over the
        // pages by lines; failing that it goes whole, clipped where the page ends.
        if (!retry && !fallback) {
          fallback = kSplitTexts;
          continue;
        }
        if (!retry) {
          report.LogError(text + L" does not fit in page: drawn clipped on a page of its own");
          fallback = kPlaceClipped;
          continue;
        }
      }
      retry = false;
      report.NewPage(true);
      break;
    }
  }
}
