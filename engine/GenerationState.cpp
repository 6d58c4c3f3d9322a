#include "engine/GenerationState.h"

#include "engine/PaginationSnapshot.h"
#include "engine/ReportPage.h"

ZGenerationState::ZGenerationState() = default;

// Pages go before the block's roll-back point, which no longer has a page to restore.
ZGenerationState::~ZGenerationState() {
  ReleasePages();
  blockSnapshot = nullptr;
}

void ZGenerationState::ReleasePages() {
  currentPage = nullptr;
  pages.clear();
}
