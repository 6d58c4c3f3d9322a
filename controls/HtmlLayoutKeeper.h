#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "include/zreport/HtmlRenderer.h"

// The renderers of an HTML control's records, kept with their layouts from measuring to
// drawing, so a record is laid out once. Pages are drawn long after they are measured, so
// many may wait; beyond a budget of estimated layout memory the oldest go, and such a record
// is simply laid out again when drawn. A record is known by its HTML text object, which the
// record holds: a kept entry whose text is gone is never matched.
class HtmlLayoutKeeper {
 public:
  static constexpr uint64_t kMaxBytes = uint64_t{64} << 20;

  explicit HtmlLayoutKeeper(uint64_t maxBytes = kMaxBytes) : mMaxBytes(maxBytes) {}

  void Keep(const std::shared_ptr<const std::wstring>& text, const ZHTML_Renderer& renderer);
  // The renderer kept for that text; null when there is none. It stays valid until the next Keep.
  ZHTML_Renderer* Find(const std::shared_ptr<const std::wstring>& text);
  void Clear();

  size_t size() const { return mOrder.size(); }

 private:
  struct Entry {
    const std::wstring* key;  // the text's address when it was kept
    std::weak_ptr<const std::wstring> text;
    ZHTML_Renderer renderer;
    uint64_t bytes;
  };
  using Order = std::list<Entry>;

  // A rough cost of a layout: the engine keeps about this much per byte of markup, and a
  // fixed part for the document itself.
  static uint64_t Estimate(const std::wstring& text) { return uint64_t{text.size()} * 64 + (16 << 10); }

  void Erase(Order::iterator at);

  uint64_t mMaxBytes;
  uint64_t mBytes = 0;
  Order mOrder;  // most recently kept first
  std::unordered_map<const std::wstring*, Order::iterator> mByText;
};
