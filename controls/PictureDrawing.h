#pragma once

#include <string>

#include "LT/image/LBitmap.h"
#include "controls/Control.h"

// The drawing side of the picture controls: where a record's picture comes from is the
// control's, how it is placed in the frame is shared here.
class zsControlBase_Picture {
 public:
  virtual ~zsControlBase_Picture() = default;

  // The record's picture: as it is, or resampled to the size when `fit` is set. Empty
  // without an instance.
  virtual LT::LBitmap GetBitmap(LT::LControlInstance* p, int width, int height, bool fit) = 0;
  // The record's picture for drawing into a box of that size: a record's picture larger
  // than the box comes shrunk in proportion to fit it, decoded at that size; others as
  // GetBitmap gives them. A box side of 0: the picture's own size.
  virtual LT::LBitmap GetDrawnBitmap(LT::LControlInstance* p, int boxWidth, int boxHeight) = 0;

  // The frame, then the picture inside the frame and the inner margins, clipped to the
  // frame: at its own size or, with "scale", fitted (in proportion unless "proportional" is
  // false), aligned by "align_horizontal" and "align_vertical". Without a picture a silver
  // outline and "None".
  std::wstring Draw(ZControl& control, LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p);

 protected:
  // A copy of the picture resampled to the size: in proportion with fast filtering, or,
  // when "proportional" is present and false, stretched with the best filtering.
  static LT::LBitmap Fit(const ZControl& control, LT::LBitmap picture, int width, int height);
};
