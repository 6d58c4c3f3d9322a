#pragma once

#include <curl/curl.h>

#include "platform/lazy/LazyLibrary.h"

// The URL fetcher, opened on first use (LazyLibrary.h): the functions the engine calls, under their
// own names, for the code in namespace LT and inside it. A new one needs its line here, else the
// shared library fails to link with an undefined reference to it.
namespace fbl {

extern LazyLibrary gLibcurl;

}  // namespace fbl

namespace LT {

ZR_LAZY_FUNCTION(::fbl::gLibcurl, curl_easy_cleanup);
ZR_LAZY_FUNCTION(::fbl::gLibcurl, curl_easy_init);
ZR_LAZY_FUNCTION(::fbl::gLibcurl, curl_easy_perform);
ZR_LAZY_FUNCTION(::fbl::gLibcurl, curl_easy_setopt);
ZR_LAZY_FUNCTION(::fbl::gLibcurl, curl_global_init);

}  // namespace LT
