#pragma once

#include <typeinfo>

#include "LT/draw/LHTML_DC.h"
#include "controls/Control.h"

// The HTML context the drawing goes to, or null for any other context. The class is final,
// so its type alone tells, at a fraction of what a failing dynamic_cast costs per control.
inline LT::LHTML_DC* AsHtmlContext(LT::I_LDC& dc) {
  return typeid(dc) == typeid(LT::LHTML_DC) ? static_cast<LT::LHTML_DC*>(&dc) : nullptr;
}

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
