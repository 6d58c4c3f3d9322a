#pragma once

namespace zhtml {

// The style every HTML block starts from, before its own rules: which elements are blocks,
// the sizes of headings, the margins of paragraphs and lists, table spacing, monospace text.
const char* MasterStyleSheet();

}  // namespace zhtml
