/*
 * Small helpers over rapidxml elements: an attribute's value by name, and a name without its
 * prefix.
 */
#include "platform/nanosvg/SvgXml.h"

#include <cstring>

namespace svgtext {

const char* FindAttribute(const XmlNode* element, const char* name) {
  const auto* a = element->first_attribute(name, std::strlen(name));
  return a ? a->value() : nullptr;
}

std::string_view LocalName(const char* name, size_t size) {
  const std::string_view full(name, size);
  const size_t colon = full.find(':');
  // Only the first colon cuts: "a:b:c" gives "b:c".
  return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

}  // namespace svgtext
