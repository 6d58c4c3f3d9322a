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

uint32_t ZControlInstance::Release() {
  const uint32_t left = mRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}
