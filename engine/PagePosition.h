#pragma once

#include <cstdint>

// A point reached on the pages: the page, the column of every nested report on it (one byte
// per nesting level, the outermost report in the most significant byte) and the used height.
struct ZPagePosition {
  uint64_t columns = 0;
  int32_t pageIndex = -1;  // none
  int32_t y = -1;

  bool HasPage() const { return pageIndex >= 0; }
  // Later: a later page, then a later column on the same page, then lower on the column.
  bool IsLaterThan(const ZPagePosition& other) const {
    if (pageIndex != other.pageIndex) return pageIndex > other.pageIndex;
    if (columns != other.columns) return columns > other.columns;
    return y > other.y;
  }
  bool operator==(const ZPagePosition&) const = default;
};

// The later of the two; the candidate wins a tie.
inline ZPagePosition Later(const ZPagePosition& best, const ZPagePosition& candidate) {
  return best.IsLaterThan(candidate) ? best : candidate;
}
