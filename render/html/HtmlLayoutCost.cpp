/*
 * Walks a parsed element tree with its own stack rather than by recursion and adds up a weight for
 * each element visited, so that a document can be turned down before its layout starts.
 */
#include "render/html/HtmlLayoutCost.h"

#include <algorithm>
#include <vector>

namespace zhtml {
namespace {

bool ShrinksToFit(const litehtml::element& e) {
  switch (e.get_display()) {
    case litehtml::display_inline_block:
    case litehtml::display_inline_table:
    case litehtml::display_table:
    case litehtml::display_table_cell: return true;
    default: return e.get_float() != litehtml::float_none;
  }
}

}  // namespace

uint64_t EstimateLayoutWork(const litehtml::element::ptr& root) {
  if (!root) return 0;
  uint64_t work = 0;
  struct Visit {
    litehtml::element::ptr element;
    int boxes;  // shrink-to-fit boxes around it
  };
  std::vector<Visit> pending{{root, 0}};
  while (!pending.empty() && work <= kMaxLayoutWork) {
    const Visit v = pending.back();
    pending.pop_back();
    // The cap keeps the shift inside 64 bits. An element inside 21 boxes adds 2097152, which
    // passes the bound of 1048576 at once and ends the loop, so the sum cannot overflow.
    work += uint64_t{1} << std::min(v.boxes, 40);
    const int inside = v.boxes + (ShrinksToFit(*v.element) ? 1 : 0);
    for (size_t i = 0; i < v.element->get_children_count(); ++i) {
      pending.push_back({v.element->get_child(static_cast<int>(i)), inside});
    }
  }
  return work;
}

std::wstring CheckLayoutWork(const litehtml::element::ptr& root) {
  if (EstimateLayoutWork(root) <= kMaxLayoutWork) return std::wstring();
  return L"its tables, floats and inline blocks are nested too deeply to lay out in time";
}

}  // namespace zhtml
