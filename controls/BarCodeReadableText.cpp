/*
 * Places the human-readable text of an encoded barcode. DrawReadableText picks a set of guard
 * columns and digit boxes from the symbology and the text's length, then draws them; when no set
 * applies, the whole text goes on one centred line. ReadableTextOffset and MainSymbolWidth serve
 * the step before: the first gives the shift the layout is built with, the second the column after
 * which bars count as an add-on. Positions are in modules, and the layout scales them.
 */
#include "controls/BarCodeReadableText.h"

#include <algorithm>
#include <initializer_list>

#include "LT/draw/LFont.h"
#include "controls/BarCodeSymbologies.h"

namespace {

// The retail symbologies have their text in digit groups between descending guard bars.
enum class Retail { kNone, kEan, kUpcA, kUpcE };

Retail RetailFamily(int32_t symbology) {
  switch (symbology) {
    case kZintEanX:
    case kZintEanXCc:
    case kZintIsbnX: return Retail::kEan;
    case kZintUpcA:
    case kZintUpcACc: return Retail::kUpcA;
    case kZintUpcE:
    case kZintUpcECc: return Retail::kUpcE;
    default: return Retail::kNone;
  }
}

bool OneOf(size_t n, std::initializer_list<size_t> values) {
  return std::find(values.begin(), values.end(), n) != values.end();
}

// Lengths of the readable text: EAN-13 alone, with a 2-digit and with a 5-digit add-on ("+"
// included), and the same for EAN-8.
bool IsEan13Text(size_t n) { return OneOf(n, {13, 16, 19}); }
bool IsEan8Text(size_t n) { return OneOf(n, {8, 11, 14}); }

// The edge a box hangs from: the lower end of the bars, the top of the last row, or two modules
// below the bars.
enum class Top { kBottom, kAddOn, kBelowGuards };

// One group of characters in a box of modules; a negative `from` takes the last -from
// characters (the add-on).
struct Box {
  bool large;
  int32_t from;
  int32_t count;
  // Counted from the first dark column, so -7 puts a digit left of the bars.
  int32_t column;
  int32_t width;
  int32_t height;
  Top top;
};

// Empty boxes mean that no grouping fits, and the text is then drawn plain.
struct Groups {
  std::vector<int32_t> guards;
  std::vector<Box> boxes;
};

// The guard columns and digit groups of a retail symbol with a text of n characters; the
// add-on boxes follow the text's length.
Groups RetailGroups(Retail family, size_t n) {
  // The two lengths are those of the whole text with a 2-digit or a 5-digit add-on. An EAN-13 text
  // of 16 characters gets a box for its last 2, 20 modules wide at column 104.
  const auto addOn = [n](size_t two, size_t five, int32_t column, int32_t fiveHeight) -> std::vector<Box> {
    if (n == two) return {{true, -2, 2, column, 20, 11, Top::kAddOn}};
    if (n == five) return {{true, -5, 5, column, 47, fiveHeight, Top::kAddOn}};
    return {};
  };
  Groups g;
  switch (family) {
    case Retail::kEan:
      if (IsEan13Text(n)) {
        // The guard pairs stand at the start, the centre and the end of the 95 modules. Digit 0
        // goes left of the bars, digits 1 to 6 fill columns 3 to 45 and digits 7 to 12 columns 49
        // to 91.
        g = {{0, 2, 46, 48, 92, 94},
             {{true, 0, 1, -7, 7, 11, Top::kBottom}, {true, 1, 6, 3, 43, 11, Top::kBottom},
              {true, 7, 6, 49, 43, 11, Top::kBottom}}};
        for (const Box& b : addOn(16, 19, 104, 9)) g.boxes.push_back(b);
      } else if (IsEan8Text(n)) {
        g = {{0, 2, 32, 34, 64, 66}, {{true, 0, 4, 3, 29, 11, Top::kBottom}, {true, 4, 4, 35, 29, 11, Top::kBottom}}};
        for (const Box& b : addOn(11, 14, 76, 11)) g.boxes.push_back(b);
      }
      break;
    case Retail::kUpcA:
      // Only the centre guards are listed here, since DrawUpcAOuterBars lengthens the outer ones
      // together with the bars of the first and last digit.
      g = {{46, 48},
           {{false, 0, 1, -7, 10, 10, Top::kBelowGuards}, {false, 11, 1, 96, 10, 10, Top::kBelowGuards},
            {true, 1, 5, 11, 35, 11, Top::kBottom}, {true, 6, 5, 49, 35, 11, Top::kBottom}}};
      for (const Box& b : addOn(15, 18, 104, 11)) g.boxes.push_back(b);
      break;
    case Retail::kUpcE:
      g = {{0, 2, 46, 48, 50},
           {{false, 0, 1, -7, 10, 10, Top::kBottom}, {false, 7, 1, 51, 10, 10, Top::kBottom},
            {true, 1, 6, 3, 43, 11, Top::kBottom}}};
      for (const Box& b : addOn(11, 14, 60, 11)) g.boxes.push_back(b);
      break;
    case Retail::kNone: break;
  }
  return g;
}

// The size is capped in 64 bits before it is narrowed, so a huge scale cannot wrap round to a
// negative font size.
LT::LFont Arial(int64_t size) {
  return LT::LFont(L"Arial", static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX)), false, false);
}

constexpr int32_t kGuardDescent = 5;

// UPC-A's outer guards take the first and last digit's bars with them: every bar that
// starts in those columns descends.
void DrawUpcAOuterBars(zsBarCodeLayout& layout, const zsBarCodeShape& shape) {
  const int32_t size = static_cast<int32_t>(shape.lastRow.size());
  for (const int32_t start : {shape.first, shape.first + 85}) {
    const int32_t end = std::min(start + 10, size - 1);
    for (int32_t i = std::max(start, 0); i <= end; ++i) {
      // A bar starts at a dark module with a light one, or nothing, to its left. One that began
      // before the range is skipped, while one that starts inside it is followed to its full
      // length, even past the range's end.
      const bool starts = shape.lastRow[static_cast<size_t>(i)] && (i == 0 || !shape.lastRow[static_cast<size_t>(i) - 1]);
      if (!starts) continue;
      int32_t n = 1;
      while (i + n < size && shape.lastRow[static_cast<size_t>(i + n)]) ++n;
      layout.Block(i, n, shape.height, kGuardDescent);
    }
  }
}

std::wstring Characters(const std::wstring& text, const Box& box) {
  const size_t n = text.size();
  if (box.from < 0) {
    // With -2 and a text of 16 characters this takes positions 14 and 15.
    const size_t count = static_cast<size_t>(-box.from);
    return count <= n ? text.substr(n - count) : std::wstring();
  }
  const size_t from = static_cast<size_t>(box.from);
  // substr throws for a start beyond the end, so a text too short for the box gives an empty
  // string instead.
  return from < n ? text.substr(from, static_cast<size_t>(box.count)) : std::wstring();
}

void DrawRetailText(zsBarCodeLayout& layout, const zsBarCodeShape& shape, const std::wstring& text,
                    const Groups& groups) {
  const int64_t s = layout.get_Scale();
  for (const int32_t guard : groups.guards) layout.Block(shape.first + guard, 1, shape.height, kGuardDescent);
  if (RetailFamily(shape.symbology) == Retail::kUpcA) DrawUpcAOuterBars(layout, shape);
  for (const Box& box : groups.boxes) {
    // Font sizes are in drawing units: 11 modules at scale 3 make size 33.
    layout.dc().SetFont(Arial((box.large ? 11 : 10) * s));
    const int64_t top = box.top == Top::kAddOn       ? shape.lastRowTop
                        : box.top == Top::kBelowGuards ? shape.height + 2
                                                       : shape.height;
    layout.Text(Characters(text, box), shape.first + box.column, top, box.width, box.height);
  }
}

// Any other symbology: the whole text in one line under the bars.
void DrawPlainText(zsBarCodeLayout& layout, const zsBarCodeShape& shape, const std::wstring& text) {
  const int64_t s = layout.get_Scale();
  // Among the retail symbologies only the EAN family can get here, with a text length that matches
  // no group.
  const bool retail = RetailFamily(shape.symbology) != Retail::kNone;
  int64_t size = 10;
  if (retail) size = 11;
  if (shape.symbology == kZintDataBar || shape.symbology == kZintDataBarExpanded) size = 9;
  if (shape.symbology == kZintDataBarLimited) size = 7;
  layout.dc().SetFont(Arial(size * s));
  layout.Text(text, 0, shape.height, shape.width, retail ? 11 : 14);
}

}  // namespace

int32_t ReadableTextOffset(int32_t symbology, const std::wstring& text) {
  switch (symbology) {
    case kZintUpcA:
    case kZintUpcE:
    case kZintIsbnX: return 7;
    // With an add-on too: its leading digit would otherwise fall outside the control.
    case kZintEanX: return IsEan13Text(text.size()) ? 7 : 0;
    default: return 0;
  }
}

int32_t MainSymbolWidth(const zsBarCodeShape& shape, int32_t rows, const std::wstring& text) {
  const int32_t sym = shape.symbology;
  // An EAN-13 has 95 modules and an EAN-8 67, so the limit lies just past the last guard. With
  // more than one row, kZintEanX falls through to the full width, and no bar counts as part of an
  // add-on.
  if ((sym == kZintEanX && rows == 1) || sym == kZintEanXCc || sym == kZintIsbnX) {
    return shape.first + (IsEan13Text(text.size()) ? 96 : 68);
  }
  if ((sym == kZintUpcA && rows == 1) || sym == kZintUpcACc) return shape.first + 96;
  if ((sym == kZintUpcE && rows == 1) || sym == kZintUpcECc) return shape.first + 51;
  return shape.width;
}

void DrawReadableText(zsBarCodeLayout& layout, const zsBarCodeShape& shape, const std::wstring& text) {
  const Retail family = RetailFamily(shape.symbology);
  const Groups groups = RetailGroups(family, text.size());
  if (groups.boxes.empty()) {
    DrawPlainText(layout, shape, text);
  } else {
    DrawRetailText(layout, shape, text, groups);
  }
}
