#include "engine/KeepTogether.h"

#include "engine/DataLayout.h"
#include "engine/PaginationSnapshot.h"
#include "engine/Report.h"

namespace {

constexpr wchar_t kBlockEnded[] = L"@@keep_together_value";

}  // namespace

void EndKeepTogether(ZReport& report) {
  ZGenerationState& gen = report.gen;
  gen.blockSnapshot = nullptr;
  gen.keepTogetherValue = kBlockEnded;
  gen.savedKeepTogetherValue = kBlockEnded;
}

bool RestartKeepTogether(ZReport& report, uint32_t& nextRecord) {
  ZGenerationState& gen = report.gen;
  if (!gen.blockSnapshot) return false;
  nextRecord = gen.blockFirstRecord;
  const ZSnapshotRef block = std::move(gen.blockSnapshot);  // the block is closed from here on
  block->Restore();
  // Its group value is not kept together a second time.
  gen.keepTogetherValue = gen.savedKeepTogetherValue;
  ZReportPage* page = report.get_Root()->RootGen().currentPage.get();
  if (!page || !GetDataLayout(report).NextColumn(*page)) report.NewPage(true);
  return true;
}
