#pragma once

#include <cstdint>

#include "LT/draw/LGeometry.h"

class ZReport;

// A page's size in device units: a generated page's own (page 1 to the page count) when it
// has an area, else the oriented paper size (also for page -1).
LT::LSize GetPageSize(ZReport& report, int32_t page);
// What the outputs size a page with: GetPageSize, with the first page's height when the
// report ignores pagination (its pages are as high as their content).
LT::LSize GetOutputPageSize(ZReport& report, int32_t page);

// Points (1/72 inch) of a length in device units at a scale of units per millimetre: the
// length is taken in whole millimetres first.
double DeviceToPoints(int32_t units, double scale);
