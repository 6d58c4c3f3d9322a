#pragma once

#include <cstdint>
#include <vector>

#include "platform/shared/InterfaceTable.h"
#include "platform/shared/Unknown.h"

namespace fbl {

// A counted array of smart pointers; bind values travel in one. Elements may be null.
template <class Ptr>
class ArrayOfSmartPtrs final : public Unknown_imp<I_Unknown> {
 public:
  void* QueryInterface(uint32_t) const override { return nullptr; }

  uint32_t get_Count() const { return static_cast<uint32_t>(mItems.size()); }
  // A null pointer for an index out of range.
  Ptr get_ItemAt(uint32_t index) const { return index < mItems.size() ? mItems[index] : Ptr(); }
  void AddItem(Ptr item) { mItems.push_back(std::move(item)); }
  void SetItemAt(uint32_t index, Ptr item) {
    // In size_t: index + 1 in 32 bits wraps to 0 for the last index.
    if (index >= mItems.size()) mItems.resize(size_t{index} + 1);
    mItems[index] = std::move(item);
  }
  void Clear() { mItems.clear(); }

 private:
  std::vector<Ptr> mItems;
};

}  // namespace fbl
