#pragma once

#include <tiffio.h>

#include "platform/lazy/LazyLibrary.h"

// The TIFF writer, opened on first use (LazyLibrary.h): it brings six libraries of its own
// (LZMA, ZSTD, WebP, ...) that every run would load for one output format. The functions the
// engine calls, under their own names, for the code in namespace fbl and inside it. A new one
// needs its line here, else the shared library fails to link with an undefined reference to it.
namespace fbl {

extern LazyLibrary gLibtiff;

ZR_LAZY_FUNCTION(gLibtiff, TIFFClientOpenExt);
ZR_LAZY_FUNCTION(gLibtiff, TIFFClose);
ZR_LAZY_FUNCTION(gLibtiff, TIFFDefaultStripSize);
ZR_LAZY_FUNCTION(gLibtiff, TIFFOpenOptionsAlloc);
ZR_LAZY_FUNCTION(gLibtiff, TIFFOpenOptionsFree);
ZR_LAZY_FUNCTION(gLibtiff, TIFFOpenOptionsSetErrorHandlerExtR);
ZR_LAZY_FUNCTION(gLibtiff, TIFFOpenOptionsSetWarningHandlerExtR);
ZR_LAZY_FUNCTION(gLibtiff, TIFFSetField);
ZR_LAZY_FUNCTION(gLibtiff, TIFFWriteDirectory);
ZR_LAZY_FUNCTION(gLibtiff, TIFFWriteScanline);

}  // namespace fbl
