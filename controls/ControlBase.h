#pragma once

#include "controls/Control.h"

// Bands and areas: plain controls whose only behaviour of their own is their kind.
template <int N>
class ZControl_Base final : public ZControl {
 public:
  using ZControl::ZControl;
  int get_Type() const override { return N; }
};
