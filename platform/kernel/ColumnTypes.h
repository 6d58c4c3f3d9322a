#pragma once

#include <cstdint>

namespace fbl::kernel {

// The declared type the kernel writes for a field of a value-type code. Each code has a name
// of its own, so reading it back gives the same code.
const char* DeclaredTypeOf(uint32_t code);

// The value-type code of a declared column type (any case, a "(size)" suffix ignored); types
// the kernel does not write are mapped by SQLite's affinity rules. 0 for no declared type.
uint32_t CodeOfDeclaredType(const char* declared);

// The code of a stored SQLite value (sqlite3_value_type), for columns without a declared type.
uint32_t CodeOfStorageClass(int storageClass);

// Codes whose values are byte strings.
bool IsByteCode(uint32_t code);

}  // namespace fbl::kernel
