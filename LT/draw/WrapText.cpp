#include "LT/draw/WrapText.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <optional>
#include <vector>

#include "LT/draw/CairoFont.h"
#include "LT/draw/CairoGlyphs.h"
#include "LT/text/Utf8.h"
#include "platform/shared/Utf8Codec.h"

namespace LT {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
bool IsLineBreak(wchar_t c) { return c == L'\n' || c == L'\r'; }
bool IsSpace(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }
bool IsOneOf(const wchar_t* set, wchar_t c) { return c != L'\0' && std::wcschr(set, c); }

// The calling thread's own 1 x 1 context for measuring, kept from one wrap to the next with
// the scaled fonts of the last few fonts it was given: making a scaled font from a font's
// name costs as much as measuring a few thousand characters, and a page alternates between
// a handful of fonts. A context that cairo has put in its error state is made again.
class ThreadMeter {
 public:
  ThreadMeter() { Open(); }
  ~ThreadMeter() {
    Close();
    for (Known& known : mKnown) cairo_scaled_font_destroy(known.scaled);
  }
  ThreadMeter(const ThreadMeter&) = delete;
  ThreadMeter& operator=(const ThreadMeter&) = delete;

  // The scaled font of the font With selected last.
  cairo_scaled_font_t* ScaledFont() const { return mKnown.front().scaled; }
  cairo_t* With(const LFont& font) {
    if (cairo_status(mCr) != CAIRO_STATUS_SUCCESS) {
      Close();
      Open();
    }
    if (mSelected && Same(mKnown.front(), font)) return mCr;
    auto found = std::find_if(mKnown.begin(), mKnown.end(), [&](const Known& k) { return Same(k, font); });
    if (found != mKnown.end()) {
      std::rotate(mKnown.begin(), found, found + 1);
      cairo_set_scaled_font(mCr, mKnown.front().scaled);
    } else {
      SelectCairoFont(mCr, font);
      if (mKnown.size() == kFonts) {
        cairo_scaled_font_destroy(mKnown.back().scaled);
        mKnown.pop_back();
      }
      cairo_scaled_font_t* scaled = cairo_scaled_font_reference(cairo_get_scaled_font(mCr));
      mKnown.insert(mKnown.begin(), {font.family, font.size, font.bold, font.italic, scaled});
    }
    mSelected = true;
    return mCr;
  }

 private:
  struct Known {
    std::wstring family;
    int32_t size;
    bool bold;
    bool italic;
    cairo_scaled_font_t* scaled;  // referenced
  };
  static constexpr size_t kFonts = 8;

  static bool Same(const Known& k, const LFont& font) {
    return font.size == k.size && font.bold == k.bold && font.italic == k.italic && font.family == k.family;
  }
  void Open() {
    mSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    mCr = cairo_create(mSurface);
    mSelected = false;
  }
  void Close() {
    cairo_destroy(mCr);
    cairo_surface_destroy(mSurface);
  }

  cairo_surface_t* mSurface = nullptr;
  cairo_t* mCr = nullptr;
  bool mSelected = false;  // the context has the first known font
  std::vector<Known> mKnown;  // the most recently used first
};

// Measures pieces of one text in the font, as cairo_text_extents would.
class PieceMeter {
 public:
  PieceMeter(const std::wstring& text, const LFont& font)
      : mText(text), mCr(Meter().With(font)), mFont(Meter().ScaledFont()) {}

  // Width of the characters first..last inclusive. A line break that ends the piece is left
  // out: cairo has no glyph for it and would measure a missing-glyph box.
  int32_t Width(size_t first, size_t last) { return *Measure(first, last, true); }
  // Width's figure where it comes cheaply (see Grown), else none.
  std::optional<int32_t> GrownWidth(size_t first, size_t last) { return Measure(first, last, false); }

 private:
  std::optional<int32_t> Measure(size_t first, size_t last, bool exact) {
    while (last > first && IsLineBreak(mText[last])) --last;
    if (IsLineBreak(mText[last])) return 0;
    size_t start = first;
    const size_t end = PieceEnd(start, last);
    if (const std::optional<int32_t> grown = Grown(start, end)) return grown;
    if (!exact) return std::nullopt;
    cairo_text_extents_t e{};
    if (!TextToGlyphs(mFont, mText.data() + start, end - start, mGlyphs, mGlyphFonts, nullptr, &e)) {
      if (mBytes.empty()) ToStrictUtf8WithCharOffsets(mText, mBytes, mOffsets);
      mPiece.assign(mBytes.data() + mOffsets[first], mBytes.data() + mOffsets[last + 1]);
      cairo_text_extents(mCr, mPiece.c_str(), &e);
    }
    return Rounded(e.x_bearing + e.width);
  }

  // The piece start..end grown from the one measured before from the same start, so that
  // measuring along a line costs its length once, not its square. None where only cairo can
  // tell: a character without a glyph of its own, or a reach so close to a rounding step
  // that the order of cairo's own sums could decide it.
  std::optional<int32_t> Grown(size_t start, size_t end) {
    if (start != mRunStart || end < mRunEnd) {
      mRun.Reset();
      mRunStart = mRunEnd = start;
      mRunKnown = true;
    }
    for (; mRunKnown && mRunEnd < end; ++mRunEnd) {
      size_t k = mRunEnd - start;
      mRunKnown = mRun.Add(mText.data() + start, end - start, k);
      mRunEnd = start + k;
    }
    if (!mRunKnown) return std::nullopt;
    const double reach = mRun.Reach() + 0.5;
    if (std::abs(reach - std::nearbyint(reach)) < 1e-6) return std::nullopt;
    return Rounded(mRun.Reach());
  }

  // Where the piece first..last ends as UTF-8 cut at the characters' byte offsets would end
  // it: a pair whose first half is the last character is whole, and cairo stops at a 0.
  // The start moves past the second half of a pair, whose bytes lie before it.
  size_t PieceEnd(size_t& first, size_t last) const {
    const auto high = [this](size_t i) { return fbl::utf8::IsHighSurrogate(static_cast<char32_t>(mText[i])); };
    const auto low = [this](size_t i) { return fbl::utf8::IsLowSurrogate(static_cast<char32_t>(mText[i])); };
    if (first > 0 && low(first) && high(first - 1)) ++first;
    if (last + 1 < mText.size() && high(last) && low(last + 1)) ++last;
    size_t end = first;
    while (end <= last && mText[end] != L'\0') ++end;
    return end;
  }

  static int32_t Rounded(double reach) { return static_cast<int32_t>(std::trunc(reach + 0.5)); }

  static ThreadMeter& Meter() {
    thread_local ThreadMeter meter;
    return meter;
  }

  const std::wstring& mText;
  cairo_t* mCr;
  cairo_scaled_font_t* mFont;  // cairo's, while the meter keeps its font
  std::vector<cairo_glyph_t> mGlyphs;
  std::vector<cairo_scaled_font_t*> mGlyphFonts;
  std::vector<char> mBytes;
  std::vector<int32_t> mOffsets;  // one per character, then the total
  std::string mPiece;
  GrowingInkReach mRun{mFont};  // the piece from mRunStart to before mRunEnd
  size_t mRunStart = 0, mRunEnd = 0;
  bool mRunKnown = true;
};

class Wrapper {
 public:
  Wrapper(const std::wstring& text, int32_t width, const LFont& font)
      : mText(text), mCount(text.size()), mUsable(int64_t{width} - 2), mMeter(text, font) {}

  std::vector<size_t> FindLineEnds();
  // A text without line breaks whose whole width stays below the margin needs no break:
  // every piece measured from its start is at most as wide as the whole.
  bool FitsOnOneLine() {
    for (wchar_t c : mText) {
      if (IsLineBreak(c)) return false;
    }
    return mMeter.Width(0, mCount - 1) <= mUsable - 4;
  }

 private:
  bool IsBreak(size_t i) const {
    const wchar_t c = mText[i];
    if (IsSpace(c) || IsOneOf(L"-+(){}<>", c)) return true;
    return IsOneOf(L".,:;!?", c) && i + 1 < mCount && !IsSpace(mText[i + 1]);
  }
  bool IsLast(size_t i) const { return i + 1 >= mCount; }
  std::optional<size_t> ForcedBreak(size_t lineStart, size_t shownStart, size_t i);
  std::optional<size_t> BreakInsideWord(size_t lineStart, size_t shownStart, size_t i,
                                        const std::optional<size_t>& candidate, bool endsText);

  const std::wstring& mText;
  const size_t mCount;
  const int64_t mUsable;  // wide enough for any width less the margins
  PieceMeter mMeter;
};

// A word too long for a line breaks at the first character where the line grows past the
// usable width less a small margin (and past the width itself at the end of the text); blanks
// after that point stay on the line. lineStart is where measuring starts (the character that
// ended the previous line, or the first of the text or after a line feed); shownStart is where
// the line as written starts.
std::optional<size_t> Wrapper::ForcedBreak(size_t lineStart, size_t shownStart, size_t i) {
  size_t j = lineStart + 2;
  for (; j <= i; ++j) {
    const int32_t m = mMeter.Width(lineStart, j - 1);
    if (m > mUsable - 4 && (!IsLast(j) || m > mUsable)) break;
  }
  if (j > i) {
    // Nothing crossed the margin before i, yet the line as written would not fit with i.
    if (i < lineStart + 2 || mMeter.Width(shownStart, i) <= mUsable) return std::nullopt;
    j = i;
  }
  // The character that crossed the margin can itself carry the line past the width: leave it
  // for the next line, keeping two characters on a first line and one new on the others.
  if (j - 1 > lineStart + 1 && mMeter.Width(shownStart, j - 1) > mUsable) --j;
  while (j < mCount && IsBlank(mText[j])) ++j;
  return j - 1;
}

// Lines are measured where a break could fall (at and before break characters, and at the
// end). Inside a word, where measuring costs nothing more, the line is watched too: once the
// word must break, it breaks there instead of at its end, so a word far longer than a line
// is not walked to its end for every line it fills. The break found is the one its end
// would give, since a line only grows wider.
std::vector<size_t> Wrapper::FindLineEnds() {
  std::vector<size_t> ends;
  size_t lineStart = 0, shownStart = 0;
  std::optional<size_t> candidate;
  size_t lastBreak = 0;  // one past the last break character
  for (size_t i = mCount; i > 0 && !lastBreak; --i) {
    if (IsBreak(i - 1)) lastBreak = i;
  }
  for (size_t i = 0; i < mCount;) {
    const bool isBreak = IsBreak(i);
    std::optional<size_t> b;
    if (!isBreak && !IsLast(i) && !IsBreak(i + 1)) {
      b = BreakInsideWord(lineStart, shownStart, i, candidate, i + 1 >= lastBreak);
      if (!b) {
        ++i;
        continue;
      }
    } else {
      const int32_t m = mMeter.Width(lineStart, i);
      if (m > mUsable && candidate) {
        b = candidate;
      } else if (!candidate && m > mUsable - 4 && i > 0 && (!IsLast(i) || m > mUsable)) {
        b = ForcedBreak(lineStart, shownStart, i);
      }
    }
    if (!b && mText[i] == L'\n') {  // the line ends here and stays as it is
      lineStart = shownStart = i + 1;
      candidate.reset();
      ++i;
      continue;
    }
    if (!b) {
      if (isBreak) candidate = i;
      ++i;
      continue;
    }
    // A break on the first character of a line (a blank at the very start, or right after a
    // line feed) would only add an empty line.
    if (*b != lineStart) {
      ends.push_back(*b);
      shownStart = *b + 1;
    }
    lineStart = *b;
    candidate.reset();
    i = *b + 1;
  }
  return ends;
}

// The break the end of the word at i would give, where it is already certain at i: past the
// width with a candidate before the word, or past the margin without one (past the width
// where the word ends the text, whose end may use the margin). The word goes on after i + 1.
std::optional<size_t> Wrapper::BreakInsideWord(size_t lineStart, size_t shownStart, size_t i,
                                               const std::optional<size_t>& candidate, bool endsText) {
  const std::optional<int32_t> m = mMeter.GrownWidth(lineStart, i);
  if (!m) return std::nullopt;
  if (candidate) return *m > mUsable ? candidate : std::nullopt;
  if (i < lineStart + 1 || *m <= (endsText ? mUsable : mUsable - 4)) return std::nullopt;
  return ForcedBreak(lineStart, shownStart, i + 1);
}

}  // namespace

const std::wstring& WrapText(const std::wstring& text, int32_t width, const LFont& font, std::wstring& wrapped) {
  if (text.empty()) return text;
  Wrapper wrapper(text, width, font);
  if (wrapper.FitsOnOneLine()) return text;
  const std::vector<size_t> ends = wrapper.FindLineEnds();
  if (ends.empty()) return text;
  wrapped.clear();
  wrapped.reserve(text.size() + ends.size());
  size_t start = 0;
  for (size_t b : ends) {
    size_t stop = b + 1;
    while (stop > start && IsBlank(text[stop - 1])) --stop;
    wrapped.append(text, start, stop - start);
    wrapped += L'\n';
    start = b + 1;
  }
  wrapped.append(text, start);
  return wrapped;
}

std::wstring WrapText(std::wstring text, int32_t width, const LFont& font) {
  std::wstring wrapped;
  if (&WrapText(text, width, font, wrapped) == &text) return text;
  return wrapped;
}

}  // namespace LT
