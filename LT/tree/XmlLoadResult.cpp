/*
 * Turns a failed load into one readable line, using the position stored in the result; success
 * gives empty text.
 */
#include "LT/tree/XmlLoadResult.h"

#include "LT/text/NumberText.h"

namespace LT {

std::wstring XmlLoadResult::Describe() const {
  if (ok) return std::wstring();
  std::wstring text = reason + L" at line ";
  AppendInt(text, static_cast<int64_t>(line));
  text += L", column ";
  AppendInt(text, static_cast<int64_t>(column));
  return text;
}

}  // namespace LT
