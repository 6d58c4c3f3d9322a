#pragma once

#include <cairo.h>
#include <litehtml/litehtml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LT/draw/LGeometry.h"
#include "render/html/HtmlContainer.h"
#include "render/html/HtmlResources.h"

namespace zhtml {

// One HTML text laid out at one width: the document with the container it keeps, the
// resources it read, and the small picture its text was measured on. Laying out is the
// costly part, so a layout made to measure a block is kept to draw it, into any target.
class HtmlLayout {
 public:
  // The text must be within CheckHtmlBounds.
  HtmlLayout(const std::string& html, const std::string& baseURL, HtmlSettings settings, int width, int clientHeight);
  ~HtmlLayout();
  HtmlLayout(const HtmlLayout&) = delete;
  HtmlLayout& operator=(const HtmlLayout&) = delete;

  int width() const { return mWidth; }
  // Why the text was not laid out (its layout would take too long); empty when it was.
  const std::wstring& problem() const { return mProblem; }
  // The extent of the texts and pictures, each side +2; -1 for a side below 4 (no content).
  LT::LSize BestSize() const;
  // Heights from the document's top at which it may be cut between lines, ascending: below
  // each row of texts and pictures that no other row reaches into. Empty without content.
  std::vector<int> CutPoints() const;
  // Paints with the document's top-left corner at (x, y) in the context's user space; with a
  // clip (in the same space), only what reaches inside it: a part of a block cut between rows
  // then holds no text of the rows beside it, however the target culls what is clipped away.
  void Draw(cairo_t* cr, int x, int y, const LT::LRect* clip = nullptr);

 private:
  void VisitContent(const std::function<void(litehtml::element&, int64_t x, int64_t y)>& visit) const;

  HtmlResources mResources;
  cairo_surface_t* mSurface;
  cairo_t* mMeasuring;
  HTMLContainer mContainer;
  litehtml::document::ptr mDocument;  // last: it goes before the container it uses
  int mWidth;
  std::wstring mProblem;
};

}  // namespace zhtml
