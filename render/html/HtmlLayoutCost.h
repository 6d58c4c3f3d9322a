#pragma once

#include <litehtml/litehtml.h>

#include <cstdint>
#include <string>

namespace zhtml {

// The layout engine sizes a shrink-to-fit box (a table, a cell, an inline block, a float) by
// laying its content out more than once, so each such box around an element about doubles
// the work for it: forty nested inline blocks would take days. The estimate is the sum over
// the elements of 2 to the power of the shrink-to-fit boxes around each.
uint64_t EstimateLayoutWork(const litehtml::element::ptr& root);

// About a second of layout on this machine's kind; beyond it a block is not laid out.
inline constexpr uint64_t kMaxLayoutWork = uint64_t{1} << 20;

// Why a parsed document is not laid out; empty when its work is within the bound.
std::wstring CheckLayoutWork(const litehtml::element::ptr& root);

}  // namespace zhtml
