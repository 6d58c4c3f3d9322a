/*
 * Turns an interface id into a pointer inside an object by scanning its class's offset table.
 */
#include "platform/shared/InterfaceTable.h"

namespace fbl {

void* InterfaceTableQueryInterface(const void* object, const INTERFACE_ITEM* table, uint32_t id) {
  // Id 0 marks the table's end, so it names no interface.
  if (!object || !table || id == 0) return nullptr;
  for (const INTERFACE_ITEM* item = table; item->id != 0; ++item) {
    if (item->id == id) {
      return const_cast<char*>(static_cast<const char*>(object) + item->offset);
    }
  }
  return nullptr;
}

}  // namespace fbl
