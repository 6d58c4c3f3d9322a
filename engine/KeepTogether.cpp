#include "engine/KeepTogether.h"

#include "engine/DataLayout.h"
#include "engine/PaginationSnapshot.h"
#include "engine/Report.h"

void EndKeepTogether(ZReport& report) {
  ZGenerationState& gen = report.gen;
  gen.blockSnapshot = nullptr;
  gen.savedKeepTogetherValue.clear();
}

bool RestartKeepTogether(ZReport& report, uint32_t& nextRecord) {
  ZGenerationState& gen = report.gen;
  if (!gen.blockSnapshot) return false;
  nextRecord = gen.blockFirstRecord;
  const ZSnapshotRef block = std::move(gen.blockSnapshot);  // the block is closed from here on
  block->Restore();
  // Its group value is not kept together a second time. The failure is the group's own: a
  // block of an inner group that ends in between must not let this one be tried again, or
  // the two would send each other back to the same record for ever.
  const size_t group = static_cast<size_t>(gen.blockGroup);
  if (group < gen.groups.size()) gen.groups[group].failedBlockValue = gen.savedKeepTogetherValue;
  ZReportPage* page = report.get_Root()->RootGen().currentPage.get();
  // A block that began at the top of its column gets no more room in the next one: it goes
  // on where it began, rather than leave that column empty.
  const int32_t level = report.gen.nestingLevel;
  if (page && level >= 0 && static_cast<size_t>(level) < page->body.columnHasContent.size() &&
      !page->body.columnHasContent[static_cast<size_t>(level)]) {
    return true;
  }
  if (!page || !GetDataLayout(report).NextColumn(*page)) report.NewPage(true);
  return true;
}
