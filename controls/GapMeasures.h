#pragma once

#include <vector>

#include "LT/control/I_LControl.h"

// How far a control's top lies below the nearest control above it, among the controls of
// one area (the control itself is skipped); -1 when none counts. A control covers the rows
// from its top to top + height - 1.
//
// Every control whose last row is at or above the measured control's top counts, wherever
// it stands across. A gap of -1 (a last row on the measured control's top row) is taken
// over by any later counting control.
int GetMinGapAbove(const std::vector<LT::I_LControl*>& controls, LT::I_LControl* control);
// Only controls that start left of the measured control's right edge and end strictly
// above its top count.
int GetMinGapAboveOverlapping(const std::vector<LT::I_LControl*>& controls, LT::I_LControl* control);
