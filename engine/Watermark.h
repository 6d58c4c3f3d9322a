#pragma once

#include "LT/draw/I_LDC.h"

class ZReportPage;

// Draws the page root's watermark into the content rectangle: a picture at its placement,
// or a text, once centred or repeated over the rectangle, turned by the watermark's angle.
void DrawWatermark(ZReportPage& page, LT::I_LDC& dc, const LT::LRect& content);
