#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/shared/Export.h"

namespace fbl {

// One entry of a class's interface table; a table ends with id 0.
struct INTERFACE_ITEM {
  uint32_t id;
  ptrdiff_t offset;  // where the interface lies inside the object
};

// The interface `id` of `object` from its table, or null for an id the table does not list.
// No reference is added: the caller already holds the object.
FBL_API void* InterfaceTableQueryInterface(const void* object, const INTERFACE_ITEM* table, uint32_t id);

// Offset of base `Interface` inside objects of class `Class`, taken from a live object.
template <class Interface, class Class>
ptrdiff_t InterfaceOffset(const Class* self) {
  return reinterpret_cast<const char*>(static_cast<const Interface*>(self)) -
         reinterpret_cast<const char*>(self);
}

}  // namespace fbl
