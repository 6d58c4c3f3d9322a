#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LT/draw/LColor.h"
#include "LT/draw/LFont.h"
#include "LT/draw/LGeometry.h"
#include "LT/image/LBitmap.h"
#include "LT/record/PageScriptTags.h"

namespace LT {

class I_LDC;

// One record of a parsed page script; which fields it uses depends on its code.
struct LRecordItem {
  RecordCode code = RecordCode::kNone;
  int32_t value = 0;     // brush no-fill, kind, label flags, pen style
  double real = 0.0;     // radius, x scale, angle
  double real2 = 0.0;    // label line spacing, y scale
  LBitmap picture;       // image
  std::vector<LPoint> points;  // fpolygon
  LColor color;
  LColor color2;         // gradient end
  int32_t value2 = 0;    // gradient direction, pen width
  LFont font;
  std::wstring text;
  LPoint point;          // position; the first end of a line; the rotation centre
  LSize size;            // extent; the second end of a line
};

// A parsed page script. The replay keeps its current object and kind here while it runs.
struct LRecordScript {
  std::vector<LRecordItem> items;
  int64_t object = 0;
  int32_t kind = 0;
};

// Replaces the script's records by those of the text. Nothing is reported: a malformed text
// gives fewer records, a text without the exact header line none.
void ParseRecordScript(LRecordScript& script, std::wstring text);

// Sends the records to the target in order. State records always reach it; a drawing
// record only when its kind is 0, shares a bit with kindMask, or belongs to the object
// numbered `object` (1 or more). The printer passes -1 and 0: page content alone.
void ReplayRecordScript(LRecordScript& script, I_LDC& target, int64_t object, uint64_t kindMask);

// Releases the records; the script can be parsed into again.
void FreeRecordScript(LRecordScript& script);

}  // namespace LT
