// Seeded random and hostile HTML through measuring and painting into every kind of context.
// make test runs a few hundred cases; make fuzz runs thousands under the sanitizers
// (ZR_HTML_FUZZ_SEED picks the first seed, ZR_HTML_FUZZ_CASES how many).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "HtmlFuzzer.h"
#include "LT/draw/LCairoDC.h"
#include "LT/draw/LHTML_DC.h"
#include "LT/image/LBitmapCache.h"
#include "LT/text/Utf8.h"
#include "include/zreport/HtmlRenderer.h"

namespace {

uint64_t FromEnvironment(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

TEST(HtmlFuzz, RandomAndHostileHtmlEndsCleanly) {
  const uint64_t first = FromEnvironment("ZR_HTML_FUZZ_SEED", 1);
  const uint64_t cases = FromEnvironment("ZR_HTML_FUZZ_CASES", 300);
  LT::LBitmapCache cache;
  const int widths[] = {1, 97, 400, 100000};
  for (uint64_t seed = first; seed < first + cases; ++seed) {
    const std::string html = zrtest::MakeFuzzHtml(seed);
    ZHTML_Renderer renderer(LT::FromUtf8(html));
    renderer.SetDefaultFont(LT::LFont(L"Liberation Sans", static_cast<int32_t>(seed % 3 == 0 ? 0 : 11), false, false));
    if (seed % 2) renderer.SetBitmapCache(cache);
    const LT::LSize size = renderer.get_BestSize(widths[seed % 4]);
    EXPECT_TRUE(size.width == -1 || size.width >= 4) << "seed " << seed;
    LT::LCairoDC page(300, 200);
    renderer.Paint(page, LT::LRect(10, 10, 280, 180));
    ASSERT_EQ(cairo_status(page.GetContext()), CAIRO_STATUS_SUCCESS) << "seed " << seed << ": " << html;
    // For a browser elsewhere, and painted from a cut as a part of a block split over pages.
    (void)renderer.GetSelfContainedHtml();
    const std::vector<int> cuts = renderer.GetCutPoints(widths[seed % 4]);
    EXPECT_TRUE(std::is_sorted(cuts.begin(), cuts.end())) << "seed " << seed;
    if (!cuts.empty()) renderer.Paint(page, LT::LRect(10, 10, 280, 180), cuts.front());
    ASSERT_EQ(cairo_status(page.GetContext()), CAIRO_STATUS_SUCCESS) << "seed " << seed << ": " << html;
    if (seed % 8 == 0) {
      LT::LHTML_DC output;
      renderer.Paint(output, LT::LRect(0, 0, 120, 60));
    }
  }
}

}  // namespace
