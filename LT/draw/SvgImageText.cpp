/*
 * Parses an SVG text, sets the sizing attributes on its root element and prints the document again
 * into out. Since out is cleared first, it is empty after a refusal. The printed text is not the
 * source byte for byte: the parse keeps no XML declaration and no comments.
 */
#include "LT/draw/SvgImageText.h"

#include <rapidxml.hpp>
#include <rapidxml_print.hpp>

#include <algorithm>
#include <iterator>
#include <vector>

#include "LT/draw/HtmlStyle.h"

namespace LT {
namespace {

using XmlDocument = rapidxml::xml_document<char>;
using XmlNode = rapidxml::xml_node<char>;

// Replaces the first attribute of that name, so none is ever there twice.
void Replace(XmlDocument& doc, XmlNode* svg, const char* name, const std::string& value) {
  if (auto* old = svg->first_attribute(name)) svg->remove_attribute(old);
  svg->append_attribute(doc.allocate_attribute(name, doc.allocate_string(value.c_str(), value.size() + 1)));
}

// A scaled side as the unsigned number an SVG size attribute takes.
std::string Side(int side, double scale) { return std::to_string(std::max(0, TruncToInt(side * scale))); }

}  // namespace

bool SizedSvgText(const std::string& source, int width, int height, double scaleX, double scaleY, std::string& out) {
  out.clear();
  // The parser writes into its buffer and the nodes point there, so this copy must live until the
  // print.
  std::vector<char> text(source.begin(), source.end());
  text.push_back('\0');
  XmlDocument doc;
  try {
    doc.parse<0>(text.data());
  } catch (const rapidxml::parse_error&) {
    return false;
  }
  XmlNode* svg = doc.first_node("svg");
  if (!svg) return false;
  // One scale other than 1 sets both sides; otherwise the source's own width and height stay.
  if (scaleX != 1.0 || scaleY != 1.0) {
    Replace(doc, svg, "height", Side(height, scaleY));
    Replace(doc, svg, "width", Side(width, scaleX));
  }
  Replace(doc, svg, "viewBox", "0 0 " + std::to_string(width) + " " + std::to_string(height));
  Replace(doc, svg, "preserveAspectRatio", "none");
  rapidxml::print(std::back_inserter(out), doc);
  return true;
}

}  // namespace LT
