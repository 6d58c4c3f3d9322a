/*
 * Registers an exit handler that resets cairo's static data first, then shuts down the fontconfig
 * beneath it.
 */
#include "host/FontRelease.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace zrhost {
namespace {

void ReleaseFonts() {
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace

void ReleaseFontsAtExit() { std::atexit(ReleaseFonts); }

}  // namespace zrhost
