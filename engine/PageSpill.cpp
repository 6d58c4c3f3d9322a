// Spilling finished pages. A page's items and fills are the bulk of what a long report keeps
// until its page count is known (about a hundred bytes of objects and texts per placed
// control). Once the finished pages held as objects are estimated to take more than the
// budget, the oldest of them are packed (PackedItems.h) and appended to one temporary file;
// the page keeps the offset and size, and output reads them back and makes objects again for
// as long as it draws the page. The root counts the finished pages not yet moved in a window
// [firstKept, windowEnd) with their estimated memory, so each new page costs only the pages
// that became finished since the last one.
#include "engine/PageSpill.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

#include "LT/text/Utf8.h"
#include "engine/PackedItems.h"
#include "engine/PaginationSnapshot.h"
#include "engine/Report.h"
#include "engine/ReportPage.h"
#include "include/zreport/Report.h"

namespace {

std::atomic<uint64_t> gKeptPagesMemory{uint64_t{8} << 20};

std::string ErrorText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The text's heap share: the shared block, and the characters beyond the short-text buffer.
uint64_t TextMemory(const std::wstring& text) {
  return 64 + (text.size() > 3 ? (text.capacity() + 1) * sizeof(wchar_t) : 0);
}

// Where the page stands in the list; the list's size when it is not in it.
size_t PositionOf(const std::vector<ZPageRef>& pages, const ZReportPage* page) {
  for (size_t i = pages.size(); i-- > 0;) {
    if (pages[i].get() == page) return i;
  }
  return pages.size();
}

// Pages before this one are finished: the current page and those of live roll-back points
// may still change, and so may every page after them.
size_t FinishedEnd(const ZRootGenerationState& gen) {
  size_t end = PositionOf(gen.pages, gen.currentPage.get());
  for (const ZPaginationSnapshot* snapshot : gen.liveSnapshots) {
    if (const ZReportPage* page = snapshot->Page()) end = std::min(end, PositionOf(gen.pages, page));
  }
  return end;
}

// The estimate the page was counted with; worked out again when the list moved under the
// window and it was not counted.
uint64_t TakeCounted(ZPageSpill& spill, const ZReportPage& page) {
  while (!spill.counted.empty() && spill.counted.front().first != &page) spill.counted.pop_front();
  if (spill.counted.empty()) return page.EstimatedItemMemory();
  const uint64_t memory = spill.counted.front().second;
  spill.counted.pop_front();
  return memory;
}

}  // namespace

namespace fbl::zsql {

void ZReport_SetKeptPagesMemory(uint64_t bytes) { gKeptPagesMemory = bytes; }

}  // namespace fbl::zsql

uint64_t KeptPagesMemory() { return gKeptPagesMemory; }

ZPageSpillFile::ZPageSpillFile() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) {
    mProblem = "no temporary folder: " + error.message();
    return;
  }
  std::string path = (folder / "zreport-pages-XXXXXX").string();
  mFile = mkstemp(path.data());
  if (mFile < 0) {
    mProblem = ErrorText(("cannot make " + path).c_str());
    return;
  }
  unlink(path.c_str());  // the open file stays usable; the name is gone at once
}

ZPageSpillFile::~ZPageSpillFile() {
  if (mFile >= 0) close(mFile);
}

bool ZPageSpillFile::Append(std::string_view bytes, uint64_t& offset) {
  if (mFile < 0 || !mProblem.empty()) return false;
  offset = mEnd;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(mFile, bytes.data() + done, bytes.size() - done, static_cast<off_t>(mEnd + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      mProblem = ErrorText("cannot write the temporary file of kept pages");
      return false;
    }
    done += static_cast<size_t>(n);
  }
  mEnd += bytes.size();
  return true;
}

bool ZPageSpillFile::Read(uint64_t offset, uint64_t size, std::string& bytes) const {
  if (mFile < 0) return false;
  bytes.resize(size);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(mFile, bytes.data() + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ZReportPage::Spill(const std::shared_ptr<ZPageSpillFile>& file) {
  if (mSpilled) return true;
  auto spilled = std::make_unique<Spilled>();
  std::string& bytes = file->PackBuffer();
  PackPageItemsInto(mItems, mFills, spilled->live, bytes);
  if (!file->Append(bytes, spilled->offset)) return false;
  spilled->size = bytes.size();
  spilled->file = file;
  mSpilled = std::move(spilled);
  mItems = std::vector<ZInstanceRef>();
  mFills = std::vector<ZFillRef>();
  // The page's bands placed it and hold its items too; a finished page places nothing more.
  body.headerBands = std::vector<ZAreaInstanceRef>();
  body.bottomBands = std::vector<ZAreaInstanceRef>();
  return true;
}

bool ZReportPage::OutputItems(std::vector<ZInstanceRef>& items, std::vector<ZFillRef>& fills) const {
  if (!mSpilled) {
    items = mItems;
    fills = mFills;
    return true;
  }
  thread_local std::string bytes;  // its room kept from page to page
  const bool read = mSpilled->file->Read(mSpilled->offset, mSpilled->size, bytes) &&
                    UnpackPageItems(bytes, mSpilled->live, items, fills);
  // Nothing places on a finished page; should anything have, it is drawn too.
  items.insert(items.end(), mItems.begin(), mItems.end());
  fills.insert(fills.end(), mFills.begin(), mFills.end());
  return read;
}

const std::vector<ZInstanceRef>& ZReportPage::LiveItems() const { return mSpilled ? mSpilled->live : mItems; }

uint64_t ZReportPage::EstimatedItemMemory() const {
  uint64_t bytes = mFills.size() * (sizeof(ZFillRecord) + 32);
  for (const ZInstanceRef& item : mItems) {
    bytes += sizeof(ZControlInstance) + 32;
    const ZRecordText* texts[] = {&item->displayText, &item->sourceText, &item->wrappedText, &item->shownLines,
                                  &item->link};
    for (size_t i = 0; i < std::size(texts); ++i) {
      const bool repeated = i > 0 && *texts[i] == item->displayText;
      if (*texts[i] && !repeated) bytes += TextMemory(**texts[i]);
    }
  }
  return bytes;
}

void SpillFinishedPages(ZReport& root) {
  ZRootGenerationState& gen = root.RootGen();
  ZPageSpill& spill = gen.spill;
  if (spill.failed) return;
  const uint64_t budget = KeptPagesMemory();
  const size_t end = std::min(FinishedEnd(gen), gen.pages.size());
  spill.windowEnd = std::max(std::min(spill.windowEnd, gen.pages.size()), spill.firstKept);
  for (; spill.windowEnd < end; ++spill.windowEnd) {
    const ZReportPage* page = gen.pages[spill.windowEnd].get();
    const uint64_t memory = page->EstimatedItemMemory();
    spill.windowMemory += memory;
    spill.counted.emplace_back(page, memory);
  }
  while (spill.windowMemory > budget && spill.firstKept < spill.windowEnd) {
    ZReportPage& page = *gen.pages[spill.firstKept++];
    const uint64_t memory = TakeCounted(spill, page);
    spill.windowMemory -= std::min(memory, spill.windowMemory);
    if (!page.body.lateControlsDone) continue;  // never closed: it keeps its objects
    if (!spill.file) spill.file = std::make_shared<ZPageSpillFile>();
    if (!page.Spill(spill.file)) {
      spill.failed = true;
      root.AddLogMessage(ZReport::kLogWarning | ZReport::kLogAlways, L"Finished pages stay in memory: " +
                                                   LT::FromUtf8(spill.file->Problem()));
      return;
    }
  }
}
