#pragma once

#include "platform/shared/ArrayOfSmartPtrs.h"
#include "platform/shared/Unknown.h"
#include "platform/shared/Value.h"

namespace fbl {

// The values of a query's markers, in marker order; an element may be null.
using BindArray = ArrayOfSmartPtrs<smart_ptr<I_Value>>;

}  // namespace fbl
