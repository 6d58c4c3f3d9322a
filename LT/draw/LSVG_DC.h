#pragma once

#include <cstdint>
#include <vector>

#include "LT/draw/LCairoDC.h"

namespace LT {

// Draws an SVG document into memory; the output is complete after Finish.
//
// cairo's SVG surface keeps only the last page shown. So that NewPage loses nothing, every
// page is an SVG document of its own, and Finish joins them into one document that shows the
// pages one below the other (a single page is cairo's document as it is). A new page keeps
// the transformation in force, not the clip.
class LSVG_DC : public LCairoDC {
 public:
  LSVG_DC(int32_t width, int32_t height);
  // Ends the surface while its buffer still exists.
  ~LSVG_DC() override;

  // The paper size stays the one given at construction.
  void SetPaperSize(const LSize&) override {}
  void NewPage() override;
  // Raises fbl::xReportError when the pages cannot be joined.
  void Finish() override;

  // The size of one page on paper, in millimetres; without it the document's size is its
  // drawing units taken as points.
  void SetPageMillimetres(double width, double height) {
    mWidthMm = width;
    mHeightMm = height;
  }

  std::vector<uint8_t>& Output() { return mOutput; }

 private:
  void StartPage(const cairo_matrix_t* transform);

  std::vector<uint8_t> mPage;                 // the page being drawn
  std::vector<std::vector<uint8_t>> mPages;  // the pages ended by NewPage
  std::vector<uint8_t> mOutput;
  double mWidthMm = 0;
  double mHeightMm = 0;
};

}  // namespace LT
