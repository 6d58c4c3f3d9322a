/*
 * Maps record codes to the tag lines of a page script and back through one table, whose order must
 * follow the enumeration because a code is its index.
 */
#include "LT/record/PageScriptTags.h"

#include <array>

namespace LT {
namespace {

// Indexed by RecordCode.
constexpr std::array<std::wstring_view, 27> kTags = {
    L"",        L"/image",  L"/brush",     L"/clip",  L"/ellipse", L"/fellipse",  L"/fgradient",
    L"/fpolygon", L"/frect", L"/frrect",   L"/font",  L"/kind",    L"/label",     L"/line",
    L"/newpage", L"/object", L"/orig",     L"/pen",   L"/point",   L"/rect",      L"/rrect",
    L"/scale",  L"/text",   L"/textcolor", L"/unclip", L"/papersize", L"/rotate",
};

}  // namespace

std::wstring_view TagLine(RecordCode code) {
  const auto i = static_cast<size_t>(code);
  // A negative code becomes a huge index here, so it too gets the empty text.
  return i < kTags.size() ? kTags[i] : kTags[0];
}

RecordCode FindTag(std::wstring_view line) {
  if (line.size() < 2 || line[0] != L'/') return RecordCode::kNone;
  for (size_t i = 1; i < kTags.size(); ++i) {
    if (kTags[i] == line) return static_cast<RecordCode>(i);
  }
  return RecordCode::kNone;
}

}  // namespace LT
