#pragma once

#include <string>
#include <string_view>

#include "LT/tree/LContainer.h"

class ZReport;

// Loads the nested tree that a property value holds ("^groups", "watermark", "^cond" ...).
// A fault is logged as an error naming the property and where the text went wrong; the tree
// then keeps what came before the fault.
void LoadPropertyTree(ZReport& report, std::wstring_view property, const std::wstring& text, LT::LContainer& tree);
