#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LT/draw/I_LDC.h"
#include "engine/Counted.h"

class ZReportPage;

// Marks that explain a page's layout, drawn over it: frames with corner ticks, outlines,
// their sizes in millimetres and the names of controls, and band starts with the band's name
// and base line. On a page script every group of marks is tagged with its kind and every
// frame recorded as an object, so that a viewer can show or hide them; other outputs draw
// them as they are.
class LayoutDebugOverlay {
 public:
  // Mark kinds: one bit each.
  enum Kind : int32_t {
    kAnchorLinks = 1,
    kBandStarts = 2,
    kOutlines = 4,
    kCornerTicks = 8,
    kSpaces = 16,
    kDimensions = 32,
    kNamePointers = 128,
    kMessages = 256,
    kSplits = 512,
  };

  LayoutDebugOverlay(LT::I_LDC& dc, double unitsPerMillimetre);
  // Leaves the context untagged again.
  ~LayoutDebugOverlay();
  LayoutDebugOverlay(const LayoutDebugOverlay&) = delete;
  LayoutDebugOverlay& operator=(const LayoutDebugOverlay&) = delete;

  // The band's name above its base line from x0 to x1 at y, and a stripe over its top margin.
  void MarkBandStart(const std::wstring& name, int32_t x0, int32_t x1, int32_t y, int32_t topMargin);
  // A line from a placed part to the control it is positioned from.
  void MarkAnchorLink(const LT::LPoint& p1, const LT::LPoint& p2);
  // A stripe over the space of that height above y, from x0 to x1: a column's start (type 8)
  // fades downwards, a band's bottom space (32) upwards.
  void MarkSpace(int32_t x0, int32_t x1, int32_t y, int32_t height, int32_t type);
  // Where a column was found full, and what did not fit.
  void MarkSplit(const std::wstring& text, int32_t y);
  // A control whose drawing had a problem: tinted, with a warning icon and the message below.
  void MarkMessage(const LT::LRect& r, const std::wstring& message);
  // Answers the frame's object number, 1 for the first; the first gets no outline.
  int32_t FrameObject(const LT::LRect& r, const std::wstring& name);
  // A vertical or horizontal measure with its length.
  void DrawDimension(const LT::LPoint& p1, const LT::LPoint& p2);
  // The measure from a to b on the left of (vertical) or above (horizontal) the line.
  void DimensionBefore(const LT::LPoint& a, const LT::LPoint& b);
  // The same on the right of or below the line.
  void DimensionAfter(const LT::LPoint& a, const LT::LPoint& b);

 private:
  void SetKind(int32_t kind);
  void Label(const std::wstring& text, const LT::LRect& rect, int32_t flags);
  void Arrow(const LT::LPoint& tip, const LT::LPoint& a, const LT::LPoint& b);
  void Stripe(const LT::LRect& r, bool downwards);

  LT::I_LDC& mDc;
  double mUnitsPerMillimetre;
  int32_t mObjects = 0;
  int32_t mLastY = -9999;
};

// A control whose drawing answered a problem, marked on the overlay.
struct ZDrawnProblem {
  LT::LRect rect;
  std::wstring message;
};

// The overlay of a drawn page: the content area, the marks generation left on the page, every
// drawn control, and the controls whose drawing had a problem.
void DrawLayoutOverlay(ZReportPage& page, const std::vector<ZInstanceRef>& items, LT::I_LDC& dc,
                       const LT::LRect& content, const std::vector<ZDrawnProblem>& problems);
