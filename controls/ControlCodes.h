#pragma once

#include <cstdint>

// Coded values of control properties, named once; the typed getters of ZControl answer
// them. Values outside a list come back as they are stored, so a definition with a code of
// a later version still loads.

// "evaluation_time": when the control's value is computed.
enum EEvaluationTime : int32_t {
  kEvaluateNow = 0,            // when the record is placed
  kEvaluateAfterBand = 1,      // when its band is finished
  kEvaluateAtPageEnd = 2,      // when the page is closed
  kEvaluateAfterAllPages = 3,  // when the report's pages are complete
  kEvaluateAtGroupEnd = 4,     // when its group ends
};

// "position_type": what the control's position follows inside its band.
enum EPositionType : int32_t {
  kPositionFixed = 0,
  kBottomAligned = 2,  // keeps its distance to the band's bottom
  kGroupMember = 3,    // moves with its "^group"
};

// "size_type": what the control's height follows.
enum ESizeType : int32_t {
  kSizeFixed = 0,
  kStretched = 1,  // takes the band's height
};

// "split_type": whether the band may split after the control.
enum ESplitType : int32_t {
  kSplitAsBand = 0,  // as the band says
  kSplitAfter = 1,
  kNoSplitAfter = 2,
};
