#pragma once

#include <cstddef>
#include <string>

namespace LT {

// How reading a tree's XML went. On a fault, `reason` says what was wrong and the position
// where it was found: a character offset into the text and its 1-based line and column.
struct XmlLoadResult {
  bool ok = true;
  std::wstring reason;
  size_t offset = 0;
  size_t line = 0;
  size_t column = 0;

  explicit operator bool() const { return ok; }
  // "<reason> at line L, column C"; empty when the load went well.
  std::wstring Describe() const;
};

}  // namespace LT
