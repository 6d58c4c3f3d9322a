#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "LT/image/LBitmap.h"

namespace LT {

// Pictures by their source text (a file path, an address, or a data: URL with Base64), each
// loaded once and shared by the picture and HTML controls of a report and its nested reports.
// A source that gives no picture is kept as well, so it is not tried again.
//
// The cache is bounded: a report whose records name a new address each would otherwise keep
// every picture and every source text until it goes. Beyond the entry count or the byte
// total (pixels, SVG texts and source texts) the least recently used sources are dropped.
// One thread at a time uses a cache.
class LBitmapCache {
 public:
  static constexpr size_t kMaxEntries = 1024;
  static constexpr uint64_t kMaxBytes = uint64_t{256} << 20;

  explicit LBitmapCache(size_t maxEntries = kMaxEntries, uint64_t maxBytes = kMaxBytes);
  LBitmapCache(const LBitmapCache&) = delete;
  LBitmapCache& operator=(const LBitmapCache&) = delete;

  // The source's picture, shared with the cache; an empty picture when it cannot be loaded.
  LBitmap GetBitmap(const std::wstring& source);

  // Loads a source as the cache does, without keeping it: "data:" and a ',' give the Base64
  // text after the first ','; anything else is a file path or, failing that, an address.
  static LBitmap Load(const std::wstring& source);

  size_t size() const { return mOrder.size(); }
  uint64_t bytes() const { return mBytes; }

 private:
  struct Entry {
    std::wstring source;
    LBitmap bitmap;
    uint64_t bytes;
  };
  using Order = std::list<Entry>;

  void Trim();

  size_t mMaxEntries;
  uint64_t mMaxBytes;
  uint64_t mBytes = 0;
  Order mOrder;  // most recently used first
  std::unordered_map<std::wstring_view, Order::iterator> mIndex;  // views into the entries' sources
};

}  // namespace LT
