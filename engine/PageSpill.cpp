// Packing and spilling finished pages. A page's items and fills are the bulk of what a long
// report keeps until its page count is known (as objects, a few hundred bytes of instance
// and texts per placed control). A page is packed (PackedItems.h) as soon as it is finished,
// while its objects are still in the cache, and the objects go at once, so the heap holds
// only the pages still being placed, not thousands of small blocks of every age. Once the
// packed pages in memory take more than the budget, the oldest are appended to one temporary
// file; such a page keeps the offset and size. Output unpacks a page for as long as it draws
// it.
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

void ZReportPage::Pack(std::string& buffer) {
  if (mPacked) return;
  auto packed = std::make_unique<Packed>();
  PackPageItemsInto(mItems, mFills, packed->live, buffer);
  packed->bytes.assign(buffer);  // its own size, where the buffer has the room of the largest page
  mPacked = std::move(packed);
  mItems = std::vector<ZInstanceRef>();
  mFills = std::vector<ZFillRef>();
  // The page's bands placed it and hold its items too; a finished page places nothing more.
  body.headerBands = std::vector<ZAreaInstanceRef>();
  body.bottomBands = std::vector<ZAreaInstanceRef>();
}

uint64_t ZReportPage::PackedMemory() const { return mPacked ? mPacked->bytes.size() : 0; }

bool ZReportPage::MoveToFile(const std::shared_ptr<ZPageSpillFile>& file) {
  if (!mPacked || mPacked->file) return true;
  if (!file->Append(mPacked->bytes, mPacked->offset)) return false;
  mPacked->size = mPacked->bytes.size();
  mPacked->file = file;
  std::string().swap(mPacked->bytes);  // assigning an empty text would keep the room
  return true;
}

bool ZReportPage::OutputItems(ZOutputItems& out) const {
  out.Restart();
  bool read = true;
  if (mPacked) {
    thread_local std::string bytes;  // its room kept from page to page
    read = mPacked->file ? mPacked->file->Read(mPacked->offset, mPacked->size, bytes) &&
                               UnpackPageItems(bytes, mPacked->live, out)
                         : UnpackPageItems(mPacked->bytes, mPacked->live, out);
  }
  // A page that is not packed has its objects; nothing places on a packed one, but should
  // anything have, it is drawn too.
  out.items.insert(out.items.end(), mItems.begin(), mItems.end());
  out.fills.insert(out.fills.end(), mFills.begin(), mFills.end());
  return read;
}

const std::vector<ZInstanceRef>& ZReportPage::LiveItems() const { return mPacked ? mPacked->live : mItems; }

void SpillFinishedPages(ZReport& root) {
  ZRootGenerationState& gen = root.RootGen();
  ZPageSpill& spill = gen.spill;
  const size_t end = std::min(FinishedEnd(gen), gen.pages.size());
  for (spill.packedEnd = std::min(spill.packedEnd, end); spill.packedEnd < end; ++spill.packedEnd) {
    ZReportPage& page = *gen.pages[spill.packedEnd];
    if (!page.body.lateControlsDone || page.IsPacked()) continue;  // never closed: it keeps its objects
    page.Pack(spill.packBuffer);
    spill.memory += page.PackedMemory();
    spill.inMemory.emplace_back(&page);
  }
  const uint64_t budget = KeptPagesMemory();
  while (!spill.failed && spill.memory > budget && !spill.inMemory.empty()) {
    ZReportPage& page = *spill.inMemory.front();
    const uint64_t memory = page.PackedMemory();
    if (!spill.file) spill.file = std::make_shared<ZPageSpillFile>();
    if (!page.MoveToFile(spill.file)) {
      spill.failed = true;
      root.AddLogMessage(ZReport::kLogWarning | ZReport::kLogAlways, L"Finished pages stay in memory: " +
                                                   LT::FromUtf8(spill.file->Problem()));
      return;
    }
    spill.memory -= std::min(memory, spill.memory);
    spill.inMemory.pop_front();
  }
}
