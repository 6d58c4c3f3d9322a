#pragma once

#include <cstdint>

// zint's symbology codes the barcode control draws by name.
enum EZintSymbology : int32_t {
  kZintCode128 = 20,
  kZintEanX = 13,
  kZintEanXCc = 130,
  kZintGs1_128 = 16,
  kZintCode16K = 23,
  kZintCode49 = 24,
  kZintCodablockF = 74,
  kZintIsbnX = 69,
  kZintUpcA = 34,
  kZintUpcACc = 135,
  kZintUpcE = 37,
  kZintUpcECc = 136,
  kZintDataBar = 29,
  kZintDataBarLimited = 30,
  kZintDataBarExpanded = 31,
  kZintPdf417 = 55,
  kZintAztec = 92,
};

// How many values the "symbology" property has.
inline constexpr int32_t kBarCodeSymbologyCount = 48;

// zint's symbology for a "symbology" value; Code 128 for a value outside the table.
int32_t ZintSymbologyOf(int32_t value);
// Two-dimensional codes: scaled as a whole to fit the control, one drawing unit per module
// at least.
bool IsMatrixSymbology(int32_t symbology);
