#pragma once

#include <cstdint>

// A report's paper, margins, preview and print zoom. Lengths are device units: millimetres
// times the unit scale of their axis.
struct ZPageSetup {
  static constexpr int32_t kPortrait = 0;
  static constexpr int32_t kLandscape = 1;

  double scaleX = 4.0;  // device units per millimetre
  double scaleY = 4.0;
  int64_t paperWidth = 0;
  int64_t paperHeight = 0;
  int32_t orientation = kPortrait;
  int32_t topMargin = 0;  // times the y scale
  int32_t bottomMargin = 0;
  int32_t leftMargin = 0;  // times the x scale
  int32_t rightMargin = 0;
  int32_t previewHeight = 0;  // pixels at the preview zoom
  int32_t previewWidth = 0;
  int32_t previewZoom = 100;  // percent
  double printZoom = 1.0;     // factor

  // The paper turned to the orientation: a landscape page is never narrower than high, a
  // portrait page never wider than high.
  void GetOrientedSize(int64_t& width, int64_t& height) const;
  // The width of that page: what band content and label columns are laid out in, at any
  // preview zoom.
  int64_t OrientedWidth() const;
  // The preview size after a paper, orientation or zoom change.
  void PreviewFromZoom();
  // The zoom after a preview size change; kept when the paper has no area.
  void ZoomFromPreview();
};

// Millimetres (or any count) times a scale, truncated toward zero and kept inside int32.
int32_t ScaleToDevice(double millimetres, double scale);
// Device units back to whole millimetres, truncated; 0 for a scale of 0.
int32_t DeviceToMillimetres(int64_t units, double scale);
