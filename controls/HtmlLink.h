#pragma once

#include "LT/draw/LHTML_DC.h"
#include "controls/Control.h"

// The HTML context the drawing goes to, or null for any other context.
inline LT::LHTML_DC* AsHtmlContext(LT::I_LDC& dc) { return dynamic_cast<LT::LHTML_DC*>(&dc); }

// On the HTML context, an anchor to the link around what is written while it lives: the
// record's link when the instance was placed, else the control's now; nothing without a
// link or on another context. The link is escaped for its attribute, so a link whose macros
// expand to record data cannot end the element.
class StLinkAnchor {
 public:
  StLinkAnchor(ZControl& control, const ZControlInstance* p, LT::LHTML_DC* html);
  ~StLinkAnchor();
  StLinkAnchor(const StLinkAnchor&) = delete;
  StLinkAnchor& operator=(const StLinkAnchor&) = delete;

 private:
  LT::LHTML_DC* mHtml = nullptr;
};
