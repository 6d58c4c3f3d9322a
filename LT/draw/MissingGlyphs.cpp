/*
 * Keeps a per-thread chain of watches: construction pushes, destruction pops, so they must end in
 * reverse order.
 */
#include "LT/draw/MissingGlyphs.h"

namespace LT {
namespace {

thread_local MissingGlyphWatch* tWatch = nullptr;

}  // namespace

MissingGlyphWatch::MissingGlyphWatch() : mOuter(tWatch) { tWatch = this; }

MissingGlyphWatch::~MissingGlyphWatch() { tWatch = mOuter; }

void NoteMissingGlyph(char32_t c) {
  if (tWatch && tWatch->mFirst == 0) tWatch->mFirst = c;
}

}  // namespace LT
