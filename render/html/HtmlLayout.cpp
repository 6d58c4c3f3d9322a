#include "render/html/HtmlLayout.h"

#include <litehtml/el_image.h>
#include <litehtml/el_text.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "render/html/HtmlLayoutCost.h"
#include "render/html/HtmlMasterCss.h"

namespace zhtml {
namespace {

// Made once, read by every document afterwards.
litehtml::context& SharedContext() {
  static litehtml::context* context = [] {
    auto* c = new litehtml::context();
    c->load_master_stylesheet(MasterStyleSheet());
    return c;
  }();
  return *context;
}

int64_t Finish(int64_t extent) { return extent < 4 ? -1 : extent + 2; }

}  // namespace

HtmlLayout::HtmlLayout(const std::string& html, const std::string& baseURL, HtmlSettings settings, int width,
                       int clientHeight)
    : mResources(std::move(settings)),
      mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)),
      mMeasuring(cairo_create(mSurface)),
      mContainer(mResources, width, clientHeight, mMeasuring),
      mWidth(width) {
  if (!baseURL.empty()) mContainer.SetBaseURL(baseURL);
  mDocument = litehtml::document::createFromString(html.c_str(), &mContainer, &SharedContext());
  if (mDocument) mProblem = CheckLayoutWork(mDocument->root());
  if (!mProblem.empty()) mDocument.reset();
  if (mDocument) mDocument->render(std::max(width, 1), litehtml::render_all);
}

HtmlLayout::~HtmlLayout() {
  mDocument.reset();
  cairo_destroy(mMeasuring);
  cairo_surface_destroy(mSurface);
}

void HtmlLayout::Draw(cairo_t* cr, int x, int y, const LT::LRect* clip) {
  if (!mDocument || !cr) return;
  if (!clip) {
    mDocument->draw(reinterpret_cast<litehtml::uint_ptr>(cr), x, y, nullptr);
    return;
  }
  // litehtml draws what touches the clip's edge too: one unit in from each side leaves out
  // the rows that end where the clip begins and those that begin where it ends.
  const litehtml::position inside(clip->x, clip->y + 1, clip->width, std::max(clip->height - 2, 0));
  mDocument->draw(reinterpret_cast<litehtml::uint_ptr>(cr), x, y, &inside);
}

// Texts and pictures, each with the box the document gives it, from the document's top-left
// corner.
void HtmlLayout::VisitContent(const std::function<void(litehtml::element&, int64_t x, int64_t y)>& visit) const {
  if (!mDocument || !mDocument->root()) return;
  struct Visit {
    litehtml::element::ptr element;
    int64_t x, y;
  };
  std::vector<Visit> pending{{mDocument->root(), 0, 0}};
  while (!pending.empty()) {
    const Visit v = pending.back();
    pending.pop_back();
    const litehtml::position& pos = v.element->get_position();
    if (dynamic_cast<litehtml::el_text*>(v.element.get()) || dynamic_cast<litehtml::el_image*>(v.element.get())) {
      visit(*v.element, v.x + pos.x, v.y + pos.y);
    }
    for (size_t i = 0; i < v.element->get_children_count(); ++i) {
      pending.push_back({v.element->get_child(static_cast<int>(i)), v.x + pos.x, v.y + pos.y});
    }
  }
}

// Only texts and pictures count: the boxes around them (blocks, tables, backgrounds) add
// nothing by themselves.
LT::LSize HtmlLayout::BestSize() const {
  if (!mDocument || !mDocument->root()) return LT::LSize(-1, -1);
  int64_t w = 0, h = 0;
  VisitContent([&](litehtml::element& e, int64_t x, int64_t y) {
    const litehtml::position& pos = e.get_position();
    w = std::max(w, x + pos.width + e.margin_right() + e.padding_right() + e.border_right());
    h = std::max(h, y + pos.height + e.margin_bottom() + e.padding_bottom() + e.border_bottom());
  });
  const int64_t limit = HTMLContainer::kMaxCoordinate;
  return LT::LSize(static_cast<int32_t>(std::min(Finish(w), limit)), static_cast<int32_t>(std::min(Finish(h), limit)));
}

// The rows are the content's vertical spans merged where they overlap; a cut at a row's end
// passes through no text or picture.
std::vector<int> HtmlLayout::CutPoints() const {
  std::vector<std::pair<int64_t, int64_t>> spans;
  VisitContent([&](litehtml::element& e, int64_t, int64_t y) {
    const int64_t height = e.get_position().height;
    if (height > 0) spans.push_back({y, y + height});
  });
  std::sort(spans.begin(), spans.end());
  std::vector<int> cuts;
  // Hostile markup places boxes anywhere: cuts stay within the coordinates drawing takes.
  auto cut = [&cuts](int64_t at) {
    const int clamped = static_cast<int>(std::min<int64_t>(at, HTMLContainer::kMaxCoordinate));
    if (clamped > 0 && (cuts.empty() || clamped > cuts.back())) cuts.push_back(clamped);
  };
  int64_t end = -1;
  for (const auto& [top, bottom] : spans) {
    if (top >= end) cut(end);
    end = std::max(end, bottom);
  }
  cut(end);
  return cuts;
}

}  // namespace zhtml
