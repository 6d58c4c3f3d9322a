// The picture addresses are found by a real parse (gumbo, which litehtml parses with too), so
// their places in the text are the ones the browser reads; the text between is kept byte for
// byte.
#include "render/html/HtmlSelfContained.h"

#include <gumbo.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "LT/io/Base64.h"
#include "LT/text/Utf8.h"
#include "render/html/HtmlResources.h"
#include "render/html/HtmlUrl.h"

namespace zhtml {
namespace {

struct Replacement {
  size_t begin = 0, end = 0;  // the attribute value's bytes, quotes excluded
  bool quoted = false;
  std::string text;
};

// The type a browser needs to be told: it sniffs raster pictures, but shows SVG only as SVG.
const char* PictureType(const std::vector<uint8_t>& bytes) {
  auto starts = [&](const char* magic) {
    const size_t n = std::strlen(magic);
    return bytes.size() >= n && std::memcmp(magic, bytes.data(), n) == 0;
  };
  if (starts("\x89PNG")) return "image/png";
  if (starts("\xFF\xD8")) return "image/jpeg";
  if (starts("GIF8")) return "image/gif";
  const auto text = std::find_if_not(bytes.begin(), bytes.end(), [](uint8_t c) { return c <= ' ' || c >= 0x80; });
  if (text != bytes.end() && *text == '<') return "image/svg+xml";
  return "application/octet-stream";
}

std::string DataAddress(const std::vector<uint8_t>& bytes) {
  return std::string("data:") + PictureType(bytes) + ";base64," +
         LT::ToUtf8String(LT::Base64Encode(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

// The value's place in the text: within the quotes when it has them.
bool ValueRange(const GumboAttribute& attr, size_t textSize, Replacement& r) {
  if (attr.original_value.length == 0) return false;
  r.begin = attr.value_start.offset;
  r.end = attr.value_end.offset;
  const char first = attr.original_value.data[0];
  r.quoted = first == '"' || first == '\'';
  if (r.quoted) {
    ++r.begin;
    --r.end;
  }
  return r.begin <= r.end && r.end <= textSize;
}

void Collect(const GumboNode* node, const std::string& html, const std::string& baseURL, HtmlResources& resources,
             std::vector<Replacement>& out) {
  std::vector<const GumboNode*> stack = {node};
  while (!stack.empty()) {
    const GumboNode* n = stack.back();
    stack.pop_back();
    if (n->type != GUMBO_NODE_ELEMENT) continue;
    const GumboElement& element = n->v.element;
    const GumboAttribute* src = element.tag == GUMBO_TAG_IMG ? gumbo_get_attribute(&element.attributes, "src") : nullptr;
    Replacement r;
    // Attributes the parser made up (no place in the text) have a zero start.
    if (src && src->value_start.offset > 0 && ValueRange(*src, html.size(), r)) {
      const std::string url = MakeURL(src->value, baseURL);
      switch (resources.Classify(url)) {
        case HtmlResources::Kind::kFile: {
          const std::vector<uint8_t> bytes = resources.ReadFile(url);
          r.text = bytes.empty() ? std::string() : DataAddress(bytes);
          out.push_back(std::move(r));
          break;
        }
        case HtmlResources::Kind::kRefused:
          out.push_back(std::move(r));
          break;
        default:
          break;
      }
    }
    for (unsigned i = 0; i < element.children.length; ++i) {
      stack.push_back(static_cast<const GumboNode*>(element.children.data[i]));
    }
  }
}

// Text to go inside an attribute value of either quote.
std::string AttributeText(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '"') {
      out += "&quot;";
    } else if (c == '\'') {
      out += "&#39;";
    } else if (c == '&') {
      out += "&amp;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string InlineLocalPictures(const std::string& html, const std::string& baseURL, HtmlResources& resources) {
  GumboOutput* parsed = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
  if (!parsed) return html;
  std::vector<Replacement> found;
  Collect(parsed->root, html, baseURL, resources, found);
  gumbo_destroy_output(&kGumboDefaultOptions, parsed);
  std::sort(found.begin(), found.end(), [](const Replacement& a, const Replacement& b) { return a.begin < b.begin; });
  std::string out;
  size_t at = 0;
  for (const Replacement& r : found) {
    if (r.begin < at) continue;  // overlapping places cannot come from one parse; kept safe all the same
    out.append(html, at, r.begin - at);
    // A data: address holds '=', which an unquoted value may not.
    out += r.quoted ? AttributeText(r.text) : "\"" + AttributeText(r.text) + "\"";
    at = r.end;
  }
  out.append(html, at, std::string::npos);
  return out;
}

}  // namespace zhtml
