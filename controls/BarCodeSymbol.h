#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "LT/draw/I_LDC.h"
#include "controls/BarCodeSymbologies.h"

struct zint_symbol;

// One encoding of a text by zint and its layout on a drawing context, module by module, as
// filled rectangles and labels: vector output on every context. Made for one drawing.
class zsBarCodeSymbol {
 public:
  zsBarCodeSymbol();
  ~zsBarCodeSymbol();
  zsBarCodeSymbol(const zsBarCodeSymbol&) = delete;
  zsBarCodeSymbol& operator=(const zsBarCodeSymbol&) = delete;

  // zint encodes the text; false, with zint's message in the error text, when it refuses.
  bool Encode();
  // Encodes and draws at (x, y) into a target of width × height modules. A failed encoding
  // draws its message instead; bars beyond `fitWidth` units set the fit error.
  void Draw(LT::I_LDC& dc, int32_t x, int32_t y, int32_t width, int32_t height);

  int32_t symbology = kZintCode128;
  std::wstring text;
  std::wstring primary;  // zint's primary message (composite and MaxiCode data)
  int32_t barHeight = 50;  // modules
  int32_t option1 = -1;
  int32_t inputMode = 1;  // UTF-8 text
  LT::LColor foreColor{0, 0, 0};
  std::wstring errorText;  // zint's message, or the fit error
  bool hideText = false;
  int32_t moduleSize = 1;  // drawing units per module
  int32_t fitWidth = INT32_MAX;  // the control's width in units

 private:
  struct Rows;
  Rows LayOutRows() const;
  bool IsDark(int32_t row, int32_t column) const;
  int64_t Scale(int32_t width, int32_t height, int32_t symbolHeight, bool hasText) const;
  void DrawBars(class zsBarCodeLayout& layout, const Rows& rows, int32_t mainWidth) const;
  void DrawSeparators(class zsBarCodeLayout& layout, const Rows& rows) const;

  struct Delete {
    void operator()(zint_symbol* symbol) const;
  };
  std::unique_ptr<zint_symbol, Delete> mSymbol;
};

// The message of a barcode wider than its control.
inline constexpr const wchar_t* kBarCodeUnfit = L"Unable to fit the barcode.";
