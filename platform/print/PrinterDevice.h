#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace fbl::print {

// The paper of a printer in points: its size and where drawing may start.
struct PrinterPage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
};

// A printer device, as a printing drawing context uses it: a surface to draw the pages on,
// page and document marks, and the release of the device when it is destroyed. A print job
// over a spooler implements it; tests implement it to see the calls.
class I_PrinterDevice {
 public:
  virtual ~I_PrinterDevice() = default;

  virtual PrinterPage GetPage() const = 0;
  // The surface for the whole document, sizes in points; the caller owns it and destroys it
  // before it ends the document.
  virtual cairo_surface_t* CreateSurface(double width, double height) = 0;
  virtual void StartPage() = 0;
  virtual void EndPage() = 0;
  // Hands the document to the printer; false when that failed, with the reason in GetError.
  virtual bool EndDocument() = 0;
  virtual const std::string& GetError() const = 0;
};

}  // namespace fbl::print
