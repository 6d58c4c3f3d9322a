#pragma once

#include "platform/shared/ArrayOfSmartPtrs.h"
#include "platform/shared/Unknown.h"
#include "platform/shared/Value.h"

namespace fbl::zsql {

// Bind values of a query: element n belongs to the query's marker n (the data source's
// GetBindName(n)). Elements may be null.
using BindValues = ArrayOfSmartPtrs<smart_ptr<I_Value>>;

}  // namespace fbl::zsql
