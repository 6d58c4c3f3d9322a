#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/shared/Unknown.h"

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

 private:
  int mFile = -1;
  uint64_t mEnd = 0;
  std::string mProblem;
};

// What the root keeps for packing and spilling while it generates.
struct ZPageSpill {
  std::shared_ptr<ZPageSpillFile> file;  // made when the first page moves
  size_t packedEnd = 0;                   // pages before it are packed (or cannot be)
  // The packed pages whose bytes are still in memory, oldest first, and those bytes' sum.
  std::deque<fbl::smart_ptr<ZReportPage>> inMemory;
  uint64_t memory = 0;
  std::string packBuffer;                 // kept, so packing page after page reuses its room
  bool failed = false;                    // writing failed once: packed pages stay in memory
};

// Packs the root's pages that became finished since the last call, and moves the oldest
// packed pages to the spill file while the packed pages in memory take more than the
// budget. A page is finished once it is closed and stands before the current page and
// before every live roll-back point's page.
void SpillFinishedPages(ZReport& root);

// The budget in bytes; 8 MiB unless set.
uint64_t KeptPagesMemory();
