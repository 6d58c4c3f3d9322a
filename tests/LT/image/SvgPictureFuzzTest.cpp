/*
 * Damages small SVG documents at random and checks that loading and drawing them leaves the cairo
 * context in a success state. Each round copies one seed, makes one to six edits, loads the text
 * and paints the picture on a canvas shared by the rounds, first at its own size and then scaled
 * to 17 by 9.
 */
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LT/image/LBitmap.h"

namespace {

const char* const kSeeds[] = {
    "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' viewBox='0 0 32 32'>"
    "<defs><linearGradient id='g' x2='0' y2='1' gradientTransform='rotate(30)'><stop offset='0' stop-color='red'/>"
    "<stop offset='1' stop-color='#00f' stop-opacity='.5'/></linearGradient></defs>"
    "<g transform='translate(2 2) scale(.9)' opacity='.8'><path d='M1 1h20v20H1zM5 5a3 3 0 1 0 6 0 3 3 0 1 0-6 0'"
    " fill='url(#g)' stroke='black' stroke-dasharray='2 1'/></g></svg>",
    "<svg width='40' height='40'><circle cx='20' cy='20' r='15' style='fill:rgb(10%,20%,30%);stroke:#abc;"
    "stroke-width:3'/><ellipse cx='5' cy='5' rx='4' ry='2'/><polyline points='0,0 10,20 30,5'/>"
    "<radialGradient id='r' fx='.2' href='#r'><stop offset='.5' stop-color='lime'/></radialGradient>"
    "<rect x='1' y='1' width='30' height='10' rx='2' fill='url(#r)'/><line x1='0' y1='39' x2='39' y2='0' stroke='red'/>"
    "</svg>",
    "<svg viewBox='-10 -10 20 20' preserveAspectRatio='xMaxYMin slice'><path d='m0 0q5 5 10 0t10 0s5 5 10 0"
    "c1 2 3 4 5 6a5 3 45 1 1 -4 -4z'/></svg>",
};

const char* const kTokens[] = {"inf", "nan", "-", "1e999", "1e-320", "0", "<g>", "</g>", "'", "\"", "a1 1 0 1 1 0 0",
                               "scale(0)", "rotate(1e300)", "url(#", "<!--", "&amp;", "<svg>", ".", ",", "e"};

// Seeded mutations of SVG documents through parsing, rastering and painting: nothing may
// crash, leak or leave a cairo context in an error state. Bounded to a second or two.
TEST(SvgPictureFuzz, MutatedDocumentsNeverBreakDrawing) {
  // The standard fixes the output of mt19937, so with this seed round n builds the same text on
  // each run.
  std::mt19937 rng(2024);
  LT::LBitmap canvas(48, 48, true);
  for (int round = 0; round < 8000; ++round) {
    std::string text = kSeeds[static_cast<size_t>(round) % std::size(kSeeds)];
    const int edits = 1 + static_cast<int>(rng() % 6);
    // An earlier edit may have emptied the text, and the remainder by text.size() would then
    // divide by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = rng() % text.size();
      switch (rng() % 4) {
        // Gives codes 32 to 126, the printable ASCII characters.
        case 0: text[at] = static_cast<char>(rng() % 95 + 32); break;
        case 1: text.insert(at, kTokens[rng() % std::size(kTokens)]); break;
        // Asks for one to eight characters; erase stops at the end of the text by itself.
        case 2: text.erase(at, 1 + rng() % 8); break;
        default: text.resize(at); break;
      }
    }
    const LT::LBitmap picture = LT::LoadSVG(text);
    // A new context each round keeps an error from one document out of the next round's status.
    cairo_t* cr = cairo_create(canvas.GetSurface());
    picture.Paint(cr, 3, 3);
    picture.Scaled(17, 9, true).Paint(cr, 0, 0);
    ASSERT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << text;
    cairo_destroy(cr);
  }
}

}  // namespace
