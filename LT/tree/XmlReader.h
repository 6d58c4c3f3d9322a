#pragma once

#include <cstddef>
#include <string>

#include "LT/tree/XmlLoadResult.h"

namespace LT {

// Receives the elements of a document in order, each as soon as its start tag is complete.
class XmlElementHandler {
 public:
  virtual ~XmlElementHandler() = default;
  // `firstAttribute` is the decoded value of the element's first attribute, null without one.
  virtual void OnStart(const std::wstring& name, const std::wstring* firstAttribute) = 0;
  virtual void OnEnd() = 0;
};

// Elements may nest this deep, the root counting as one: a tree's keys hold every level's
// name, so deeper nesting would cost memory in the square of its depth.
inline constexpr size_t kMaxXmlNesting = 256;

// Reads the XML of a property tree: one root element, comments, processing instructions and a
// document type skipped, text and CDATA content ignored, references decoded, line ends in
// attribute values turned into line feeds. Element and attribute names follow the wider
// rules of XmlNames.h. Nesting past kMaxXmlNesting is a fault. Stops at the first fault; what came before it has been handed on.
XmlLoadResult ReadXml(const std::wstring& text, XmlElementHandler& handler);

}  // namespace LT
