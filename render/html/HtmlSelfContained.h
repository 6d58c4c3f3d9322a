#pragma once

#include <string>

namespace zhtml {

class HtmlResources;

// The HTML with each picture it names from a local file written in as a data: address, for
// an output that a browser shows away from the report's files (an embedded frame of the HTML
// output resolves "logo.png" against the page, not the document the block came from). Local
// files are read only as HtmlResources allows; a refused one loses its address, so the
// browser shows no file of its own folder in its place. data:, http and https addresses are
// left for the browser.
std::string InlineLocalPictures(const std::string& html, const std::string& baseURL, HtmlResources& resources);

}  // namespace zhtml
