#include "LT/draw/FontMetrics.h"

#include <map>
#include <mutex>

#include "LT/draw/LCairoDC.h"

namespace LT {
namespace {

struct Metrics {
  int32_t lineHeight;
  int32_t leading;
};

class FontMetricsCache {
 public:
  Metrics Get(const LFont& font) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto found = mMetrics.find(font);
    if (found != mMetrics.end()) return found->second;
    Metrics m{};
    // The shared context keeps the last font it was given, and a font without a family
    // changes nothing: measure inside save/restore so such a font always meets cairo's
    // default rather than whichever font came before it.
    cairo_save(mDC.GetContext());
    mDC.GetFontMetrics(m.lineHeight, m.leading, &font);
    cairo_restore(mDC.GetContext());
    mMetrics.emplace(font, m);
    return m;
  }

 private:
  std::mutex mMutex;
  std::map<LFont, Metrics> mMetrics;
  LCairoDC mDC{1, 1};
};

FontMetricsCache& Cache() {
  static FontMetricsCache cache;
  return cache;
}

}  // namespace

void GetFontMetrics(const LFont& font, int32_t& lineHeight, int32_t& leading) {
  const Metrics m = Cache().Get(font);
  lineHeight = m.lineHeight;
  leading = m.leading;
}

}  // namespace LT
