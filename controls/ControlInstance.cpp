/*
 * Creates, copies, empties and destroys the reference-counted state of a record. A sole holder can
 * recycle an instance through Renew, which first drops the old record's data; the last Release
 * deletes it. Copy, DropRecord and Renew each list fields by hand, so a new field has to be
 * considered in all three.
 */
#include "controls/ControlInstance.h"

#include "LT/image/LBitmap.h"
#include "controls/Control.h"

ZControlInstance::ZControlInstance(ZControl& control) : mControl(&control) {
  backColor = control.get_BackColorProperty();
  foreColor = control.get_ForeColorProperty();
}

ZControlInstance::~ZControlInstance() = default;

ZControlInstance* ZControlInstance::Copy() const {
  auto* copy = new ZControlInstance(*mControl);
  // Brings over the base class's fields; the count is left out, so the copy keeps its own 1.
  copy->LControlInstance::operator=(*this);
  copy->sharedResource = sharedResource;
  copy->rule = rule;
  copy->displayText = displayText;
  copy->sourceText = sourceText;
  copy->wrappedText = wrappedText;
  copy->shownLines = shownLines;
  if (fontText) copy->fontText = std::make_unique<std::wstring>(*fontText);
  copy->link = link;
  copy->ruleEvaluated = ruleEvaluated;
  copy->placed = placed;
  copy->prePlaceRun = prePlaceRun;
  copy->print = print;
  return copy;
}

bool ZControlInstance::DropRecord() {
  // The acquire load pairs with the release in Release, so a former holder's writes are visible
  // before the fields are cleared.
  if (mRefs.load(std::memory_order_acquire) != 1) return false;
  sharedResource = nullptr;
  rule = nullptr;
  displayText = nullptr;
  sourceText = nullptr;
  wrappedText = nullptr;
  shownLines = nullptr;
  fontText = nullptr;
  link = nullptr;
  return true;
}

bool ZControlInstance::Renew(ZControl& control) {
  // A field added to the instance is set here as the constructor sets it.
  static_assert(sizeof(ZControlInstance) == 152, "every field is renewed");
  if (!DropRecord()) return false;
  mControl = &control;
  backColor = control.get_BackColorProperty();
  foreColor = control.get_ForeColorProperty();
  height = -1;
  x = 0;
  y = 0;
  ruleEvaluated = false;
  placed = false;
  prePlaceRun = false;
  print = true;
  return true;
}

uint32_t ZControlInstance::Release() {
  // fetch_sub gives the count before the decrement. The result is kept in a local because no
  // member may be touched after the delete.
  const uint32_t left = mRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}
