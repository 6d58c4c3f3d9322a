#pragma once

#include <string>
#include <utility>
#include <vector>

#include "LT/tree/LContainer.h"

namespace zrtest {

using Entries = std::vector<std::pair<std::wstring, std::wstring>>;

// The XML text of a small tree given as path and value pairs ("/field0" -> "region"), as
// nested property values hold them.
inline std::wstring TreeXml(const Entries& entries) {
  LT::LContainer tree;
  for (const auto& [path, value] : entries) tree.SetValue(path, value);
  std::wstring xml;
  static_cast<void>(tree.SaveXml(xml));
  return xml;
}

// A report definition put together control by control and written by the tree itself.
class DefinitionBuilder {
 public:
  DefinitionBuilder& Value(const std::wstring& path, const std::wstring& value) {
    mTree.SetValue(path, value);
    return *this;
  }
  // The node "/Controls/<node>" with its "Type" and "Properties".
  DefinitionBuilder& Control(const std::wstring& node, const std::wstring& type, const Entries& properties) {
    const std::wstring base = L"/Controls/" + node;
    mTree.SetValue(base + L"/Type", type);
    for (const auto& [name, value] : properties) mTree.SetValue(base + L"/Properties/" + name, value);
    return *this;
  }
  std::wstring Xml() const {
    std::wstring xml;
    static_cast<void>(mTree.SaveXml(xml));
    return xml;
  }

 private:
  LT::LContainer mTree;
};

}  // namespace zrtest
