#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "platform/shared/Export.h"

namespace fbl {

// Base of every reference-counted interface. The order of these five operations is fixed.
class FBL_API I_Unknown {
 public:
  virtual ~I_Unknown() = default;
  virtual uint32_t AddRef() const = 0;
  virtual uint32_t Release() const = 0;
  virtual void* QueryInterface(uint32_t id) const = 0;
  virtual uint32_t get_RefsCount() const = 0;
};

// The usual counting for a class implementing `Interface`: the count starts at 0, the creator
// takes the first reference, and the transition to 0 deletes the object exactly once.
template <class Interface>
class Unknown_imp : public Interface {
 public:
  uint32_t AddRef() const override { return mRefs.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32_t Release() const override {
    const uint32_t left = mRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }
  uint32_t get_RefsCount() const override { return mRefs.load(std::memory_order_relaxed); }

 protected:
  using Interface::Interface;

 private:
  mutable std::atomic<uint32_t> mRefs{0};
};

// Holds one reference to a counted object.
template <class T>
class smart_ptr {
 public:
  smart_ptr() = default;
  smart_ptr(std::nullptr_t) {}  // NOLINT
  smart_ptr(T* p) : mPtr(p) { if (mPtr) mPtr->AddRef(); }  // NOLINT: taking a reference is the point
  smart_ptr(const smart_ptr& other) : smart_ptr(other.mPtr) {}
  smart_ptr(smart_ptr&& other) noexcept : mPtr(std::exchange(other.mPtr, nullptr)) {}
  template <class U>
  smart_ptr(const smart_ptr<U>& other) : smart_ptr(other.get()) {}  // NOLINT
  template <class U>
  smart_ptr(smart_ptr<U>&& other) noexcept : mPtr(other.detach()) {}  // NOLINT
  ~smart_ptr() { reset(); }

  smart_ptr& operator=(smart_ptr other) noexcept {
    std::swap(mPtr, other.mPtr);
    return *this;
  }

  void reset() {
    if (T* p = std::exchange(mPtr, nullptr)) p->Release();
  }
  // Gives up the reference without releasing it.
  T* detach() { return std::exchange(mPtr, nullptr); }

  T* get() const { return mPtr; }
  T* operator->() const { return mPtr; }
  T& operator*() const { return *mPtr; }
  explicit operator bool() const { return mPtr != nullptr; }
  bool operator==(const smart_ptr& other) const { return mPtr == other.mPtr; }
  bool operator==(std::nullptr_t) const { return mPtr == nullptr; }

 private:
  T* mPtr = nullptr;
};

}  // namespace fbl
