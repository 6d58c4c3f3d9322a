#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Counted.h"
#include "engine/FillRecord.h"

// A finished page's items and fills written as bytes, and made into objects again for
// output. Only the process that wrote the bytes reads them: they name controls and rules by
// their addresses. Items that something may still change after their page is finished (an
// evaluation at the group's end or after all pages) or that hold a picture stay objects, in
// `live`, and the bytes name them by their index there.
std::string PackPageItems(const std::vector<ZInstanceRef>& items, const std::vector<ZFillRef>& fills,
                          std::vector<ZInstanceRef>& live);
// The same into `bytes` (cleared first), whose room a caller packing page after page keeps.
void PackPageItemsInto(const std::vector<ZInstanceRef>& items, const std::vector<ZFillRef>& fills,
                       std::vector<ZInstanceRef>& live, std::string& bytes);

// The items and fills again, in their order, the live ones being the very objects; false
// when the bytes are not what PackPageItems wrote (the lists then hold what was read).
bool UnpackPageItems(std::string_view bytes, const std::vector<ZInstanceRef>& live, std::vector<ZInstanceRef>& items,
                     std::vector<ZFillRef>& fills);

// Whether an item can be written as bytes (see above).
bool CanPackItem(ZControlInstance& item);
