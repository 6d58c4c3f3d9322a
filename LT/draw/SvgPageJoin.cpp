/*
 * Joins page documents into one SVG and can afterwards rewrite the size of a finished one. The
 * join parses a copy of each page, drops a blank last page, prefixes the ids in every remaining
 * page and clones its content into a group below a shared root. Clones share their strings with
 * the parsed pages, so those must stay alive until the result is printed. The resizing works on
 * the text alone, without a parse.
 */
#include "LT/draw/SvgPageJoin.h"

#include <rapidxml.hpp>
#include <rapidxml_print.hpp>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "platform/shared/Exceptions.h"
#include "platform/shared/ErrorCodes.h"

namespace LT {
namespace {

using Document = rapidxml::xml_document<char>;
using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;


// Must stay at one address, because the nodes point into text and into the document's own pool;
// the join therefore holds each page by unique_ptr.
struct ParsedPage {
  std::vector<char> text;  // the parse works in place: names and values point here
  Document doc;
  Node* root = nullptr;
};

void Parse(std::vector<uint8_t>& bytes, ParsedPage& page) {
  page.text.assign(bytes.begin(), bytes.end());
  page.text.push_back('\0');
  try {
    page.doc.parse<0>(page.text.data());
  } catch (const rapidxml::parse_error& e) {
    throw fbl::xReportError(fbl::kErrorFailed, "An SVG page cannot be joined to the document:", e.what());
  }
  page.root = page.doc.first_node("svg");
  if (!page.root) throw fbl::xReportError(fbl::kErrorFailed, "An SVG page cannot be joined to the document:", "no svg");
}

// A page without drawing is a root holding empty groups only.
bool IsBlank(const Node* root) {
  // Looks one level deep: a group with anything inside, even another empty group, counts as
  // drawing, as does any other element.
  for (const Node* n = root->first_node(); n; n = n->next_sibling()) {
    if (n->type() != rapidxml::node_element) continue;
    if (std::strcmp(n->name(), "g") != 0 || n->first_node()) return false;
  }
  return true;
}

bool Is(const Attribute* a, const char* name) { return std::strcmp(a->name(), name) == 0; }

// "id", "#id" references and every "url(#id)" get the page's prefix.
std::string Prefixed(const Attribute* a, const std::string& prefix) {
  std::string value = a->value();
  if (Is(a, "id")) return prefix + value;
  if ((Is(a, "xlink:href") || Is(a, "href")) && !value.empty() && value[0] == '#') return "#" + prefix + value.substr(1);
  const std::string url = "url(#";
  // The search goes on behind the inserted prefix, so each reference is changed once:
  // "url(#clip1)" becomes "url(#page2-clip1)".
  for (size_t at = value.find(url); at != std::string::npos; at = value.find(url, at + url.size() + prefix.size())) {
    value.insert(at + url.size(), prefix);
  }
  return value;
}

// Definitions and references get the same prefix, so links within a page still match. Changed
// values are allocated in the page's own document, and unchanged ones keep pointing at the parsed
// text.
void PrefixIds(Document& doc, Node* node, const std::string& prefix) {
  for (Attribute* a = node->first_attribute(); a; a = a->next_attribute()) {
    const std::string value = Prefixed(a, prefix);
    if (value != a->value()) a->value(doc.allocate_string(value.c_str(), value.size() + 1), value.size());
  }
  for (Node* child = node->first_node(); child; child = child->next_sibling()) {
    if (child->type() == rapidxml::node_element) PrefixIds(doc, child, prefix);
  }
}

// Removes an existing attribute first, because appending alone would write the name twice, which
// XML forbids.
void SetAttribute(Document& doc, Node* node, const char* name, const std::string& value) {
  if (Attribute* old = node->first_attribute(name)) node->remove_attribute(old);
  node->append_attribute(doc.allocate_attribute(name, doc.allocate_string(value.c_str(), value.size() + 1)));
}

}  // namespace

std::vector<uint8_t> JoinSvgPages(std::vector<std::vector<uint8_t>>& pages, int32_t width, int32_t height,
                                  size_t* shown) {
  std::vector<std::unique_ptr<ParsedPage>> parsed;
  for (std::vector<uint8_t>& bytes : pages) {
    parsed.push_back(std::make_unique<ParsedPage>());
    Parse(bytes, *parsed.back());
  }
  // Only the last page is tested, and a sole page stays even when blank.
  if (parsed.size() > 1 && IsBlank(parsed.back()->root)) parsed.pop_back();
  if (shown) *shown = parsed.size();
  // The parse worked on a copy, so these bytes are still the original ones. They are moved out,
  // and the caller's first page should not be read afterwards.
  if (parsed.size() == 1) return std::move(pages.front());

  Document joined;
  // The clone keeps the first page's root attributes, among them the namespace declarations that
  // the groups need; its children are removed and come back inside a group.
  Node* root = joined.clone_node(parsed.front()->root);
  root->remove_all_nodes();
  // Computed in 64 bits, so many tall pages do not overflow: three pages of 842 give 2526.
  const std::string total = std::to_string(static_cast<int64_t>(height) * static_cast<int64_t>(parsed.size()));
  SetAttribute(joined, root, "width", std::to_string(width) + "pt");
  SetAttribute(joined, root, "height", total + "pt");
  SetAttribute(joined, root, "viewBox", "0 0 " + std::to_string(width) + " " + total);
  joined.append_node(root);
  for (size_t i = 0; i < parsed.size(); ++i) {
    ParsedPage& page = *parsed[i];
    PrefixIds(page.doc, page.root, "page" + std::to_string(i + 1) + "-");
    Node* group = joined.allocate_node(rapidxml::node_element, "g");
    // Page 3 at a height of 842 moves down by 1684; the first page needs no transform.
    if (i > 0) SetAttribute(joined, group, "transform", "translate(0," + std::to_string(static_cast<int64_t>(height) * i) + ")");
    for (Node* n = page.root->first_node(); n; n = n->next_sibling()) group->append_node(joined.clone_node(n));
    root->append_node(group);
  }

  // The parse does not keep the pages' XML declarations, so one is written here.
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  rapidxml::print(std::back_inserter(text), joined);
  return std::vector<uint8_t>(text.begin(), text.end());
}

void SetSvgDocumentSize(std::vector<uint8_t>& svg, const std::string& width, const std::string& height) {
  std::string text(svg.begin(), svg.end());
  const size_t open = text.find("<svg");
  const size_t close = open == std::string::npos ? open : text.find('>', open);
  if (close == std::string::npos) return;
  // The root tag's attributes, rewritten in place; cairo and the join write both.
  std::string tag = text.substr(open, close - open);
  // The leading blank keeps names that merely end in "width", such as stroke-width, from matching.
  // Each position is searched anew, since the first replacement may shift the second.
  for (const auto& [name, value] : {std::pair<std::string, const std::string&>{" width=\"", width}, {" height=\"", height}}) {
    const size_t at = tag.find(name);
    if (at == std::string::npos) continue;
    const size_t start = at + name.size();
    const size_t end = tag.find('"', start);
    if (end != std::string::npos) tag.replace(start, end - start, value);
  }
  // The text itself has not changed yet, so open and close still mark the old tag.
  text.replace(open, close - open, tag);
  svg.assign(text.begin(), text.end());
}

}  // namespace LT
