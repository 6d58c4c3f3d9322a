/*
 * Tests reference counting, lookup of interfaces by id and the array of smart pointers, using a
 * small class with two interface parts. An object starts with a count of 0 and is deleted when its
 * last reference goes. gDeleted counts destructor runs, so the tests that read it reset it first.
 */
#include <gtest/gtest.h>

#include "platform/shared/ArrayOfSmartPtrs.h"
#include "platform/shared/ForeignPlugin.h"
#include "platform/shared/InterfaceTable.h"
#include "platform/shared/Unknown.h"
#include "platform/shared/Value.h"

namespace {

int gDeleted = 0;

class I_Thing : public fbl::I_Unknown {
 public:
  virtual int Answer() const = 0;
};

// A class with a second interface part, as reports and projects have.
class Thing final : public fbl::Unknown_imp<I_Thing>, public fbl::ForeignPlugin_imp {
 public:
  // The foreign part is given the I_Thing side of the same object, because its AddRef and Release
  // act on that part's count. Unknown_imp stands first in the base list, so it is already
  // constructed at this point.
  Thing() : fbl::ForeignPlugin_imp(static_cast<I_Thing*>(this)) {}
  ~Thing() override { ++gDeleted; }
  int Answer() const override { return 42; }
  using fbl::Unknown_imp<I_Thing>::AddRef;
  using fbl::Unknown_imp<I_Thing>::Release;
  using fbl::Unknown_imp<I_Thing>::get_RefsCount;
  // The table pairs an id with the offset of its part, and the {0, 0} row ends it, so id 0 and
  // unknown ids both give null. It is static and filled by the first object asked, which works
  // because the offsets are the same in each Thing.
  void* QueryInterface(uint32_t id) const override {
    static const fbl::INTERFACE_ITEM table[] = {
        {7001, fbl::InterfaceOffset<I_Thing>(this)},
        {608, fbl::InterfaceOffset<fbl::I_ForeignPlugin>(this)},
        {0, 0}};
    return fbl::InterfaceTableQueryInterface(this, table, id);
  }
};

TEST(Objects, CountsStartAtZeroAndDeleteOnce) {
  gDeleted = 0;
  auto* raw = new Thing;
  EXPECT_EQ(raw->get_RefsCount(), 0u);
  {
    fbl::smart_ptr<I_Thing> a(raw);
    EXPECT_EQ(a->get_RefsCount(), 1u);
    fbl::smart_ptr<I_Thing> b = a;
    EXPECT_EQ(a->get_RefsCount(), 2u);
    // A move hands the reference over without raising the count: b becomes empty and the count
    // stays at 2.
    fbl::smart_ptr<I_Thing> c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(a->get_RefsCount(), 2u);
    c = nullptr;
    EXPECT_EQ(a->get_RefsCount(), 1u);
  }
  EXPECT_EQ(gDeleted, 1);
}

TEST(Objects, InterfaceTableAndForeignPart) {
  gDeleted = 0;
  fbl::smart_ptr<I_Thing> thing(new Thing);
  auto* self = static_cast<I_Thing*>(thing->QueryInterface(7001));
  EXPECT_EQ(self, thing.get());
  auto* plugin = static_cast<fbl::I_ForeignPlugin*>(thing->QueryInterface(608));
  ASSERT_NE(plugin, nullptr);
  EXPECT_NE(static_cast<void*>(plugin), static_cast<void*>(thing.get())) << "the second part has its own address";
  EXPECT_EQ(thing->QueryInterface(404), nullptr);
  EXPECT_EQ(thing->QueryInterface(0), nullptr);

  // The foreign part shares the object's count.
  plugin->AddRef();
  EXPECT_EQ(thing->get_RefsCount(), 2u);
  plugin->Release();
  int dummy = 0;
  plugin->put_Xtra(&dummy);
  EXPECT_EQ(plugin->get_Xtra(), &dummy);
  // The lambda captures nothing, so it can serve as a plain function pointer. It can still reach
  // this variable because the variable is static.
  static void* finalized = nullptr;
  plugin->put_Finalize([](fbl::I_ForeignPlugin*, void* xtra) { finalized = xtra; });
  // The AddRef and Release made through `plugin` cancel out, so this drops the last reference and
  // deletes the object. `plugin` dangles from here on and must not be used.
  thing = nullptr;
  EXPECT_EQ(gDeleted, 1);
  EXPECT_EQ(finalized, &dummy);
}

TEST(Objects, ArrayOfSmartPtrsHoldsReferences) {
  using Binds = fbl::ArrayOfSmartPtrs<fbl::smart_ptr<fbl::I_Value>>;
  fbl::smart_ptr<Binds> binds(new Binds);
  auto v = fbl::CreateValueLong();
  binds->AddItem(v);
  binds->AddItem(nullptr);
  // One reference is v itself, the other is held by the array. A null item is stored and counted
  // like the rest, and an index past the end gives null instead of failing.
  EXPECT_EQ(v->get_RefsCount(), 2u);
  EXPECT_EQ(binds->get_Count(), 2u);
  EXPECT_EQ(binds->get_ItemAt(0), v);
  EXPECT_FALSE(binds->get_ItemAt(1));
  EXPECT_FALSE(binds->get_ItemAt(5));
  binds = nullptr;
  EXPECT_EQ(v->get_RefsCount(), 1u);
}

}  // namespace
