// Starting the next page of a report.
#include <algorithm>

#include "engine/DataLayout.h"
#include "engine/EventScripts.h"
#include "engine/GenerationExceptions.h"
#include "engine/PageSpill.h"
#include "engine/Report.h"
#include "engine/ReportData.h"
#include "engine/ReportPage.h"

namespace {

constexpr wchar_t kHeaderPending[] = L"@zreport_empty";

void ThrowAtPageLimit(const ZReport& root) {
  const int32_t limit = root.settings.maxPages;
  if (limit > 0 && root.RootGen().pages.size() >= static_cast<size_t>(limit)) throw ZPagesLimitException();
}

// Enters the report and those around it on the root's current page (outermost first) and
// makes their headers that print on each page print again.
void PrepareNewPage(ZReport& report, bool enterReports) {
  const ZPageRef page = report.get_Root()->RootGen().currentPage;
  std::vector<ZReport*> chain;
  for (ZReport* r = &report; r; r = r->get_Parent()) chain.insert(chain.begin(), r);
  const std::vector<ZReport*>& independent = report.get_Root()->RootGen().independentReports;
  for (ZReport* r : chain) {
    if (enterReports && page) page->AddReport(*r);
    for (size_t i = 0; i < r->query.groups.size() && i < r->gen.groups.size(); ++i) {
      const ZAreaRecord* header = r->query.groups[i].header;
      if (header && header->onEachPage) r->gen.groups[i].headerValue = kHeaderPending;
    }
    if (std::find(independent.begin(), independent.end(), r) != independent.end()) break;
  }
}

// Restores a flag on every way out.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : mFlag(flag), mPrevious(flag) { flag = true; }
  ~FlagScope() { mFlag = mPrevious; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& mFlag;
  bool mPrevious;
};

}  // namespace

void ZReport::NewPage(bool enterReports) {
  ZReport& root = *mRoot;
  ZRootGenerationState& rootGen = root.RootGen();
  if (rootGen.newPageInProgress) return;
  ThrowAtPageLimit(root);
  if (gen.blockSnapshot) throw ZKeepTogetherException();
  FlagScope making(rootGen.newPageInProgress);
  std::vector<ZPageRef>& list = rootGen.pages;
  if (rootGen.currentPage && !rootGen.currentPage->body.hasContent) {
    if (!list.empty() && list.back() == rootGen.currentPage) list.pop_back();
    rootGen.currentPage = nullptr;
  }
  // After a roll-back the current page may stand before pages made earlier: go on there.
  // Searched from the end, where the current page nearly always is: a search from the
  // front made a long report's pages cost more the more of them there were.
  const auto found = std::find(list.rbegin(), list.rend(), rootGen.currentPage);
  const auto at = found == list.rend() ? list.end() : std::prev(found.base());
  if (rootGen.currentPage && at != list.end() && std::next(at) != list.end()) {
    rootGen.currentPage = *std::next(at);
    ZPageBody& body = rootGen.currentPage->body;
    body.usedHeight = std::max(0, body.columnStartHeights.empty() ? 0 : body.columnStartHeights.back());
    gen.pageLastRecord = gen.currentRecord;
    PrepareNewPage(*this, enterReports);
    return;
  }
  if (rootGen.currentPage && !rootGen.currentPage->body.nestedReports.empty()) {
    rootGen.currentPage->CloseReport(*rootGen.currentPage->body.nestedReports.front());
  }
  ThrowAtPageLimit(root);
  RunEventScript(*this, kEventPreAddPage);
  rootGen.currentPage = ZPageRef(new ZReportPage(*this));
  if (!list.empty()) rootGen.currentPage->ReserveLike(*list.back());
  list.push_back(rootGen.currentPage);
  SpillFinishedPages(root);
  gen.pageLastRecord = gen.currentRecord;
  PrepareNewPage(*this, enterReports);
  GetDataLayout(*this).GetUsedHeight(*rootGen.currentPage);
}
