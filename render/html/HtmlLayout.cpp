#include "render/html/HtmlLayout.h"

#include <litehtml/el_image.h>
#include <litehtml/el_text.h>

#include <algorithm>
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

void HtmlLayout::Draw(cairo_t* cr, int x, int y) {
  if (mDocument && cr) mDocument->draw(reinterpret_cast<litehtml::uint_ptr>(cr), x, y, nullptr);
}

// Only texts and pictures count: the boxes around them (blocks, tables, backgrounds) add
// nothing by themselves.
LT::LSize HtmlLayout::BestSize() const {
  if (!mDocument || !mDocument->root()) return LT::LSize(-1, -1);
  int64_t w = 0, h = 0;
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
      w = std::max(w, v.x + pos.x + pos.width + v.element->margin_right() + v.element->padding_right() +
                          v.element->border_right());
      h = std::max(h, v.y + pos.y + pos.height + v.element->margin_bottom() + v.element->padding_bottom() +
                          v.element->border_bottom());
    }
    for (size_t i = 0; i < v.element->get_children_count(); ++i) {
      pending.push_back({v.element->get_child(static_cast<int>(i)), v.x + pos.x, v.y + pos.y});
    }
  }
  const int64_t limit = HTMLContainer::kMaxCoordinate;
  return LT::LSize(static_cast<int32_t>(std::min(Finish(w), limit)), static_cast<int32_t>(std::min(Finish(h), limit)));
}

}  // namespace zhtml
