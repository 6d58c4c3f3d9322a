#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/BarCodeLayout.h"

// What the readable text needs of an encoded symbol, in modules.
struct zsBarCodeShape {
  int32_t symbology = 0;
  int32_t width = 0;          // the symbol's width
  int32_t height = 0;         // the bars' height: the text starts below it
  int32_t first = 0;          // the first dark column of the last row
  int32_t lastRowTop = 0;     // where add-on digits start
  std::vector<bool> lastRow;  // the last row's modules, dark or light
};

// Columns the leading digit of an EAN/UPC symbol needs left of the bars: 7 for EAN-13 (with
// or without add-on), ISBN, UPC-A and UPC-E, else 0.
int32_t ReadableTextOffset(int32_t symbology, const std::wstring& text);
// The columns before the add-on: runs that start after it are shortened to leave room for
// the add-on's digits above them.
int32_t MainSymbolWidth(const zsBarCodeShape& shape, int32_t rows, const std::wstring& text);
// zint's readable text below the bars: EAN and UPC symbols in digit groups with their
// guard bars descending between them, every other symbol in one centred line.
void DrawReadableText(zsBarCodeLayout& layout, const zsBarCodeShape& shape, const std::wstring& text);
