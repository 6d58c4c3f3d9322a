#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace LT {

// One SVG document of width x (pages x height) that shows the pages one below the other.
// Each page is a document as cairo's SVG surface writes it; it becomes a group moved down by
// the pages above it, its ids prefixed so that the pages' glyphs, clips and patterns stay
// apart. A last page left blank is dropped, as the paginated surfaces do; one page is
// returned as it is. Raises fbl::xReportError for a page that is not well-formed XML.
// `shown` receives the number of pages the document holds.
std::vector<uint8_t> JoinSvgPages(std::vector<std::vector<uint8_t>>& pages, int32_t width, int32_t height,
                                  size_t* shown = nullptr);
// Gives the document's root element the width and height texts ("210mm"), keeping its view
// box, so that the drawing units map onto that size. Changes nothing else in the bytes.
void SetSvgDocumentSize(std::vector<uint8_t>& svg, const std::string& width, const std::string& height);

}  // namespace LT
