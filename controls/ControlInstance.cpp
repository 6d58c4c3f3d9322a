#include "controls/ControlInstance.h"

#include "LT/image/LBitmap.h"
#include "controls/Control.h"

ZControlInstance::ZControlInstance(ZControl& control) : mControl(&control) {
  backColor = control.get_BackColorProperty();
  foreColor = control.get_ForeColorProperty();
}

ZControlInstance::~ZControlInstance() = default;

uint32_t ZControlInstance::Release() {
  const uint32_t left = mRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}
