#pragma once

#include <cstdint>

#include "platform/shared/Export.h"
#include "platform/shared/Unknown.h"

namespace fbl {

class I_ForeignPlugin;
using ForeignFinalizer = void (*)(I_ForeignPlugin* plugin, void* xtra);

// Lets a host that binds an object into another language attach data of its own to it.
class FBL_API I_ForeignPlugin : public I_Unknown {
 public:
  virtual void* get_Xtra() const = 0;
  virtual void put_Xtra(void* xtra) = 0;
  virtual void* get_BackRef() const = 0;
  virtual void put_BackRef(void* ref) = 0;
  virtual void put_Finalize(ForeignFinalizer finalize) = 0;
};

// The host-data part of reports and projects: its counting leads to the owner object, so
// the owner and this part share one count and one lifetime.
class FBL_API ForeignPlugin_imp : public I_ForeignPlugin {
 public:
  explicit ForeignPlugin_imp(const I_Unknown* owner) : mOwner(owner) {}
  ~ForeignPlugin_imp() override;
  ForeignPlugin_imp(const ForeignPlugin_imp&) = delete;
  ForeignPlugin_imp& operator=(const ForeignPlugin_imp&) = delete;

  uint32_t AddRef() const override { return mOwner->AddRef(); }
  uint32_t Release() const override { return mOwner->Release(); }
  void* QueryInterface(uint32_t id) const override { return mOwner->QueryInterface(id); }
  uint32_t get_RefsCount() const override { return mOwner->get_RefsCount(); }

  void* get_Xtra() const override { return mXtra; }
  void put_Xtra(void* xtra) override { mXtra = xtra; }
  void* get_BackRef() const override { return mBackRef; }
  void put_BackRef(void* ref) override { mBackRef = ref; }
  void put_Finalize(ForeignFinalizer finalize) override { mFinalize = finalize; }

 private:
  const I_Unknown* mOwner;
  void* mXtra = nullptr;
  void* mBackRef = nullptr;
  ForeignFinalizer mFinalize = nullptr;
};

}  // namespace fbl
