#include <iterator>

#include <rapidxml.hpp>
#include <rapidxml_print.hpp>

#include "LT/text/Utf8.h"
#include "LT/tree/LContainer.h"
#include "LT/tree/XmlTreeWalk.h"

namespace LT {
namespace {

using Node = rapidxml::xml_node<char>;

// Builds the subtree as a UTF-8 document of the printing library; the document owns every
// name and text it is given.
class RapidXmlBuilder {
 public:
  Node* Root() {
    Node* declaration = mDoc.allocate_node(rapidxml::node_declaration);
    // Prepended in reverse: appending reads a field g++ cannot prove set and warns.
    declaration->prepend_attribute(mDoc.allocate_attribute("encoding", "utf-8"));
    declaration->prepend_attribute(mDoc.allocate_attribute("version", "1.0"));
    mDoc.append_node(declaration);
    Node* root = mDoc.allocate_node(rapidxml::node_element, "properties");
    mDoc.append_node(root);
    return root;
  }

  Node* Add(Node* parent, const std::wstring& name, const std::wstring* value) {
    const std::string utf8Name = ToUtf8String(name);
    Node* element = mDoc.allocate_node(rapidxml::node_element, Copy(utf8Name), nullptr, utf8Name.size());
    if (value) {
      const std::string utf8Value = ToUtf8String(*value);
      element->prepend_attribute(mDoc.allocate_attribute("value", Copy(utf8Value), 0, utf8Value.size()));
    }
    parent->append_node(element);
    return element;
  }

  // Node by node: printing the document itself would add one more line feed at its end.
  void Print(std::string& out) const {
    for (const Node* node = mDoc.first_node(); node; node = node->next_sibling()) {
      rapidxml::print(std::back_inserter(out), *node);
    }
  }

 private:
  const char* Copy(const std::string& s) { return mDoc.allocate_string(s.data(), s.size()); }

  rapidxml::xml_document<char> mDoc;
};

}  // namespace

bool LContainer::PrintXml(std::string& out) const {
  RapidXmlBuilder builder;
  const bool complete = WalkTreeForXml(mEntries, mCurrentPath, builder.Root(), builder);
  out.clear();
  builder.Print(out);
  return complete;
}

bool LContainer::GetXml(std::wstring& out) const {
  std::string bytes;
  const bool complete = PrintXml(bytes);
  out = FromUtf8(bytes);
  return complete;
}

}  // namespace LT
