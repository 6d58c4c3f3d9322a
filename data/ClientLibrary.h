#pragma once

#include "platform/lazy/LazyLibrary.h"

namespace fbl::zsql {

// Throws the report's connection error when the client library cannot be loaded, naming it
// and saying why: `what` is how the user knows it ("The PostgreSQL client library").
void RequireClientLibrary(LazyLibrary& library, const wchar_t* what);

}  // namespace fbl::zsql
