#pragma once

#include <memory>
#include <string>
#include <vector>

#include "LT/draw/I_LDC.h"
#include "LT/draw/LColor.h"
#include "LT/draw/LFont.h"
#include "LT/draw/LGeometry.h"
#include "LT/text/LString.h"
#include "platform/shared/Export.h"

namespace LT {
class LBitmapCache;
}

namespace zhtml {
class HtmlLayout;
struct HtmlSettings;
}

// Lays a piece of HTML out at a width and paints it into any drawing context, or measures
// the room it needs. A plain value: made with its text, set up, then measured and painted
// any number of times. The layout made for one width is kept (copies share it) until a
// setting changes, so measuring a block and then painting it at that width lays it out once.
//
// Resources: data: addresses; http and https addresses under the host's resource policy;
// local files only below the folder of a path given to SetURL, never otherwise. Text that
// is too large or too deeply nested is not laid out at all; GetProblem says why.
class FBL_API ZHTML_Renderer {
 public:
  explicit ZHTML_Renderer(const std::wstring& html);
  ZHTML_Renderer(const ZHTML_Renderer&);
  ZHTML_Renderer(ZHTML_Renderer&&) noexcept;
  ZHTML_Renderer& operator=(const ZHTML_Renderer&);
  ZHTML_Renderer& operator=(ZHTML_Renderer&&) noexcept;
  ~ZHTML_Renderer();

  // The document's location: relative resources resolve against its folder, and a local
  // path names the folder (and those below it) that pictures and style sheets may come from.
  void SetURL(const LT::LString& url);
  // Text without a font rule of its own: the family, and the size of 1em.
  void SetDefaultFont(const LT::LFont& font);
  // Kept; text colours come from the document's style (black unless it says otherwise).
  void SetDefaultColor(const LT::LColor& color);
  // Pictures through the report's cache, kept across blocks and records.
  void SetBitmapCache(LT::LBitmapCache& cache);

  // Paints the HTML laid out at the rectangle's width into the rectangle, cut at its edges;
  // from `fromY` of the layout down, for a part of a block that goes on over pages.
  void Paint(LT::I_LDC& dc, const LT::LRect& rect, int fromY = 0);
  // Heights from the top of the layout at that width where it may be cut between lines of
  // text and pictures, ascending; the last is the content's end. Empty when nothing is laid out.
  std::vector<int> GetCutPoints(int width);
  // The extent of the texts and pictures laid out at that width, 2 added to each side; -1
  // for a side with no content (below 4).
  LT::LSize get_BestSize(int width);
  // The text with the pictures it names from local files written in as data: addresses,
  // under the same rules as painting reads them: for a browser that shows the HTML elsewhere.
  std::wstring GetSelfContainedHtml() const;
  // Why the text was not laid out; empty when it was (or has not been tried).
  const std::wstring& GetProblem() const { return mProblem; }

 private:
  // The layout at that width, kept or made; null when the text is refused.
  zhtml::HtmlLayout* LayoutAt(int width, int clientHeight);
  zhtml::HtmlSettings Settings() const;
  void Forget() { mLayout.reset(); }

  LT::LColor mColor;
  LT::LFont mFont;
  std::string mFamily;  // the font's family in UTF-8
  std::string mBaseURL;
  std::string mFileFolder;
  std::string mHtml;
  LT::LBitmapCache* mCache = nullptr;
  std::shared_ptr<zhtml::HtmlLayout> mLayout;
  std::wstring mProblem;
};
