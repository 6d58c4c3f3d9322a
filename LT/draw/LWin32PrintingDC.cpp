/*
 * Draws through cairo on a surface made by the printer device, keeping cairo's pages and the
 * device's pages in step. Without a printer or surface no context is adopted, and NewPage and
 * Finish then return at once.
 */
#include "LT/draw/LWin32PrintingDC.h"

namespace LT {

LWin32PrintingDC::LWin32PrintingDC(int32_t width, int32_t height, int32_t offsetX, int32_t offsetY,
                                   std::unique_ptr<fbl::print::I_PrinterDevice> printer)
    : LCairoDC(nullptr, nullptr, width, height), mPrinter(std::move(printer)) {
  if (!mPrinter) return;
  cairo_surface_t* surface = mPrinter->CreateSurface(width, height);
  if (!surface) return;
  if (offsetX != 0 || offsetY != 0) cairo_surface_set_device_offset(surface, offsetX, offsetY);
  Adopt(surface, cairo_create(surface));
  mPrinter->StartPage();
}

LWin32PrintingDC::~LWin32PrintingDC() { Finish(); }

void LWin32PrintingDC::NewPage() {
  if (!GetContext() || !mPrinter) return;
  cairo_show_page(GetContext());
  mPrinter->EndPage();
  mPrinter->StartPage();
}

// The surface must go before EndPage and EndDocument, as it still writes then. The error is read
// before the device is released.
void LWin32PrintingDC::Finish() {
  if (!GetContext() || !mPrinter) return;
  cairo_show_page(GetContext());
  ReleaseCairo();  // the surface writes the rest of the document as it goes
  mPrinter->EndPage();
  mAccepted = mPrinter->EndDocument();
  mError = mAccepted ? std::string() : mPrinter->GetError();
  mPrinter.reset();
}

// With context and device gone, the destructor's Finish does nothing.
void LWin32PrintingDC::Abandon() {
  ReleaseCairo();
  mPrinter.reset();
  mAccepted = false;
}

}  // namespace LT
