#pragma once

#include <string_view>

#include <rapidxml.hpp>

namespace svgtext {

using XmlNode = rapidxml::xml_node<char>;

// The value of the attribute with exactly that name, or null.
const char* FindAttribute(const XmlNode* element, const char* name);
// An element or attribute name without its namespace prefix ("svg:rect" is "rect").
std::string_view LocalName(const char* name, size_t size);
inline std::string_view LocalName(const XmlNode* element) {
  return LocalName(element->name(), element->name_size());
}

}  // namespace svgtext
