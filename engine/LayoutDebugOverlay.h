#pragma once

#include <cstdint>
#include <string>

#include "LT/draw/I_LDC.h"

class ZReportPage;

// Marks that explain a page's layout, drawn over it: frames with corner ticks, outlines,
// their sizes in millimetres and the names of controls, and band starts with the band's name
// and base line. On a page script every group of marks is tagged with its kind and every
// frame recorded as an object, so that a viewer can show or hide them; other outputs draw
// them as they are.
class LayoutDebugOverlay {
 public:
  // Mark kinds: one bit each.
  enum Kind : int32_t { kBandStarts = 2, kOutlines = 4, kCornerTicks = 8, kDimensions = 32, kNamePointers = 128 };

  LayoutDebugOverlay(LT::I_LDC& dc, double unitsPerMillimetre);
  // Leaves the context untagged again.
  ~LayoutDebugOverlay();
  LayoutDebugOverlay(const LayoutDebugOverlay&) = delete;
  LayoutDebugOverlay& operator=(const LayoutDebugOverlay&) = delete;

  // The band's name above its base line from x0 to x1 at y.
  void MarkBandStart(const std::wstring& name, int32_t x0, int32_t x1, int32_t y);
  // Answers the frame's object number, 1 for the first; the first gets no outline.
  int32_t FrameObject(const LT::LRect& r, const std::wstring& name);
  // A vertical or horizontal measure with its length.
  void DrawDimension(const LT::LPoint& p1, const LT::LPoint& p2);
  // The measure from a to b on the left of (vertical) or above (horizontal) the line.
  void DimensionBefore(const LT::LPoint& a, const LT::LPoint& b);

 private:
  void SetKind(int32_t kind);
  void Label(const std::wstring& text, const LT::LRect& rect, int32_t flags);
  void Arrow(const LT::LPoint& tip, const LT::LPoint& a, const LT::LPoint& b);

  LT::I_LDC& mDc;
  double mUnitsPerMillimetre;
  int32_t mObjects = 0;
  int32_t mLastY = -9999;
};

// The overlay of a drawn page: the content area, the bands as placed and every drawn control.
void DrawLayoutOverlay(ZReportPage& page, LT::I_LDC& dc, const LT::LRect& content);
