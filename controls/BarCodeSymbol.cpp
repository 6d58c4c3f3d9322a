// Encoding goes to zint; the layout is ours. zint 2.11 keeps one bit per module, eight to a
// byte, and row heights as fractions (0 for rows that share what the bar height leaves), so
// rows are turned into whole modules first: every later step counts in modules and becomes
// drawing units through one scale.
#include "controls/BarCodeSymbol.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "LT/draw/LBrush.h"
#include "LT/draw/LPen.h"
#include "LT/text/Utf8.h"
#include "controls/BarCodeLayout.h"
#include "controls/BarCodeReadableText.h"

namespace {

// zint refuses taller symbols; the rows that share the bar height are laid out from the
// control's own height, so this limits only what zint is told.
constexpr float kZintMaxHeight = 2000.0f;
// The readable text's band below the bars, in modules.
constexpr int32_t kTextBand = 14;

LT::LFont LargeFont(int64_t scale) {
  return LT::LFont(L"Arial", static_cast<int32_t>(std::min<int64_t>(11 * scale, INT32_MAX)), false, false);
}

}  // namespace

struct zsBarCodeSymbol::Rows {
  std::vector<int32_t> tops;
  std::vector<int32_t> heights;
  int32_t height = 0;  // the bars' height
};

void zsBarCodeSymbol::Delete::operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }

zsBarCodeSymbol::zsBarCodeSymbol() = default;
zsBarCodeSymbol::~zsBarCodeSymbol() = default;

bool zsBarCodeSymbol::Encode() {
  mSymbol.reset(ZBarcode_Create());
  errorText.clear();
  if (!mSymbol) {
    errorText = L"Out of memory";
    return false;
  }
  zint_symbol& s = *mSymbol;
  s.symbology = symbology;
  s.height = std::min(static_cast<float>(std::max(barHeight, 1)), kZintMaxHeight);
  s.option_1 = option1;
  s.input_mode = inputMode;
  // zint's second and third options choose check digits, columns or versions per symbology:
  // its defaults fit every symbology the control offers.
  s.option_2 = 0;
  s.option_3 = 0;
  s.show_hrt = hideText ? 0 : 1;
  const std::string primaryBytes = LT::ToUtf8String(primary.substr(0, 99));
  std::memcpy(s.primary, primaryBytes.data(), std::min(primaryBytes.size(), sizeof s.primary - 1));
  const std::string bytes = LT::ToUtf8String(text);
  const int result =
      ZBarcode_Encode(&s, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  // Results below ZINT_ERROR are warnings: the symbol is there.
  if (result >= ZINT_ERROR) {
    errorText = LT::FromUtf8(s.errtxt, strnlen(s.errtxt, sizeof s.errtxt));
    return false;
  }
  if (s.rows <= 0 || s.width <= 0) {
    errorText = L"No symbol";
    return false;
  }
  return true;
}

bool zsBarCodeSymbol::IsDark(int32_t row, int32_t column) const {
  return (mSymbol->encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

// Rows with a height take it rounded at their edges, so fractions do not add up to a gap;
// the others share what the bar height leaves.
zsBarCodeSymbol::Rows zsBarCodeSymbol::LayOutRows() const {
  const zint_symbol& s = *mSymbol;
  const int32_t count = std::min(s.rows, 200);
  Rows rows;
  int32_t sharing = 0;
  double fixed = 0.0;
  for (int32_t r = 0; r < count; ++r) {
    if (s.row_height[r] > 0.0f) {
      fixed += s.row_height[r];
    } else {
      ++sharing;
    }
  }
  const int32_t share = sharing ? std::max(1, (barHeight - static_cast<int32_t>(std::lround(fixed))) / sharing) : 0;
  double edge = 0.0;
  int32_t top = 0;
  for (int32_t r = 0; r < count; ++r) {
    int32_t height = share;
    if (s.row_height[r] > 0.0f) {
      edge += s.row_height[r];
      height = static_cast<int32_t>(std::lround(edge)) - static_cast<int32_t>(std::lround(edge - s.row_height[r]));
    }
    rows.tops.push_back(top);
    rows.heights.push_back(height);
    top += height;
  }
  rows.height = sharing ? barHeight : top;
  return rows;
}

// Matrix codes grow by whole multiples of the module size while they fit the target.
int64_t zsBarCodeSymbol::Scale(int32_t width, int32_t height, int32_t symbolHeight, bool hasText) const {
  if (!IsMatrixSymbology(symbology)) return moduleSize;
  const double w = mSymbol->width + 2.0 * mSymbol->whitespace_width;
  const double h = symbolHeight + (hasText ? kTextBand : 0);
  if (w <= 0 || h <= 0) return moduleSize;
  const double r = std::min(width / w, height / h);
  return r > 1 ? static_cast<int64_t>(r) * moduleSize : moduleSize;
}

// One rectangle per run of dark modules. Runs of the last row that start past the main
// symbol belong to an add-on, whose digits stand above its bars.
void zsBarCodeSymbol::DrawBars(zsBarCodeLayout& layout, const Rows& rows, int32_t mainWidth) const {
  const int32_t count = static_cast<int32_t>(rows.tops.size());
  const int32_t width = std::min(mSymbol->width, 144 * 8);
  for (int32_t r = 0; r < count; ++r) {
    for (int32_t i = 0; i < width; ++i) {
      if (!IsDark(r, i)) continue;
      int32_t n = 1;
      while (i + n < width && IsDark(r, i + n)) ++n;
      if (r == count - 1 && i > mainWidth) {
        layout.Block(i, n, rows.tops[r] + 12, rows.heights[r] - 12);
      } else {
        layout.Block(i, n, rows.tops[r], rows.heights[r]);
      }
      i += n;
    }
  }
}

// Stacked codes part their rows with a bar.
void zsBarCodeSymbol::DrawSeparators(zsBarCodeLayout& layout, const Rows& rows) const {
  const int32_t width = mSymbol->width;
  for (size_t r = 1; r < rows.tops.size(); ++r) {
    if (symbology == kZintCode16K || symbology == kZintCode49) {
      layout.Block(0, width, rows.tops[r] - 1, 2);
    } else if (symbology == kZintCodablockF) {
      layout.Block(11, width - 25, rows.tops[r] - 1, 2);
    }
  }
}

void zsBarCodeSymbol::Draw(LT::I_LDC& dc, int32_t x, int32_t y, int32_t width, int32_t height) {
  const bool encoded = Encode();
  dc.SetTextColor(foreColor);
  if (!encoded) {
    // Nothing to measure a scale on: the message takes the target at the module size.
    zsBarCodeLayout layout(dc, x, y, moduleSize, 0, fitWidth);
    dc.SetFont(LargeFont(moduleSize));
    layout.Text(errorText, 0, 0, width, height);
    return;
  }
  const std::wstring readable = LT::FromUtf8(reinterpret_cast<const char*>(mSymbol->text),
                                             strnlen(reinterpret_cast<const char*>(mSymbol->text), sizeof mSymbol->text));
  const Rows rows = LayOutRows();
  const int64_t scale = Scale(width, height, rows.height, !readable.empty());

  zsBarCodeShape shape;
  shape.symbology = symbology;
  shape.width = mSymbol->width;
  shape.height = rows.height;
  shape.lastRowTop = rows.tops.back();
  const int32_t last = static_cast<int32_t>(rows.tops.size()) - 1;
  for (int32_t i = 0; i < mSymbol->width; ++i) shape.lastRow.push_back(IsDark(last, i));
  const auto dark = std::find(shape.lastRow.begin(), shape.lastRow.end(), true);
  shape.first = dark == shape.lastRow.end() ? 0 : static_cast<int32_t>(dark - shape.lastRow.begin());

  const int32_t xOffset = hideText ? 0 : ReadableTextOffset(symbology, readable);
  zsBarCodeLayout layout(dc, x, y, scale, xOffset, fitWidth);
  dc.SetPen(LT::LPen(foreColor, 1, 0));
  dc.SetBrush(LT::LBrush(foreColor));
  DrawBars(layout, rows, MainSymbolWidth(shape, mSymbol->rows, readable));
  DrawSeparators(layout, rows);
  if (!hideText && !readable.empty()) DrawReadableText(layout, shape, readable);
  if (layout.get_Unfit()) errorText = kBarCodeUnfit;
}
