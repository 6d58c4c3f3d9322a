#pragma once

#include "LT/image/LBitmap.h"

// The built-in check-box pictures, 13 x 13 pixels: a light grey frame, empty or with a black
// tick. Each is decoded on first use, under one process-wide mutex, and kept until the end
// of the process.
const LT::LBitmap& GetBuiltInCheckBoxPicture(bool checked);
