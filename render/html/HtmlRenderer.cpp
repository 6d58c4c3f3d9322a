/*
 * Measures, cuts and paints one HTML text, kept as UTF-8, by way of a layout that is made on first
 * need and held for the next call at the same width. Measuring, cutting and painting go through
 * LayoutAt, so a block measured and then painted at one width is laid out once. The setters for
 * the address, the font and the cache call Forget, because a layout takes these in when it is
 * made.
 */
#include "include/zreport/HtmlRenderer.h"

#include <algorithm>

#include "LT/draw/LCairoDC.h"
#include "LT/image/LBitmap.h"
#include "LT/text/Utf8.h"
#include "render/html/HtmlBounds.h"
#include "render/html/HtmlLayout.h"
#include "render/html/HtmlResources.h"
#include "render/html/HtmlSelfContained.h"
#include "render/html/HtmlUrl.h"

namespace {

// Client height of a layout made to measure, as the document's media queries see it.
constexpr int kMeasuringHeight = 1024;
// Contexts that are not cairo ones get the block as a picture; it stays within this many
// pixels (a block taller than that is cut).
constexpr int64_t kMaxOffscreenPixels = int64_t{64} << 20;

bool IsLocalPath(const std::string& url) { return !url.empty() && url.find("://") == std::string::npos; }

}  // namespace

ZHTML_Renderer::ZHTML_Renderer(const std::wstring& html)
    : mColor(LT::GetBlackColor()), mFont(L"Times New Roman", 12, false, false), mHtml(LT::ToUtf8String(html)) {}

// A copy shares the finished layout with its source; laying out at another width replaces only the
// pointer of the one that asked.
ZHTML_Renderer::ZHTML_Renderer(const ZHTML_Renderer&) = default;
ZHTML_Renderer::ZHTML_Renderer(ZHTML_Renderer&&) noexcept = default;
ZHTML_Renderer& ZHTML_Renderer::operator=(const ZHTML_Renderer&) = default;
ZHTML_Renderer& ZHTML_Renderer::operator=(ZHTML_Renderer&&) noexcept = default;
ZHTML_Renderer::~ZHTML_Renderer() = default;

void ZHTML_Renderer::SetURL(const LT::LString& url) {
  const std::string text = LT::ToUtf8String(url);
  mBaseURL = zhtml::DirectoryOfURL(text);
  // The folder stays empty for a web address, and for a text that DirectoryOfURL gives back
  // unchanged; HtmlResources then refuses every local file.
  mFileFolder = IsLocalPath(text) && mBaseURL != text ? mBaseURL : std::string();
  Forget();
}

void ZHTML_Renderer::SetDefaultFont(const LT::LFont& font) {
  mFont = font;
  mFamily = LT::ToStrictUtf8String(mFont.family);
  Forget();
}

void ZHTML_Renderer::SetDefaultColor(const LT::LColor& color) { mColor = color; }

void ZHTML_Renderer::SetBitmapCache(LT::LBitmapCache& cache) {
  mCache = &cache;
  Forget();
}

zhtml::HtmlSettings ZHTML_Renderer::Settings() const {
  zhtml::HtmlSettings settings;
  settings.fontSize = mFont.size;
  settings.family = mFamily;
  settings.fileFolder = mFileFolder;
  settings.cache = mCache;
  return settings;
}

// Only the width decides reuse: a layout measured with a client height of 1024 is also the one
// painted, whatever the height of the target. Null means the text failed the bounds check. A
// layout that was too costly is still returned, but it holds no document, so it draws nothing and
// its best size is -1 by -1. The layout stays owned here.
zhtml::HtmlLayout* ZHTML_Renderer::LayoutAt(int width, int clientHeight) {
  if (mLayout && mLayout->width() == width) return mLayout.get();
  mLayout.reset();
  mProblem = zhtml::CheckHtmlBounds(mHtml);
  if (!mProblem.empty()) return nullptr;
  mLayout = std::make_shared<zhtml::HtmlLayout>(mHtml, mBaseURL, Settings(), width, clientHeight);
  mProblem = mLayout->problem();
  return mLayout.get();
}

std::wstring ZHTML_Renderer::GetSelfContainedHtml() const {
  // A text past the bounds is not parsed here either; the browser gets it as it is.
  if (!zhtml::CheckHtmlBounds(mHtml).empty()) return LT::FromUtf8(mHtml);
  zhtml::HtmlResources resources(Settings());
  return LT::FromUtf8(zhtml::InlineLocalPictures(mHtml, mBaseURL, resources));
}

LT::LSize ZHTML_Renderer::get_BestSize(int width) {
  zhtml::HtmlLayout* layout = LayoutAt(std::max(width, 1), kMeasuringHeight);
  return layout ? layout->BestSize() : LT::LSize(-1, -1);
}

std::vector<int> ZHTML_Renderer::GetCutPoints(int width) {
  zhtml::HtmlLayout* layout = LayoutAt(std::max(width, 1), kMeasuringHeight);
  return layout ? layout->CutPoints() : std::vector<int>();
}

void ZHTML_Renderer::Paint(LT::I_LDC& dc, const LT::LRect& rect, int fromY) {
  if (rect.width <= 0 || rect.height <= 0) return;
  if (auto* cairo = dynamic_cast<LT::LCairoDC*>(&dc)) {
    zhtml::HtmlLayout* layout = cairo->GetContext() ? LayoutAt(rect.width, rect.height) : nullptr;
    if (!layout) return;
    // Drawing goes straight to the cairo context, so the origin of dc is added by hand, while Clip
    // takes the rectangle without it. With target.y at 100 and fromY at 300 the document's top
    // lies at -200, which puts its row 300 at 100.
    const LT::LRect target(rect.x + dc.GetOrigin().x, rect.y + dc.GetOrigin().y, rect.width, rect.height);
    dc.Clip(rect);
    layout->Draw(cairo->GetContext(), target.x, target.y - fromY, &target);
    dc.Unclip();
    return;
  }
  // At a width of 1000 the picture can be at most 67108 rows high; a width above the whole pixel
  // limit gives 0 and paints nothing.
  const int height = static_cast<int>(std::min<int64_t>(rect.height, kMaxOffscreenPixels / rect.width));
  if (height <= 0) return;
  zhtml::HtmlLayout* layout = LayoutAt(rect.width, rect.height);
  if (!layout) return;
  LT::LBitmap picture(static_cast<uint32_t>(rect.width), static_cast<uint32_t>(height), true);
  if (!picture.GetSurface()) return;
  {
    LT::LCairoDC offscreen(picture);
    const LT::LRect target(0, 0, rect.width, height);
    layout->Draw(offscreen.GetContext(), 0, -fromY, &target);
    offscreen.Finish();
  }
  dc.DrawImage(picture, rect.x, rect.y);
}
