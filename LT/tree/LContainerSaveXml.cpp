/*
 * Writes the whole tree as XML through pugixml: the tree walk calls Add for the elements, the
 * builder notes any text that gets cut, and the finished document is saved into the caller's
 * string.
 */
#include <pugixml.hpp>

#include "LT/text/Utf8.h"
#include "LT/tree/LContainer.h"
#include "LT/tree/XmlTreeWalk.h"
#include "LT/tree/xml_wstring_writer.h"

namespace LT {
namespace {

class PugiXmlBuilder {
 public:
  pugi::xml_node Add(pugi::xml_node parent, const std::wstring& name, const std::wstring* value) {
    pugi::xml_node element = parent.append_child(ToUtf8String(name).c_str());
    if (value) {
      // The library keeps texts 0-terminated: a U+0000 ends the text there.
      if (value->find(L'\0') != std::wstring::npos) mCut = true;
      element.append_attribute("value").set_value(ToUtf8String(*value).c_str());
    }
    return element;
  }

  bool Cut() const { return mCut; }

 private:
  bool mCut = false;
};

}  // namespace

bool LContainer::SaveXml(std::wstring& out) const {
  pugi::xml_document doc;
  PugiXmlBuilder builder;
  // Starts at the root whatever the current path is.
  const bool complete = WalkTreeForXml(mEntries, std::wstring(L"/"), doc.append_child("properties"), builder);
  out.clear();
  xml_wstring_writer writer(out);
  doc.save(writer, "\t", pugi::format_default, pugi::encoding_wchar);
  // `out` holds the XML even when this is false.
  return complete && !builder.Cut();
}

}  // namespace LT
