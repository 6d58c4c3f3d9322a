/*
 * Defines the constructors and destructors of both generation states here, where the snapshot and
 * page types the header merely declares are included.
 */
#include "engine/GenerationState.h"

#include "engine/PaginationSnapshot.h"
#include "engine/ReportPage.h"

ZGenerationState::ZGenerationState() = default;
ZGenerationState::~ZGenerationState() = default;

ZRootGenerationState::ZRootGenerationState() = default;

ZRootGenerationState::~ZRootGenerationState() { ReleasePages(); }

void ZRootGenerationState::ReleasePages() {
  currentPage = nullptr;
  pages.clear();
}
