#pragma once

#include <cstdint>

#include "platform/shared/InterfaceTable.h"
#include "platform/shared/Unknown.h"

namespace fbl::zsql {

// Counting and interface lookup for a class that offers exactly one interface, `kId`: the
// count starts at 0 and QueryInterface answers only that id, from the class's table.
template <class Interface, uint32_t kId>
class SingleInterface_imp : public Unknown_imp<Interface> {
 public:
  void* QueryInterface(uint32_t id) const override {
    return InterfaceTableQueryInterface(static_cast<const Interface*>(this), GetInterfaceTable(), id);
  }

  const INTERFACE_ITEM* GetInterfaceTable() const {
    static const INTERFACE_ITEM table[] = {{kId, 0}, {0, 0}};
    return table;
  }

 protected:
  using Unknown_imp<Interface>::Unknown_imp;
};

}  // namespace fbl::zsql
