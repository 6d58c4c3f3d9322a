#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class ZReport;
class ZReportPage;

// The temporary file the finished pages of a long report move to once the pages kept as
// objects take more memory than the budget (ZReport_SetKeptPagesMemory). It is unlinked as
// soon as it is made, so it goes away when it is closed, also when the process dies.
class ZPageSpillFile {
 public:
  ZPageSpillFile();
  ~ZPageSpillFile();
  ZPageSpillFile(const ZPageSpillFile&) = delete;
  ZPageSpillFile& operator=(const ZPageSpillFile&) = delete;

  // Adds the bytes at the end; false (with Problem()) when they could not all be written.
  bool Append(std::string_view bytes, uint64_t& offset);
  bool Read(uint64_t offset, uint64_t size, std::string& bytes) const;
  // Why the file could not be made or written; empty while all is well.
  const std::string& Problem() const { return mProblem; }
  // Where a page is packed before it is appended: kept, so packing page after page does not
  // make a large block each time.
  std::string& PackBuffer() { return mPackBuffer; }

 private:
  std::string mPackBuffer;
  int mFile = -1;
  uint64_t mEnd = 0;
  std::string mProblem;
};

// What the root keeps for spilling while it generates.
struct ZPageSpill {
  std::shared_ptr<ZPageSpillFile> file;  // made when the first page moves
  size_t firstKept = 0;                   // pages before it have moved (or cannot)
  size_t windowEnd = 0;                   // finished pages from firstKept up to it are counted
  uint64_t windowMemory = 0;              // their estimated memory
  // Each counted page with its estimate, oldest first: a page's items are read once for it.
  std::deque<std::pair<const ZReportPage*, uint64_t>> counted;
  bool failed = false;                    // writing failed once: pages stay in memory
};

// Moves the oldest finished pages of the root to the spill file while the finished pages
// kept in memory are estimated to take more than the budget. A page is finished once it is
// closed and stands before the current page and before every live roll-back point's page.
void SpillFinishedPages(ZReport& root);

// The budget in bytes; 8 MiB unless set.
uint64_t KeptPagesMemory();
