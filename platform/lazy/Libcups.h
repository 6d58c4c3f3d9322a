#pragma once

#include <cups/cups.h>

#include "platform/lazy/LazyLibrary.h"

// The printing system's client library, opened on first use (LazyLibrary.h): the functions the
// engine calls, under their own names, for the code in namespace fbl and inside it. A new one needs
// its line here, else the shared library fails to link with an undefined reference to it.
namespace fbl {

extern LazyLibrary gLibcups;

ZR_LAZY_FUNCTION(gLibcups, cupsAddOption);
ZR_LAZY_FUNCTION(gLibcups, cupsCancelJob2);
ZR_LAZY_FUNCTION(gLibcups, cupsCopyDestInfo);
ZR_LAZY_FUNCTION(gLibcups, cupsCreateJob);
ZR_LAZY_FUNCTION(gLibcups, cupsEncryption);
ZR_LAZY_FUNCTION(gLibcups, cupsFinishDocument);
ZR_LAZY_FUNCTION(gLibcups, cupsFreeDestInfo);
ZR_LAZY_FUNCTION(gLibcups, cupsFreeDests);
ZR_LAZY_FUNCTION(gLibcups, cupsFreeOptions);
ZR_LAZY_FUNCTION(gLibcups, cupsGetDestMediaByName);
ZR_LAZY_FUNCTION(gLibcups, cupsGetDestMediaDefault);
ZR_LAZY_FUNCTION(gLibcups, cupsGetDests2);
ZR_LAZY_FUNCTION(gLibcups, cupsGetNamedDest);
ZR_LAZY_FUNCTION(gLibcups, cupsLastErrorString);
ZR_LAZY_FUNCTION(gLibcups, cupsServer);
ZR_LAZY_FUNCTION(gLibcups, cupsStartDocument);
ZR_LAZY_FUNCTION(gLibcups, cupsWriteRequestData);
ZR_LAZY_FUNCTION(gLibcups, httpClose);
ZR_LAZY_FUNCTION(gLibcups, httpConnect2);
ZR_LAZY_FUNCTION(gLibcups, ippPort);
ZR_LAZY_FUNCTION(gLibcups, pwgMediaForLegacy);
ZR_LAZY_FUNCTION(gLibcups, pwgMediaForPPD);
ZR_LAZY_FUNCTION(gLibcups, pwgMediaForPWG);

}  // namespace fbl
