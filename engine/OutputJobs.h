#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ZReport;

// Picture codes of PrintToImage.
enum EPictureCode : uint32_t {
  kPictureJPEG = 20,
  kPictureTIFF = 21,
  kPicturePNG = 22,
  kPictureBMP = 23,
  kPictureGIF = 24,  // no encoder: no picture
};

// How a handed-out block is freed: kinds 0 and 1 with free, kind 2 with
// fbl::ReleasePaintlibBuffer.
enum EBlockKind : uint32_t { kBlockFree = 0, kBlockBytes = 1, kBlockPaintlib = 2 };

// The output jobs: each draws pages of the report onto one kind of drawing context and
// writes one information line to the report log. They generate the pages when needed and
// run with the engine lock released. Page numbers count from 1; for the ranges a start of 0
// is the first page and an end of 0 the last.

// The page script of one page; empty for a page outside the report.
std::wstring MakePagePreview(ZReport& report, uint32_t page);
// A picture of one page at the preview zoom, on white; the block's kind. Raises
// fbl::xReportError 611586 for a page outside the report.
uint32_t PrintToImage(ZReport& report, uint32_t page, void*& block, uint32_t& size, uint32_t pictureCode);
void PrintToPDF(ZReport& report, std::vector<uint8_t>& out, uint32_t start, uint32_t end);
void PrintToPostscript(ZReport& report, std::vector<uint8_t>& out, uint32_t start, uint32_t end);
// One page at the preview zoom, as the pictures are; empty for a page outside the report.
void PrintToSVG(ZReport& report, std::vector<uint8_t>& out, uint32_t page);
// The pages from the start to the end, one below the other, in device units.
std::wstring PrintToHTML(ZReport& report, uint32_t start, uint32_t end);
