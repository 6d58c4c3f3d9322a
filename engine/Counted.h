#pragma once

#include <atomic>
#include <cstdint>

#include "controls/ControlInstance.h"
#include "platform/shared/Unknown.h"

// The counting of the blocks page generation shares between pages, bands and roll-back
// points. As with the other counted objects the count starts at 0 and the first
// fbl::smart_ptr takes the first reference; the last Release deletes the block.
template <class Derived>
class ZCounted {
 public:
  ZCounted() = default;
  ZCounted(const ZCounted&) = delete;
  ZCounted& operator=(const ZCounted&) = delete;

  uint32_t AddRef() const { return mRefs.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32_t Release() const {
    const uint32_t left = mRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete static_cast<const Derived*>(this);
    return left;
  }
  // Held by one holder only, who may then fill it anew.
  bool Unshared() const { return mRefs.load(std::memory_order_acquire) == 1; }

 protected:
  ~ZCounted() = default;

 private:
  mutable std::atomic<uint32_t> mRefs{0};
};

using ZInstanceRef = fbl::smart_ptr<ZControlInstance>;

// A control instance is made holding its first reference; the holder takes it over.
inline ZInstanceRef NewControlInstance(ZControl& control) {
  ZInstanceRef held(new ZControlInstance(control));
  held->Release();
  return held;
}

inline ZInstanceRef CopyControlInstance(const ZControlInstance& instance) {
  ZInstanceRef held(instance.Copy());
  held->Release();
  return held;
}
