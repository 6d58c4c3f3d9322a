#pragma once

#include <cstddef>
#include <cstdint>

class ZControlInstance;

// A control whose growing content may go on in the next columns and pages, cut between its
// lines: the engine asks how many lines fit in the room left and hands the rest to a copy of
// the instance, as often as it takes.
class I_SplitsByLines {
 public:
  virtual ~I_SplitsByLines() = default;
  // Whether this record's content is taller than the design and may be cut.
  virtual bool SplitsByLines(ZControlInstance* p) = 0;
  // How many of the instance's lines fit in `height` with the frame and margins; 0 when none.
  virtual size_t LinesFitting(ZControlInstance* p, int32_t height) = 0;
  // Keeps the first `count` lines in `p` and gives the rest to `rest` (a copy of `p`), each
  // with the height of its lines; false when nothing is left for `rest`.
  virtual bool SplitLines(ZControlInstance* p, size_t count, ZControlInstance* rest) = 0;
};
