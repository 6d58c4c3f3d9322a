/*
 * Plays a parsed page script onto a drawing context, record by record. A record goes first to
 * ApplyState, which sets the target's state or changes the replay's own kind, object number and
 * origin; one it turns down goes on to Draw if Shown agrees. What Shown and the coordinate helpers
 * answer depends on the records already played, so the order of the list matters.
 */
#include "LT/draw/I_LDC.h"
#include "LT/record/LRecordScript.h"
#include "platform/shared/Value.h"

namespace LT {
namespace {

// Script numbers are whatever the text says: the shift must not overflow.
int32_t Shift(int32_t value, int32_t by) { return fbl::SaturateToInt32(int64_t{value} + by); }

struct Replay {
  LRecordScript& script;
  I_LDC& target;
  int64_t object;
  uint64_t mask;
  LPoint origin;  // from "/orig": added to coordinates, the target's own origin stays

  // Positions go through X and Y; widths and heights do not, since an origin does not change an
  // extent.
  int32_t X(int32_t x) const { return Shift(x, origin.x); }
  int32_t Y(int32_t y) const { return Shift(y, origin.y); }

  bool Shown() const {
    if (script.kind == 0) return true;
    // The step through uint32_t keeps a negative kind from setting the upper 32 bits. Kind 4 is
    // shown with mask 6, which shares its bit, and not with mask 3.
    if ((static_cast<uint64_t>(static_cast<uint32_t>(script.kind)) & mask) != 0) return true;
    // The counter is 0 before the first object record, so without the lower bound an object of 0
    // would match there.
    return object >= 1 && object == script.object;
  }

  // True when the record was a state record (applied whatever the kind).
  bool ApplyState(const LRecordItem& r) {
    switch (r.code) {
      case RecordCode::kBrush:
        target.SetBrush(r.value == 1 ? GetEmptyBrush() : LBrush(r.color));
        return true;
      case RecordCode::kClip:
        target.Clip(X(r.point.x), Y(r.point.y), r.size.width, r.size.height);
        return true;
      case RecordCode::kUnclip:
        target.Unclip();
        return true;
      case RecordCode::kFont:
        target.SetFont(r.font);
        return true;
      case RecordCode::kPen:
        target.SetPen(LPen(r.color, r.value2, r.value));
        return true;
      case RecordCode::kScale:
        target.SetScale(r.real, r.real2);
        return true;
      case RecordCode::kTextColor:
        target.SetTextColor(r.color);
        return true;
      case RecordCode::kKind:
        script.kind = r.value;
        return true;
      case RecordCode::kObject:
        // Counting gives an object its number; the records after it belong to it until the next
        // one.
        ++script.object;
        return true;
      case RecordCode::kOrigin:
        origin = r.point;
        return true;
      case RecordCode::kNewPage:
        target.NewPage();
        return true;
      default:
        return false;
    }
  }

  void Draw(const LRecordItem& r) {
    const int32_t x = X(r.point.x), y = Y(r.point.y), w = r.size.width, h = r.size.height;
    switch (r.code) {
      case RecordCode::kImage:
        target.DrawImage(r.picture, x, y);
        break;
      case RecordCode::kEllipse:
        target.DrawEllipse(x, y, w, h);
        break;
      case RecordCode::kFillEllipse:
        target.FillEllipse(x, y, w, h);
        break;
      case RecordCode::kFillGradient:
        target.FillGradient(LRect(x, y, w, h), r.color, r.color2, r.value2);
        break;
      case RecordCode::kFillPolygon: {
        // The shift works on a copy, so the script keeps its recorded points for another replay.
        std::vector<LPoint> shifted = r.points;
        for (LPoint& p : shifted) p = LPoint(X(p.x), Y(p.y));
        target.FillPolygon(shifted);
        break;
      }
      case RecordCode::kFillRect:
        target.FillRect(x, y, w, h);
        break;
      case RecordCode::kFillRoundRect:
        target.FillRoundRect(x, y, w, h, r.real);
        break;
      case RecordCode::kLabel:
        target.DrawLabel(r.text, LRect(x, y, w, h), r.value, static_cast<float>(r.real2));
        break;
      case RecordCode::kLine:
        // The size fields hold the second end here and are shifted as well: with origin (100, 50),
        // a line from (10, 20) to (30, 40) is drawn from (110, 70) to (130, 90).
        target.DrawLine(x, y, X(w), Y(h));
        break;
      case RecordCode::kPoint:
        target.DrawPoint(x, y);
        break;
      case RecordCode::kRect:
        target.DrawRect(x, y, w, h);
        break;
      case RecordCode::kRoundRect:
        target.DrawRoundRect(x, y, w, h, r.real);
        break;
      case RecordCode::kText:
        target.DrawText(r.text, x, y);
        break;
      case RecordCode::kPaperSize:
        target.SetPaperSize(r.size);
        break;
      case RecordCode::kRotate:
        // The centre is given without the origin, as in direct drawing: shifting it by the
        // replay origin would turn about another point than the recorded call did.
        target.SetRotation(r.point, r.real);
        break;
      default:
        break;
    }
  }
};

}  // namespace

void ReplayRecordScript(LRecordScript& script, I_LDC& target, int64_t object, uint64_t kindMask) {
  // Both values stay in the script after a replay; without the reset a second one would start in
  // the last kind and number its objects on from the last.
  script.object = 0;
  script.kind = 0;
  Replay replay{script, target, object, kindMask, LPoint()};
  for (const LRecordItem& item : script.items) {
    if (!replay.ApplyState(item) && replay.Shown()) replay.Draw(item);
  }
}

}  // namespace LT
