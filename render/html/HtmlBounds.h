#pragma once

#include <string>
#include <string_view>

namespace zhtml {

// Limits on one block of HTML, far above what a report block holds. The layout engine
// recurses once per level of nesting and builds a grid for every table, so a hostile text
// could otherwise exhaust the stack or the memory.
struct HtmlBounds {
  static constexpr size_t kMaxBytes = size_t{16} << 20;
  static constexpr size_t kMaxDepth = 200;
  static constexpr size_t kMaxElements = 50000;  // elements, counting those the parser adds
  static constexpr size_t kMaxTableCells = 100000;  // rows times columns, over all tables
};

// Why a text is not laid out ("the HTML is nested deeper than 200 levels"); empty when it
// is within the bounds. A quick scan of the markup, not a parse: it errs towards counting too
// much (closing rules it does not know leave elements open), never too little.
std::wstring CheckHtmlBounds(std::string_view html);

}  // namespace zhtml
