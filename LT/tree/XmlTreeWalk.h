#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "LT/tree/LContainer.h"
#include "LT/tree/XmlNames.h"

namespace LT {

// Hands the entries below `top` ("/" for the whole tree) to an XML builder in key order, each
// with its parent element: nodes as elements without attributes, values as elements with
// their text. The builder gives
//   Element Add(Element parent, const std::wstring& name, const std::wstring* valueOrNull);
// An entry whose name the reader could not read back is left out with everything under it,
// and the walk returns false.
template <typename Builder, typename Element>
bool WalkTreeForXml(const std::map<std::wstring, LContainerEntry>& entries, const std::wstring& top,
                    Element root, Builder& builder) {
  struct Open {
    std::wstring key;  // relative, ending in '/'
    Element element;
  };
  const size_t cut = top == L"/" ? 0 : top.size();
  const std::wstring below = top == L"/" ? top : top + L'/';
  std::vector<Open> open;
  bool complete = true;

  for (const auto& [fullKey, entry] : entries) {
    const bool node = entry.kind == LContainerEntry::kNode;
    std::wstring_view key = fullKey;
    if (node) key.remove_suffix(1);
    if (!key.starts_with(below)) continue;
    const size_t nameOffset = static_cast<size_t>(entry.nameOffset);
    if (nameOffset <= cut || nameOffset > key.size()) continue;  // its parent lies above `top`

    const std::wstring_view relative = key.substr(cut);
    const std::wstring_view parentKey = relative.substr(0, nameOffset - cut);
    while (!open.empty() && !parentKey.starts_with(open.back().key)) open.pop_back();
    const bool atTop = parentKey == L"/";
    const std::wstring name = SegmentToXmlName(relative.substr(nameOffset - cut));
    if ((!atTop && (open.empty() || open.back().key != parentKey)) || !IsReadableXmlName(name)) {
      complete = false;
      continue;
    }
    const Element parent = atTop ? root : open.back().element;
    const Element element = builder.Add(parent, name, node ? nullptr : &entry.text);
    if (node) open.push_back({std::wstring(relative) + L'/', element});
  }
  return complete;
}

}  // namespace LT
